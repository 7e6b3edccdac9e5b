/*
 * Calculates, checks and totals the lines of a journal held in a row server. An edited cell comes
 * in through Rules::after_edit, which works out the base amount or the rate from the currency
 * facts and, in a journal of two lines, mirrors the first line onto the second. The rules read and
 * write the server's current record, so code that visits another line moves there and goes back.
 * ISOK and ISOK2 join the check of the single lines with the comparison of the debit and credit
 * totals in the base currency, which has ID 1.
 */
#include "gui/grid/journal_lines.h"

#include <cctype>

#include "db/settings/currency_lookup.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace journal {

namespace {
using S = JournalLineServer;

std::string pick_language(const char* indonesian, const char* english) {
    return kv::english() ? english : indonesian;
}

// Gives the conversion functions the record they expect, filled from the CurrencyFacts interface,
// so the rules work alike with live and with kept facts. Only the ID, the multiply flag and the
// decimals are set.
DBMAUANG currency_of(const CurrencyFacts& f, uint16_t id) {
    DBMAUANG m;
    m.WID = id;
    m.LMUKALI = f.multiply(id);
    m.WDECIMAL = static_cast<uint16_t>(f.decimals(id));
    return m;
}
}  // namespace

// ---- currency facts from the tables

bool TableCurrencyFacts::multiply(uint16_t id) const { return RETURN_DBMAUANG(id).LMUKALI; }
int TableCurrencyFacts::decimals(uint16_t id) const { return RETURN_DBMAUANG(id).WDECIMAL; }
rt::Decimal TableCurrencyFacts::monthly_rate(uint16_t id) const { return GET_KURS_DEC(id); }
std::string TableCurrencyFacts::code(uint16_t id) const { return RETURN_MAUANG(id); }
CurrencyFacts::Currency TableCurrencyFacts::facts(uint16_t id) const {
    const DBMAUANG m = RETURN_DBMAUANG(id);
    // A record whose ID differs from the one asked for counts as not found, and so does ID 0. The
    // caller gets found = false and the code "###".
    if (id == 0 || m.WID != id) return {false, false, 0, "###"};
    return {true, m.LMUKALI, m.WDECIMAL, m.CKODE};
}

// Loads the given currencies ahead of use. Currency 1 is always included, as the base amounts need
// it; IDs already kept are not read again.
void KeptCurrencyFacts::keep(const std::vector<uint16_t>& ids) const {
    facts(1);
    for (uint16_t id : ids) facts(id);
}

CurrencyFacts::Currency KeptCurrencyFacts::facts(uint16_t id) const {
    if (auto it = kept_.find(id); it != kept_.end()) return it->second;
    const Currency c = live_->facts(id);
    // Only a found currency is kept. An unknown ID is asked for again each time, so a currency
    // added later is still picked up.
    if (c.found) kept_[id] = c;
    return c;
}

// ---- the line record

