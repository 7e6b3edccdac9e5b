#pragma once

// The journal lines of one currency whose implied rate lies outside an accepted range:
// the checks of the criteria, the scan on cursors of its own (the shared work areas
// G_JURNEX and G_JURNAL are never moved, so nothing the user does meanwhile finds them
// elsewhere), one row per listed line, the refresh of a row after a correction and the
// locks of a journal taken for its correction.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

class OBJECT;

struct RATESCANCRITERIA {
    uint16_t mauangId = 0;
    Date first, last;
    rt::Decimal minRate, maxRate;
};

// 0 when the criteria are sound; 1 the dates are wrong, 2 the rate range is wrong.
// `message` gets the error text in the current language.
int RATESCANPROBLEM(const RATESCANCRITERIA& c, std::string* message = nullptr);

// One listed line, read from its journal header and line.
struct RATESCANROW {
    uint32_t recJurnal = 0, recJurnex = 0;
    double divisiId = 0, jurnalId = 0;
    Date tanggal;
    std::string no, catatan;
    double perkirId = 0, subledId = 0, pcoctrId = 0;
    uint16_t mauangId = 0;
    rt::Decimal debet, debet3, kredit, kredit3;
    rt::Decimal kurs;  // the rate the amount pair implies
    double inputOleh = 0, ubahOleh = 0;
    Date tglInput, tglUbah;
    std::string jamInput, jamUbah;
};

struct RATESCANRESULT {
    std::vector<RATESCANROW> rows;
    uint64_t examined = 0;  // lines of the currency looked at, listed or not
    bool cancelled = false;
    bool ok = true;         // FALSE: a journal table could not be read (`error` says which)
    std::string error;
};

// Asked with the count of lines examined so far, at most once per `intervalMs`; an
// answer of FALSE ends the scan after the current line (the rows found stay).
using RATESCANPROGRESS = std::function<bool(uint64_t examined)>;

// The scan's own read-only cursors on G_JURNEX and G_JURNAL, kept between scans by a
// caller that scans again: the first order chosen on a fresh opening checks the key
// counts of every tag, which on a million lines takes about half a second. Opened at
// the first scan that uses them; closed when the object ends.
class RATESCANCURSORS {
public:
    RATESCANCURSORS();
    ~RATESCANCURSORS();
    RATESCANCURSORS(const RATESCANCURSORS&) = delete;
    RATESCANCURSORS& operator=(const RATESCANCURSORS&) = delete;
    struct Open;
    std::unique_ptr<Open> open;
};

// The scan: the currency's lines by the tag "MAUANG_ID" of a cursor of its own, the
// implied rate of each, and for a rate outside the range the live header by its tag
// "ID" whose date lies in the range (both ends included). Lines of accounts outside
// `allowedAccounts` are never listed (an empty list allows every account).
RATESCANRESULT RATESCAN(const RATESCANCRITERIA& c, const std::vector<long long>& allowedAccounts,
                        const RATESCANPROGRESS& progress = {}, int intervalMs = 50,
                        RATESCANCURSORS* cursors = nullptr);

// Reads the row again from its header and line record (after a saved correction);
// FALSE when either cannot be read (the row stays as it was).
bool RATESCANREFRESH(RATESCANROW& row);

// The locks of one journal while it is corrected: its header (by the row's record)
// and all its lines, under the aliases "KSJURNAL" and "KSJURNEX" opened for it.
// Refused without the journal right (18) or for a line of an account the user may not
// see. Every lock goes when the object ends.
class RATECORRECTION {
public:
    RATECORRECTION() = default;
    ~RATECORRECTION();
    RATECORRECTION(const RATECORRECTION&) = delete;
    RATECORRECTION& operator=(const RATECORRECTION&) = delete;
    // TRUE when the journal is held; messages (rights, holder, a deleted record) shown
    // owned by `owner`.
    bool OPEN(const OBJECT* owner, const RATESCANROW& row, const std::vector<long long>& allowedAccounts);
    void CLOSE();
    bool held() const { return held_; }

    static constexpr const char* ALIASJURNAL = "KSJURNAL";
    static constexpr const char* ALIASJURNEX = "KSJURNEX";

private:
    bool opened_ = false;
    bool held_ = false;
};
