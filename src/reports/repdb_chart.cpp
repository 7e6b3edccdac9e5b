// The chart of accounts as report data sets: the account groups (GLGRPPER), the header
// sections of four levels (GLGRPPE2..GLGRPPE5), the detail accounts (GLPERKIR), their
// sub ledgers (GLSUBLED), the opening balances per division and sub ledger (GLPERSAL),
// and the profit/cost centres (GLPCOCTR).
//
// Section numbers: every level keeps one running number over the whole chart, raised
// whenever a section of that level (or of a level above it) opens. No two sections of
// one level share an ID however many sections a parent or the chart has, each
// GRP_PER_n names its own section, and the numbers rise in chart order.

#include "reports/repdb_writers.h"

#include <array>
#include <set>

#include "db/access/workareas.h"
#include "db/maintenance/dbprogress.h"
#include "db/schema/initdb_tables.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/settings_lists.h"
#include "db/settings/settings_tables.h"
#include "platform/runtime/text_case.h"
#include "util/files.h"

namespace {

using rt::Decimal;

// The balance columns report processing fills later; written here as 0.
const char* const kChartTotals[] = {"TOT_DEB",  "TOT_DEB_3",  "TOT_KRD", "TOT_KRD_3", "TOT2_DEB",
                                    "TOT2_DEB_3", "TOT2_KRD", "TOT2_KRD_3", "TAMBAH",  "TAMBAH_3"};

// Puts a walked area back on its order and record when the writer ends.
class ChartAreaKeep {
public:
    // Reads the order and the record once, here, so it must be built before the writer sets its
    // own order or moves the area.
    explicit ChartAreaKeep(WorkArea& a) : area_(a), order_(a.orderName()), recno_(a.recno()) {}
    ~ChartAreaKeep()
    {
        ALIASSELECT sel(area_.alias());
        // An empty name stands for record order, set back as 0. The order is restored before the
        // record.
        if (order_.empty()) VOSETORDER(0);
        else VOSETORDER(order_);
        // A record number of 0 names no row to return to, so the position is then left alone.
        if (recno_) area_.goTo(recno_);
    }

private:
    WorkArea& area_;
    std::string order_;
    uint32_t recno_;
};

TABLESTRUCTARRAY chart_header_layout()
{
    // KOSONG tells a filler section (true) from one that a header row opened (false).
    TABLESTRUCTARRAY s = REPDB_FIELDS("G_PERKIR", INITDB_PERKIR(), {"ID", "KODE", "NAMA", "CATATAN"});
    s.push_back({"KONTRO", "N", 1, 0});
    s.push_back({"KOSONG", "L", 1, 0});
    return s;
}

// Level of an account below the headers met so far in its group (latest first).
int chart_level(const std::string& kode, const std::vector<std::pair<std::string, int>>& headers)
{
    // The trailing zeros of a header code are dropped and the rest is a prefix. With headers
    // "100000" (level 0) and "110000" (level 1) met, "110500" starts with "11" and gets level 2,
    // while "120000" matches only "1" and gets level 1. Searching from the latest header lets the
    // nearest one win.
    for (auto it = headers.rbegin(); it != headers.rend(); ++it) {
        const std::string& c = it->first;
        size_t k = 0;
        for (size_t i = 0; i < c.size(); ++i) {
            if (c[i] != '0') k = i + 1;
        }
        // A code of zeros only still has to match on its first digit; without this the empty
        // prefix would match every account.
        if (k == 0) k = 1;
        if (kode.size() >= k && c.size() >= k && kode.compare(0, k, c, 0, k) == 0) return it->second + 1;
    }
    // With no matching header the account stands at the top level of its group.
    return 0;
}

}  // namespace