std::vector<grid::FieldInfo> line_fields(bool multiLineNotes, const LineWidths& w) {
    // Line amounts and base amounts share one width and number of decimals. Some fields carry
    // state, not typed data: VALIDASI takes the problem text from ISRECORDOK, RECORD above 0 tells
    // delete_line that the line is already stored, and HAPUS marks such a line as deleted.
    return {
        {"MASTER_ID", 'N', w.masterId, 0},  {"PERKIR_ID", 'N', w.perkirId, 0},
        {"PERKIR_KD", 'C', 6, 0},           {"PERKIR_NM", 'C', w.perkirNm, 0},
        {"PERKIR_MU", 'C', w.perkirMu, 0},  {"PERKIR_SL", 'L', 1, 0},
        {"PERKIR_PC", 'L', 1, 0},           {"PERK_MUID", 'N', w.mauangId, 0},
        {"PERK_MUML", 'L', 1, 0},           {"SUBLED_ID", 'N', w.subledId, 0},
        {"SUBLED_KD", 'C', w.subledKd, 0},  {"SUBLED_NM", 'C', w.subledNm, 0},
        {"PCOCTR_ID", 'N', w.pcoctrId, 0},  {"PCOCTR_KD", 'C', w.pcoctrKd, 0},
        {"PCOCTR_NM", 'C', w.pcoctrNm, 0},  {"MAUANG_ID", 'N', w.mauangId, 0},
        {"DEBET", 'N', w.nilai, w.nilaiDec}, {"DEBET_3", 'N', w.nilai, w.nilaiDec},
        {"KREDIT", 'N', w.nilai, w.nilaiDec}, {"KREDIT_3", 'N', w.nilai, w.nilaiDec},
        {"KURS", 'N', 14, 4},               {"DBCR", 'N', 1, 0},
        {"CATATAN", 'C', multiLineNotes ? w.catatanLong : w.catatanShort, 0},
        {"VALIDASI", 'C', 100, 0},          {"RECORD", 'N', 9, 0},
        {"HAPUS", 'L', 1, 0},
    };
}

JournalLineServer::JournalLineServer(bool multiLineNotes, const LineWidths& w)
    : BARRAYSERVER(line_fields(multiLineNotes, w)) {}

// units() counts ten-thousandths, so currency 3 is held as 30000 and comes back as 3.
uint16_t JournalLineServer::currency() const { return static_cast<uint16_t>(n(MAUANG_ID).units() / 10000); }

namespace {
// The account code typed into a line, when it holds more than the mask's separators.
std::string typed_code(const JournalLineServer& s, uint32_t r) {
    const std::string code = rt::alltrim(grid::str(s.value_at(r, S::PERKIR_KD)));
    for (char c : code)
        if (std::isalnum(static_cast<unsigned char>(c))) return code;
    // An edit mask leaves its separators behind, so text without a letter or digit counts as no
    // code. The cast above is needed because isalnum is undefined for negative char values.
    return {};
}
}  // namespace

// Leaves out lines that were never filled. A typed code that found no account does count, so a
// mistyped line is reported and not passed over.
bool JournalLineServer::checked_line(uint32_t r) const {
    return num_at(r, PERKIR_ID) > rt::Decimal() || !typed_code(*this, r).empty();
}

// Answers the first problem found, or an empty text. The order matters: account, currency, sub
// ledger, then amounts, so the user is led through the line from its account onwards.
std::string JournalLineServer::record_problem(uint32_t r) const {
    // A line marked as deleted has no problem, whatever it contains.
    if (grid::logic(value_at(r, HAPUS))) return {};
    if (num_at(r, PERKIR_ID) <= rt::Decimal()) {
        // A code that found no account (or one refused here): the code and why, as the
        // line's name cell shows it.
        const std::string code = typed_code(*this, r);
        if (code.empty()) return pick_language("Anda belum memilih kode perkiraan !", "You have not choose an account !");
        std::string why = rt::alltrim(grid::str(value_at(r, PERKIR_NM)));
        if (why.empty()) why = pick_language("Kode Perkiraan ini tidak ada !", "This Chart of Account is not exist !");
        return code + ": " + why;
    }
    if (num_at(r, MAUANG_ID) <= rt::Decimal()) return pick_language("Anda belum memilih mata uang !", "You have not choose the currency !");
    // The sub ledger is required only when the account's PERKIR_SL flag is set.
    if (grid::logic(value_at(r, PERKIR_SL)) && num_at(r, SUBLED_ID) <= rt::Decimal())
        return pick_language("Anda belum memilih kode sub ledger !", "You have not choose the sub ledger !");
    // LBOLEHNOL waives both amount checks, LJURNALSELISIHKURS only the first. A line with DEBET 0
    // and DEBET_3 500 therefore passes with the second flag alone, while one with no base amount
    // on either side does not.
    if (!LBOLEHNOL) {
        if (!LJURNALSELISIHKURS && num_at(r, DEBET) <= rt::Decimal() && num_at(r, KREDIT) <= rt::Decimal())
            return pick_language("Anda belum mengisi nilai Debet/Kredit !", "You have not fill value of Debit/Credit !");
        if (num_at(r, DEBET_3) <= rt::Decimal() && num_at(r, KREDIT_3) <= rt::Decimal())
            return pick_language("Anda belum mengisi nilai Debet/Kredit MU3 !", "You have not fill value of Debit/Credit CUR3 !");
    }
    return {};
}

// Works on the current record and leaves the text in VALIDASI, from where check_all_lines takes it
// for its list. An empty text clears an earlier problem.
bool JournalLineServer::ISRECORDOK() {
    if (EOF_()) return false;
    const std::string problem = record_problem(RECNO());
    if (grid::str(FIELDGET(VALIDASI)) != problem) FIELDPUT(VALIDASI, problem);
    return problem.empty();
}

// A failed line outweighs the count: two good lines and a bad one give LineFailed. A single good
// line gives TooFewLines, for which no message is shown here; lines_ok does that.
LinesCheck JournalLineServer::check_all_lines(const OBJECT* owner) {
    // ISRECORDOK needs each line to be current, so the loop moves the cursor. Notifications are
    // held back meanwhile, and the cursor returns before they resume.
    SUSPENDNOTIFICATION();
    const uint32_t keep = RECNO();
    std::string listing;
    int passed = 0;
    bool failed = false;
    for (uint32_t r = 1; r <= LASTREC(); ++r) {
        if (!checked_line(r)) continue;
        GOTO(r);
        if (ISRECORDOK()) {
            ++passed;
        } else {
            failed = true;
            listing += "\r\nNo. " + std::to_string(r) + ". " + rt::rtrim(grid::str(FIELDGET(VALIDASI)));
        }
    }
    GOTO(keep);
    RESETNOTIFICATION();
    if (failed) {
        BOXERROR(owner, pick_language("Record bermasalah: ", "Invalid Record: ") + listing);
        return LinesCheck::LineFailed;
    }
    return passed >= 2 ? LinesCheck::Ok : LinesCheck::TooFewLines;
}

// ---- formatting

std::string transform(rt::Decimal v, const std::string& picture) { return grid::transform(v, picture); }

// ---- rules

rt::Decimal Rules::base_amount(uint16_t currency, rt::Decimal amount, rt::Decimal rate) const {
    return ret_nilai2mu3(currency_of(cur_, currency), amount, rate, static_cast<uint16_t>(cur_.base_decimals()));
}

rt::Decimal Rules::rate_of(uint16_t currency, rt::Decimal amount, rt::Decimal base) const {
    return RET_KURSEX(currency_of(cur_, currency), amount, base);
}

// A line is either debit or credit. With a credit of 50, typing a debit of 100 clears both credit
// fields and sets DBCR to 1; typing a debit of 0 leaves the credit of 50 alone.
void Rules::UPDATEDEBET() {
    s_.put(S::DEBET_3, base_amount(s_.currency(), s_.n(S::DEBET), s_.n(S::KURS)));
    if (s_.n(S::DEBET) > rt::Decimal()) {
        s_.put(S::KREDIT, {});
        s_.put(S::KREDIT_3, {});
        s_.put(S::DBCR, 1);
    }
}

// The mirror of UPDATEDEBET, with DBCR 2 for the credit side.
void Rules::UPDATEKREDIT() {
    s_.put(S::KREDIT_3, base_amount(s_.currency(), s_.n(S::KREDIT), s_.n(S::KURS)));
    if (s_.n(S::KREDIT) > rt::Decimal()) {
        s_.put(S::DEBET, {});
        s_.put(S::DEBET_3, {});
        s_.put(S::DBCR, 2);
    }
}