// Writes one row for each of the eight fixed groups from the settings, in the owner's language.
// The settings arrays count from 0 and the groups from 1, hence the index g - 1.
bool REPDB_GRPPER(REPDBOWNER& owner, const std::string& folderIn, REPDBPROGRESS* progress)
{
    if (!owner.LCONTINUEPROCESS()) return false;
    const std::string folder = VORETFULLPATH(folderIn);
    TABLESTRUCTARRAY s = REPDB_FIELDS("G_PERKIR", INITDB_PERKIR(), {"ID", "NAMA"});
    s.push_back({"KONTRO", "N", 1, 0});
    s.push_back({"KODE_PER", "C", 6, 0});
    s.push_back({"NERACA", "L", 1, 0});
    s.push_back({"GRP_DEBET", "L", 1, 0});
    REPDBTABLE t(owner, folder, "GLGRPPER");
    if (!t.MAKE(s, {"ID"})) return false;
    const DBKONTRO& k = DBKONTROGET();
    const bool en = owner.english();
    REPDBPOLL poll(owner);
    for (int g = 1; g <= 8; ++g) {
        // A cancel only leaves the loop: the table is still closed in order, and the flag read at
        // the end turns the answer into FALSE.
        if (!poll.next()) break;
        REPDB_SHOWPROGRESS(progress, nullptr, nullptr, g, 8, "999");
        const size_t i = static_cast<size_t>(g - 1);
        if (!t.APPEND()) return false;
        // The answer of PUTN may be dropped here, because a refused value marks the table as
        // failed and CLOSE then answers FALSE.
        t.PUTN("ID", int64_t(g));
        t.PUTC("NAMA", en ? k.AHEADERNAMAENG[i] : k.AHEADERNAMAIND[i]);
        t.PUTC("KODE_PER", PERKIR_GROUPKODEEX(static_cast<uint16_t>(g)));
        t.PUTL("NERACA", g <= 3);
        t.PUTL("GRP_DEBET", k.AHEADERDEBET[i]);
    }
    if (!t.CLOSE()) return false;
    return owner.LCONTINUEPROCESS();
}