// Works the other way round from UPDATEDEBET: the typed base amount stands and the rate is derived
// from it.
void Rules::UPDATEDEBET3() { s_.put(S::KURS, rate_of(s_.currency(), s_.n(S::DEBET), s_.n(S::DEBET_3))); }
void Rules::UPDATEKREDIT3() { s_.put(S::KURS, rate_of(s_.currency(), s_.n(S::KREDIT), s_.n(S::KREDIT_3))); }

void Rules::UPDATEKURS() {
    if (!s_.n(S::DEBET).is_zero() || !s_.n(S::DEBET_3).is_zero()) {
        if (!s_.n(S::DEBET).is_zero()) UPDATEDEBET();
        return;  // a typed base amount without a line amount stays
    }
    // With KREDIT 0 and KREDIT_3 500, recalculating would replace the typed 500 by the base value
    // of zero, so the line is left alone.
    if (s_.n(S::KREDIT).is_zero() && !s_.n(S::KREDIT_3).is_zero()) return;
    UPDATEKREDIT();
}

// The base currency has rate 1. A monthly rate of zero, as for a currency without one, is replaced
// by 1 so that amounts are not converted at zero. KURS must be set before UPDATEKURS, which reads
// it.
void Rules::UPDATEMAUANG() {
    const uint16_t c = s_.currency();
    if (c == 1) {
        s_.put(S::KURS, 1);
    } else {
        const rt::Decimal r = cur_.monthly_rate(c);
        s_.put(S::KURS, r.is_zero() ? rt::Decimal(1) : r);
    }
    UPDATEKURS();
}

void Rules::UPDATECOPYNILAI() {
    if (s_.RECNO() != 1 || s_.LASTREC() != 2) return;
    // Read before the move, since n() reads the current record.
    const rt::Decimal d = s_.n(S::DEBET), d3 = s_.n(S::DEBET_3), k = s_.n(S::KREDIT), k3 = s_.n(S::KREDIT_3),
                      kurs = s_.n(S::KURS), mu = s_.n(S::MAUANG_ID);
    s_.SUSPENDNOTIFICATION();
    s_.GOTO(2);
    if (s_.n(S::PERKIR_ID) <= rt::Decimal() || grid::logic(s_.FIELDGET(S::PERK_MUML)) || s_.n(S::PERK_MUID) == mu) {
        s_.put(S::MAUANG_ID, mu);
        s_.put(S::DEBET, k);
        s_.put(S::DEBET_3, k3);
        s_.put(S::KREDIT, d);
        s_.put(S::KREDIT_3, d3);
        s_.put(S::KURS, kurs);
        s_.put(S::DBCR, d > rt::Decimal() ? 2 : 1);
    }
    s_.GOTO(1);
    s_.RESETNOTIFICATION();
}

void Rules::UPDATECOPYCATATAN() {
    if (s_.RECNO() != 1 || s_.LASTREC() != 2) return;
    const grid::Value note = s_.FIELDGET(S::CATATAN);
    s_.SUSPENDNOTIFICATION();
    s_.GOTO(2);
    s_.FIELDPUT(S::CATATAN, note);
    s_.GOTO(1);
    s_.RESETNOTIFICATION();
}

// Copies the note from the row above as displayed, which need not be the previous record number;
// record_of_row does the translation. The first row has nothing above it and answers false.
bool Rules::BROWSERCOPYRECORD() {
    const uint32_t row = s_.ROWNO();
    if (row <= 1) return false;
    const grid::Value note = s_.value_at(s_.record_of_row(row - 1), S::CATATAN);
    s_.FIELDPUT(S::CATATAN, note);
    s_.COMMIT();
    return true;
}