namespace {

// The layouts of the chart's data sets.
struct ChartLayouts {
    TABLESTRUCTARRAY header, perkir, subled, persal;
};

// Gathers the layouts of all the chart's tables in one place. A name that neither the open table
// nor the definition class knows is left out, and later writes to such a column do nothing.
ChartLayouts chart_layouts()
{
    ChartLayouts out;
    const INITDB_PERKIR pdef;
    out.header = chart_header_layout();
    TABLESTRUCTARRAY& perkir = out.perkir;
    perkir = REPDB_FIELDS("G_PERKIR", pdef,
                          {"ID", "PERKIR_1", "PERKIR_2", "SUBLED", "GOLONGAN", "SPT1721V", "KODE", "NAMA", "DEBET",
                           "MAUANG_ID", "MULTI_CUR", "TARIK_KURS", "KOR_FISKAL", "CATATAN"});
    // The group and section columns are copies of the ID definition under new names, so GRP_PER_n
    // has the same width as the ID of the header row it points to.
    for (const char* n : {"GROUP_PER", "GRP_PER_0", "GRP_PER_1", "GRP_PER_2", "GRP_PER_3"}) {
        if (auto f = REPDB_FIELD("G_PERKIR", pdef, "ID", n)) perkir.push_back(*f);
    }
    perkir.push_back({"KONTRO", "N", 1, 0});
    perkir.push_back({"KODE_PER", "C", 6, 0});
    perkir.push_back({"GOLONGAN_C", "C", 30, 0});
    perkir.push_back({"LEVEL_ACC", "N", 2, 0});
    perkir.push_back({"MUTASI", "L", 1, 0});
    perkir.push_back({"DECIMAL", "N", 1, 0});
    out.subled = REPDB_FIELDS("G_SUBLED", INITDB_SUBLED(), {"ID", "PERKIR_ID", "KODE", "NAMA"});
    out.subled.push_back({"KONTRO", "N", 1, 0});
    const INITDB_PERSAL sdef;
    TABLESTRUCTARRAY& persal = out.persal;
    persal = REPDB_FIELDS("G_PERSAL", sdef, {"PERKIR_ID", "DIVISI_ID", "SUBLED_ID", "SAL_AWAL", "SAL_AWAL_3"});
    for (const char* n : kChartTotals) {
        const std::string name = n;
        // Each total takes the definition of the opening balance it belongs to: "TOT_DEB_3" ends
        // in "_3" and copies SAL_AWAL_3, "TOT_DEB" copies SAL_AWAL. A new name in kChartTotals
        // must keep to this ending.
        const bool base = name.size() > 2 && name.compare(name.size() - 2, 2, "_3") == 0;
        if (auto f = REPDB_FIELD("G_PERSAL", sdef, base ? "SAL_AWAL_3" : "SAL_AWAL", name)) persal.push_back(*f);
    }
    persal.push_back({"KONTRO", "N", 1, 0});
    return out;
}

// Creates, opens and tags the chart's data sets: the four header levels, then the
// accounts, sub ledgers and opening balances. The first failure ends it (tables made
// before it stay; the destructors close what was opened).
bool open_chart_tables(const std::array<REPDBTABLE*, 4>& heads, REPDBTABLE& tp, REPDBTABLE& ts, REPDBTABLE& tb)
{
    const ChartLayouts layouts = chart_layouts();
    for (REPDBTABLE* t : heads) {
        if (!t->CREATE(layouts.header)) return false;
    }
    if (!tp.CREATE(layouts.perkir) || !ts.CREATE(layouts.subled) || !tb.CREATE(layouts.persal)) return false;
    // The order of creating, opening and tagging matters: TAGS answers FALSE for a table that is
    // not open.
    for (REPDBTABLE* t : {heads[0], heads[1], heads[2], heads[3], &tp, &ts, &tb}) {
        if (!t->OPEN()) return false;
    }
    const std::vector<std::pair<REPDBTABLE*, std::vector<std::string>>> tags = {
        {heads[0], {"ID", "KONTRO"}}, {heads[1], {"ID", "KONTRO"}}, {heads[2], {"ID", "KONTRO"}},
        {heads[3], {"ID", "KONTRO"}}, {&tp, {"ID", "KONTRO"}}, {&ts, {"ID", "PERKIR_ID", "KONTRO"}},
        {&tb, {"PERKIR_ID", "KONTRO"}}};
    // TAGS only notes the names here; the indexes are built in one pass once the rows are in, by
    // CLOSE for the headers and by BUILDTAGS for the other three.
    for (const auto& [t, names] : tags) {
        if (!t->TAGS(names)) return false;
    }
    return true;
}

// A section of each level that no header row opened gets an empty row ("---"), so
// that the account below it has a section on every level.
bool put_empty_sections(const std::array<REPDBTABLE*, 4>& heads, const std::array<int64_t, 4>& sect,
                        std::array<std::set<int64_t>, 4>& written, const std::string& source)
{
    // An account right under a level 1 header has its own header rows on levels 0 and 1 only, so
    // levels 2 and 3 get a filler. The next account of the same level shares those sections and
    // finds their IDs in `written`, so no second filler is added.
    for (size_t l = 0; l < 4; ++l) {
        if (written[l].count(sect[l])) continue;
        REPDBTABLE& h = *heads[l];
        // A refused number then names the account that needed the filler, as the filler has no
        // source row of its own.
        h.SOURCE(source);
        if (!h.APPEND() || !h.PUTN("ID", sect[l])) return false;
        h.PUTC("KODE", "---");
        h.PUTC("NAMA", "---");
        h.PUTL("KOSONG", true);
        written[l].insert(sect[l]);
    }
    return true;
}

// The detail account the chart's area stands on, as a row of GLPERKIR.
bool put_account(REPDBTABLE& tp, WorkArea& acc, const std::string& kode, const std::string& name, uint16_t g,
                 const std::array<int64_t, 4>& sect, int level)
{
    if (!tp.APPEND()) return false;
    bool ok = true;
    // The chain stops at the first refused number, so one bad row shows one message and not
    // several.
    for (const char* n : {"ID", "PERKIR_1", "PERKIR_2", "GOLONGAN", "SPT1721V", "MAUANG_ID", "KOR_FISKAL"})
        ok = ok && tp.PUTN(n, kvset::dec(acc, n));
    ok = ok && tp.PUTN("GROUP_PER", int64_t(g)) && tp.PUTN("GRP_PER_0", sect[0]) && tp.PUTN("GRP_PER_1", sect[1]) &&
         tp.PUTN("GRP_PER_2", sect[2]) && tp.PUTN("GRP_PER_3", sect[3]) && tp.PUTN("LEVEL_ACC", int64_t(level));
    const uint16_t mu = static_cast<uint16_t>(kvset::num(acc, "MAUANG_ID"));
    // DECIMAL holds the number of decimals of the account's own currency, looked up by its
    // currency ID.
    ok = ok && tp.PUTN("DECIMAL", int64_t(RETURN_DBMAUANG(mu).WDECIMAL));
    if (!ok) return false;
    for (const char* n : {"SUBLED", "DEBET", "MULTI_CUR", "TARIK_KURS"}) tp.PUTL(n, kvset::logical(acc, n));
    tp.PUTC("KODE", kode);
    tp.PUTC("NAMA", name);
    tp.PUTC("CATATAN", kvset::str(acc, "CATATAN"));
    tp.PUTC("KODE_PER", PERKIR_KODE(kode));
    tp.PUTC("GOLONGAN_C", PERKIR_GOLONGANTEXT(static_cast<long long>(kvset::num(acc, "GOLONGAN"))));
    tp.PUTL("MUTASI", false);
    return true;
}

}  // namespace