// Call it once the new value is in the record, because the update methods read it from there.
// Amount and rate edits end in UPDATECOPYNILAI; a currency change recalculates its own line only,
// and a note has its own copy step.
void Rules::after_edit(std::string_view field) {
    const std::string f = rt::ascii_upper(field);
    if (f == "MAUANG_ID") {
        UPDATEMAUANG();
        return;
    }
    if (f == "DEBET") UPDATEDEBET();
    else if (f == "DEBET_3") UPDATEDEBET3();
    else if (f == "KREDIT") UPDATEKREDIT();
    else if (f == "KREDIT_3") UPDATEKREDIT3();
    else if (f == "KURS") UPDATEKURS();
    else if (f == "CATATAN") {
        UPDATECOPYCATATAN();
        return;
    } else {
        return;
    }
    UPDATECOPYNILAI();
}

// Sums base amounts, leaving out deleted lines and lines without an account. The raw columns count
// from 0, so index i is record i + 1. A total outside the Decimal range throws DecimalError.
Totals Rules::HITUNGTOTAL3() const {
    // One pass over the stored columns; the sums are exact and checked against the
    // amount range once at the end.
    Totals t;
    const uint32_t n = s_.LASTREC();
    const int64_t* hapus = s_.raw_numbers(S::HAPUS);
    const int64_t* account = s_.raw_numbers(S::PERKIR_ID);
    const int64_t* debit = s_.raw_numbers(S::DEBET_3);
    const int64_t* credit = s_.raw_numbers(S::KREDIT_3);
    // The sums are 128 bits wide so that adding many 64-bit amounts cannot overflow before the
    // range is checked.
    __int128 d = 0, k = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (hapus[i] != 0 || account[i] <= 0) continue;
        d += debit[i];
        k += credit[i];
    }
    auto to_decimal = [](__int128 units) {
        if (units > rt::Decimal::kMaxUnits || units < -rt::Decimal::kMaxUnits)
            throw rt::DecimalError("The total is beyond the amount range", "Total melampaui batas nilai");
        return rt::Decimal::from_units(static_cast<int64_t>(units));
    };
    t.debit = to_decimal(d);
    t.credit = to_decimal(k);
    return t;
}

// Finds the entry that would balance the journal. Debits of 100 (base 150) and credits of 60 (base
// 90), all in currency 2, give a credit of 40 in currency 2 with base 60.
Rules::Proposal Rules::propose() const {
    Proposal p;
    rt::Decimal d, d3;
    // Here -1 means no line seen yet and 0 mixed currencies; a positive value is the currency
    // shared by all lines so far.
    int common = -1;
    for (uint32_t r = 1; r <= s_.LASTREC(); ++r) {
        if (grid::logic(s_.value_at(r, S::HAPUS)) || s_.num_at(r, S::PERKIR_ID) <= rt::Decimal()) continue;
        d += s_.num_at(r, S::DEBET) - s_.num_at(r, S::KREDIT);
        d3 += s_.num_at(r, S::DEBET_3) - s_.num_at(r, S::KREDIT_3);
        const int c = static_cast<int>(s_.num_at(r, S::MAUANG_ID).units() / 10000);
        if (common == -1) common = c;
        else if (common != c) common = 0;
    }
    if (d3.is_zero()) return p;
    p.any = true;
    p.credit = d3 > rt::Decimal();
    p.base = d3.abs();
    // The shared currency is used only when both differences point the same way. If the line
    // amounts cancel but the base differs by 60, the proposal is 60 in currency 1.
    if (common > 0 && d.sign() == d3.sign()) {
        p.currency = static_cast<uint16_t>(common);
        p.amount = d.abs();
    } else {
        p.currency = 1;
        p.amount = d3.abs();
    }
    return p;
}