// Walks the chart in code order once. A header row opens a section and is written to the table of
// its level; a detail account first gets fillers for levels without a section row, then its own
// row, then its opening balances per division. The header tables are closed at the end, while
// GLPERKIR, GLSUBLED and GLPERSAL stay open for the caller after a run without failures.
bool REPDB_PERKIR(REPDBOWNER& owner, const std::string& folderIn, REPDBPROGRESS* progress, DBTEXTVIEW* caption,
                  DBBARVIEW* bar)
{
    if (!owner.LCONTINUEPROCESS()) return false;
    const std::string folder = VORETFULLPATH(folderIn);
    // Every early return below relies on the destructors of these tables to close what was opened.
    REPDBTABLE g2(owner, folder, "GLGRPPE2"), g3(owner, folder, "GLGRPPE3"), g4(owner, folder, "GLGRPPE4"),
        g5(owner, folder, "GLGRPPE5"), tp(owner, folder, "GLPERKIR"), ts(owner, folder, "GLSUBLED"),
        tb(owner, folder, "GLPERSAL");
    const std::array<REPDBTABLE*, 4> heads = {&g2, &g3, &g4, &g5};
    if (!open_chart_tables(heads, tp, ts, tb)) return false;

    const DBKONTRO& k = DBKONTROGET();
    const bool en = owner.english();
    WorkArea& acc = kvset::need("G_PERKIR");
    WorkArea& sub = kvset::need("G_SUBLED");
    WorkArea& bal = kvset::need("G_PERSAL");
    // These stand before the set_order calls, so they remember the caller's orders and not the
    // ones of this walk.
    ChartAreaKeep keepAcc(acc), keepSub(sub), keepBal(bal);
    kvset::set_order(acc, "KODE");
    kvset::set_order(sub, "PERKIR_ID");
    kvset::set_order(bal, "PER_DIV_SL");
    // Each part of the balance key is passed with the length of its own field, to line up with the
    // PER_DIV_SL order.
    const int wPer = kvset::field_len(bal, "PERKIR_ID");
    const int wDiv = kvset::field_len(bal, "DIVISI_ID");
    const int wSub = kvset::field_len(bal, "SUBLED_ID");
    // A combination without a balance row gives two zero amounts, so its row is still written.
    auto opening = [&](long long account, long long division, long long subledger) {
        std::pair<Decimal, Decimal> v;
        if (kvset::seek(bal, kvset::padl0(account, wPer) + kvset::padl0(division, wDiv) +
                                 kvset::padl0(subledger, wSub)))
            v = {kvset::dec(bal, "SAL_AWAL"), kvset::dec(bal, "SAL_AWAL_3")};
        return v;
    };

    const uint64_t total = kvset::key_count(acc, "KODE");
    uint64_t count = 0;
    uint16_t group = 0;
    std::vector<std::pair<std::string, int>> headerList;
    int previous = -1;  // unset
    // The counters start at 0 and are raised before use, so the first section of a level has ID 1.
    std::array<int64_t, 4> sect{};
    std::array<std::set<int64_t>, 4> written;
    REPDBPOLL poll(owner);
    // Message handlers may move the chart's area; the poll puts it back before the next record is
    // read.
    poll.guard(&acc);
    ALIASSELECT selAcc(acc.alias());
    acc.goTop();
    while (!acc.eof() && poll.next()) {
        ++count;
        REPDB_SHOWPROGRESS(progress, caption, bar, count, total);
        const std::string kode = kvset::trimmed(acc, "KODE");
        const long long id = static_cast<long long>(kvset::num(acc, "ID"));
        const bool isHeader = kvset::logical(acc, "HEADER");
        const uint16_t g = PERKIR_GROUP(kode);
        // A new group starts without headers, and -1 differs from every level, so its first row
        // opens new sections even when the last group ended on the same level.
        if (g != group) {
            group = g;
            headerList.clear();
            previous = -1;
        }
        const int level = chart_level(kode, headerList);
        // A header always opens a section; a detail account does so only when its level differs
        // from the row before, so neighbours on one level share theirs. Level 4 and deeper stay in
        // the sections already open.
        if (level <= 3 && (previous != level || isHeader)) {
            // All deeper levels are raised too. From 0,0,0,0 a level 0 header gives 1,1,1,1, a
            // level 1 header then 1,2,2,2, and an account below it 1,2,3,3. Numbers can thus be
            // skipped: level 1 has no row with ID 1 here.
            for (int l = level; l <= 3; ++l) ++sect[static_cast<size_t>(l)];
        }
        previous = level;
        const std::string source = "G_PERKIR #" + std::to_string(acc.recno()) + " " + kode;
        const std::string name = kvset::str(acc, en ? "NAMA_ENG" : "NAMA");

        if (isHeader) {
            // Only four levels have a table. A deeper header gets no row but still joins the list,
            // so the accounts below it get their true depth in LEVEL_ACC.
            if (level <= 3) {
                REPDBTABLE& h = *heads[static_cast<size_t>(level)];
                h.SOURCE(source);
                if (!h.APPEND() || !h.PUTN("ID", sect[static_cast<size_t>(level)])) return false;
                h.PUTC("KODE", kode);
                h.PUTC("NAMA", name);
                h.PUTC("CATATAN", kvset::str(acc, "CATATAN"));
                h.PUTL("KOSONG", false);
                h.FLUSH();
                // Marks the section as having a row, which keeps put_empty_sections from adding a
                // filler under the same ID.
                written[static_cast<size_t>(level)].insert(sect[static_cast<size_t>(level)]);
            }
            // Added only after its own level was worked out; a header in the list earlier would
            // match itself and come out one level too deep.
            headerList.emplace_back(kode, level);
            // The skip at the foot of the loop is not reached from here, so without this one the
            // walk would stay on the header.
            acc.skip(1);
            continue;
        }

        if (!put_empty_sections(heads, sect, written, source)) return false;
        tp.SOURCE(source);
        if (!put_account(tp, acc, kode, name, g, sect, level)) return false;

        // The opening balance of each division, of the account or of one of its sub ledgers.
        auto balanceRows = [&](long long subId, bool zero) {
            for (const LISTROW& d : k.ALISTDIVISI) {
                // A cancel ends the rows early but still answers true; the flag read at the end of
                // the writer makes the run answer FALSE.
                if (!owner.LCONTINUEPROCESS()) break;
                std::pair<Decimal, Decimal> v;
                // With `zero` set the stored balance is not looked up and both amounts stay 0.
                if (!zero) v = opening(id, d.second, subId);
                tb.SOURCE(source);
                if (!tb.APPEND() || !tb.PUTN("PERKIR_ID", int64_t(id)) || !tb.PUTN("DIVISI_ID", int64_t(d.second)) ||
                    !tb.PUTN("SUBLED_ID", int64_t(subId)) || !tb.PUTN("SAL_AWAL", v.first) ||
                    !tb.PUTN("SAL_AWAL_3", v.second))
                    return false;
                for (const char* n : kChartTotals) tb.PUTN(n, Decimal());
            }
            return true;
        };
        // An account with sub ledgers gets balance rows for these only, none under sub ledger 0,
        // and no balance rows at all when it has no sub ledger records.
        if (kvset::logical(acc, "SUBLED")) {
            // Both areas are guarded, since messages handled in this inner loop could also move
            // the chart from the account the outer loop stands on.
            REPDBPOLL subPoll(owner);
            subPoll.guard(&sub);
            subPoll.guard(&acc);
            if (kvset::seek(sub, static_cast<double>(id))) {
                while (!sub.eof() && static_cast<long long>(kvset::num(sub, "PERKIR_ID")) == id && subPoll.next()) {
                    const long long subId = static_cast<long long>(kvset::num(sub, "ID"));
                    if (progress || caption) {
                        const std::string text = REPDB_PROGRESSTEXT(count, total) + "  #S/L " + std::to_string(subId);
                        if (progress) progress->FIELDPUT("PROSES", text);
                        if (caption) caption->CAPTION(text);
                    }
                    ts.SOURCE("G_SUBLED #" + std::to_string(sub.recno()));
                    if (!ts.APPEND() || !ts.PUTN("ID", int64_t(subId)) || !ts.PUTN("PERKIR_ID", int64_t(id)))
                        return false;
                    ts.PUTC("KODE", kvset::str(sub, "KODE"));
                    ts.PUTC("NAMA", kvset::str(sub, en ? "NAMA_ENG" : "NAMA"));
                    if (!balanceRows(subId, false)) return false;
                    sub.skip(1);
                }
            }
        } else {
            // The two accounts named in the settings as DWPERLABAJALAN and DWPERLABASBLM are
            // written with opening balances of 0, whatever is stored. The test for 0 keeps an
            // empty setting from matching an account with ID 0.
            const bool profit = id != 0 && (static_cast<uint32_t>(id) == k.DWPERLABAJALAN ||
                                            static_cast<uint32_t>(id) == k.DWPERLABASBLM);
            // Sub ledger 0 stands for the account itself.
            if (!balanceRows(0, profit)) return false;
        }
        acc.skip(1);
    }
    bool ok = true;
    // CLOSE comes first in the expression, so each header table is closed even after an earlier
    // one failed.
    for (REPDBTABLE* h : heads) ok = h->CLOSE() && ok;
    for (REPDBTABLE* t : {&tp, &ts, &tb}) ok = ok && t->BUILDTAGS();
    if (!ok) return false;  // the destructors close the three
    // KEEPOPEN comes only after all three indexes are built; before that, a failure leaves the
    // closing to the destructors.
    for (REPDBTABLE* t : {&tp, &ts, &tb}) {
        t->FLUSH();
        t->KEEPOPEN();
    }
    // After a cancel the answer is FALSE although the three tables remain open; REPDB_CLOSEALL
    // closes them.
    return owner.LCONTINUEPROCESS();
}

// Copies the centres in code order behind a fixed first row, in the owner's language, and closes
// the table at the end.
bool REPDB_PCOCTR(REPDBOWNER& owner, const std::string& folderIn, REPDBPROGRESS* progress, DBTEXTVIEW* caption,
                  DBBARVIEW* bar)
{
    if (!owner.LCONTINUEPROCESS()) return false;
    const std::string folder = VORETFULLPATH(folderIn);
    TABLESTRUCTARRAY s = REPDB_FIELDS("G_PCOCTR", INITDB_PCOCTR(), {"ID", "KODE", "NAMA", "CATATAN"});
    s.push_back({"KONTRO", "N", 1, 0});
    REPDBTABLE t(owner, folder, "GLPCOCTR");
    if (!t.MAKE(s, {"ID"})) return false;
    // The row with ID 0 and "---" is written before the walk, so the set has a row for "no centre"
    // even when the source is empty.
    if (!t.APPEND()) return false;
    t.PUTN("ID", int64_t(0));
    t.PUTC("KODE", "---");
    t.PUTC("NAMA", "---");
    t.FLUSH();
    const bool en = owner.english();
    WorkArea& pc = kvset::need("G_PCOCTR");
    ChartAreaKeep keep(pc);
    ALIASSELECT sel(pc.alias());
    kvset::set_order(pc, "KODE");
    const uint64_t total = kvset::key_count(pc, "KODE");
    uint64_t count = 0;
    REPDBPOLL poll(owner);
    poll.guard(&pc);
    pc.goTop();
    while (!pc.eof() && poll.next()) {
        ++count;
        REPDB_SHOWPROGRESS(progress, caption, bar, count, total);
        // A centre needs its code and both names; one without an English name is left out of an
        // Indonesian report too. It still counts in the progress, which therefore reaches the
        // total.
        if (!kvset::trimmed(pc, "KODE").empty() && !kvset::trimmed(pc, "NAMA").empty() &&
            !kvset::trimmed(pc, "NAMA_ENG").empty()) {
            t.SOURCE("G_PCOCTR #" + std::to_string(pc.recno()));
            if (!t.APPEND() || !t.PUTN("ID", kvset::dec(pc, "ID"))) return false;
            t.PUTC("KODE", kvset::str(pc, "KODE"));
            t.PUTC("NAMA", kvset::str(pc, en ? "NAMA_ENG" : "NAMA"));
            t.PUTC("CATATAN", kvset::str(pc, "CATATAN"));
            t.FLUSH();
        }
        pc.skip(1);
    }
    if (!t.CLOSE()) return false;
    return owner.LCONTINUEPROCESS();
}