void Rules::append_proposed_line() {
    const Proposal p = propose();
    s_.APPEND();
    // Starting values for a line without a proposal; with one, the currency and rate are written
    // over below.
    s_.put(S::MAUANG_ID, 1);
    s_.put(S::KURS, 1);
    if (!p.any) return;
    s_.put(S::MAUANG_ID, p.currency);
    if (p.credit) {
        s_.put(S::KREDIT, p.amount);
        s_.put(S::KREDIT_3, p.base);
        // The rate comes from the two proposed amounts and not from the monthly rate, because the
        // base amount has to cancel the difference exactly.
        UPDATEKREDIT3();
    } else {
        s_.put(S::DEBET, p.amount);
        s_.put(S::DEBET_3, p.base);
        UPDATEDEBET3();
    }
    s_.COMMIT();
}

// A stored line stays and only has its HAPUS mark flipped, so a second call takes the deletion
// back; the answer is then false. A line not stored yet is really removed.
bool Rules::delete_line() {
    if (s_.EOF_()) return false;
    if (s_.n(S::RECORD) > rt::Decimal()) {
        s_.FIELDPUT(S::HAPUS, !s_.deleted_mark());
        return false;
    }
    return s_.DELETE();
}

std::string Rules::base_picture() const {
    const int dec = cur_.base_decimals();
    std::string r = "99,999,999,999,999";
    // Two decimals give "99,999,999,999,999.99"; with none there is no decimal point.
    if (dec > 0) r += "." + std::string(static_cast<size_t>(dec), '9');
    return r;
}

std::string Rules::total_text(rt::Decimal x) const { return rt::ltrim(transform(x, base_picture())); }

bool Rules::balanced(const Totals& t) const {
    const int dec = cur_.base_decimals();
    return t.debit.round(dec) == t.credit.round(dec);
}

std::string Rules::totals_line(const Totals& t, const std::string& code, bool english) const {
    std::string r = std::string(english ? "TOTAL DEBIT-" : "TOTAL DEBET-") + code + " :  " + total_text(t.debit) +
                    std::string(8, ' ') + (english ? "TOTAL CREDIT-" : "TOTAL KREDIT-") + code + " :  " +
                    total_text(t.credit);
    // The difference is debit minus credit, so it is negative when credit is larger: 150 against
    // 200 shows -50. One that disappears in rounding is not mentioned.
    if (!balanced(t))
        r += std::string(8, ' ') + (english ? "DIFFERENCE-" : "SELISIH-") + code + " :  " + total_text(t.debit - t.credit);
    return r;
}

bool Rules::ISBALANCE(const OBJECT* owner) const {
    if (balanced(HITUNGTOTAL3())) return true;
    BOXERROR(owner, pick_language("Jurnal tidak balance !", "Journal is not balance !"));
    return false;
}

namespace {
// Adds the message for too few lines; after LineFailed check_all_lines has already shown its own.
bool lines_ok(JournalLineServer& s, const OBJECT* owner) {
    switch (s.check_all_lines(owner)) {
    case LinesCheck::Ok: return true;
    case LinesCheck::LineFailed: return false;
    case LinesCheck::TooFewLines:
        BOXERROR(owner, pick_language("Jurnal minimal harus 2 baris !", "A journal needs at least two lines !"));
        return false;
    }
    return false;
}
}  // namespace

// Stops at the first failure, so the user sees one message at a time.
bool Rules::ISOK(const OBJECT* owner, bool zeroAllowed) {
    if (!lines_ok(s_, owner)) return false;
    const Totals t = HITUNGTOTAL3();
    if (!balanced(t)) {
        BOXERROR(owner, pick_language("Jurnal tidak balance !", "Journal is not balance !"));
        return false;
    }
    // Totals of 0 and 0 balance, so an empty journal needs this test of its own unless zeroAllowed
    // is set.
    if (zeroAllowed || (t.debit > rt::Decimal() && t.credit > rt::Decimal())) return true;
    BOXERROR(owner, pick_language("Jurnal belum diisi !", "Journal is empty !"));
    return false;
}

// Checks the balance before the lines and, unlike ISOK, accepts totals of zero.
bool Rules::ISOK2(const OBJECT* owner) { return ISBALANCE(owner) && lines_ok(s_, owner); }

}  // namespace journal
