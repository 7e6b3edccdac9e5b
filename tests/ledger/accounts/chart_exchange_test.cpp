// The chart archive without windows: the export, the opening of an archive, the sorting
// of its accounts and sub ledgers, and the writing of the chosen rows under the
// account editor's rules.

#include "kv_test_paths.h"
#include "chart_fixture.h"

#include <fstream>
#include <sstream>

#include "db/access/child_process.h"
#include "db/access/append_lock.h"
#include "db/settings/accounts_lookup.h"
#include "ledger/accounts/chart_exchange.h"
#include "ledger/accounts/subledger_rules.h"
#include "platform/zip/ziparchive.h"
#include <zip.h>
#include "util/folders.h"

namespace {

// Carries a generated chart archive into a local chart and checks what is written, refused and
// left alone. The exporter and archive helpers make the foreign data set, and CHARTIMPORTOPEN
// opens its tables under aliases of their own. CHARTCLASSIFYACCOUNTS then sorts the accounts into
// lists, and CHARTIMPORTACCOUNTS takes these lists with the indexes of the marked rows. Sub
// ledgers are sorted only after the accounts are written, since they need the local account to
// exist. The window tests at the end drive the same path through the program's buttons, with
// boxes_ supplying picked folders and answers.
std::string cx_bytes(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Two data sets meet here: the local one under folder() and the exporting one in src_. Per-user
// files go below user_, so backups and unpacked tables stay inside a folder that vanishes with the
// test.
class ChartExchangeTest : public ChartTest {
protected:
    QTemporaryDir user_, src_;
    // Filled by CHARTIMPORTOPEN. TearDown closes it in every case, also when a test never opened
    // it or was refused.
    CHARTIMPORTSOURCE source_;

    void SetUp() override {
        ChartTest::SetUp();
        kv::set_user_folders(user_.path().toStdString() + "/data", user_.path().toStdString() + "/cache");
        // The version in memory and the one in the table agree with the default of exporter(), so
        // an archive opens unless a test asks for another version.
        DBKONTROGET().DWVERSI = 7;
        table(INITDB_KONTRO());
        add(area("G_KONTRO"), {{"VERSI", 7.0}});
        // The local chart: a cash account in use, a receivable with a sub ledger, an
        // unused expense account with a centre, an account of group 5 without sub ledgers.
        account(10, "11100", "KAS", {{"GOLONGAN", 4.0}});
        // This line makes account 10 a used one. The archive's 11100 has no GOLONGAN of 4, so
        // overwriting it would change the type of a used account.
        journalLine(1, 10);
        account(12, "12100", "PIUTANG", {{"GOLONGAN", 2.0}, {"SUBLED", true}});
        subledger(1, 12, "S0001", "PELANGGAN A");
        // The centre 4, the user 9 and the date of 2020 differ from anything the import could
        // bring or stamp, so a lost value shows.
        account(14, "61100", "BIAYA GAJI",
                {{"PCOCTR_ID", 4.0}, {"INPUT_OLEH", 9.0}, {"TGL_INPUT", Date::fromYmd(2020, 1, 2)}});
        account(15, "51900", "HPP LAIN");
    }
    // The archive's tables are closed first, while user_ with the unpacked files still exists.
    void TearDown() override {
        CHARTIMPORTCLOSE(source_);
        kv::set_user_folders("", "");
        ChartTest::TearDown();
    }

    // Without a name this gives the folder with its closing slash, the form INITDBCREATE is called
    // with.
    std::string src(const std::string& name = "") const { return src_.path().toStdString() + "/" + name; }

    // The exporting data set: currencies with IDs of their own, accounts and sub ledgers.
    void exporter(double version = 7) {
        // A separate WorkAreas keeps the exporting tables apart from the local ones, which carry
        // the same aliases.
        WorkAreas own;
        const auto make = [&](const INITDBTABLE& def) -> WorkArea& {
            // EXPECT and not ASSERT, because a fatal assertion needs a function returning void and
            // this lambda returns a reference.
            EXPECT_TRUE(INITDBCREATE(nullptr, src(), def));
            return own.open(src(def.FILENAME()), def.TABLEALIAS(), {OpenMode::Exclusive, false});
        };
        const auto put = [](WorkArea& a, const Row& row) {
            a.append();
            for (const auto& [k, v] : row) a.fieldPut(k, v);
            a.commit();
        };
        put(make(INITDB_KONTRO()), {{"VERSI", version}});
        WorkArea& mu = make(INITDB_MAUANG());
        put(mu, {{"ID", 1.0}, {"KODE", std::string("IDR")}});
        // USD has ID 7 here and 2 in the local data, and is written in small letters. Only a
        // comparison by code that ignores case can join the two.
        put(mu, {{"ID", 7.0}, {"KODE", std::string("usd")}});
        put(mu, {{"ID", 8.0}, {"KODE", std::string("EUR")}});
        WorkArea& p = make(INITDB_PERKIR());
        const auto acc = [&](double id, const char* kode, const char* nama, Row extra) {
            Row r = {{"ID", id}, {"KODE", std::string(kode)}, {"NAMA", std::string(nama)},
                     {"NAMA_ENG", std::string(nama) + " EN"}, {"MAUANG_ID", 1.0}, {"DEBET", true}};
            // Entries of extra replace the defaults: {"MAUANG_ID", 8.0} turns the currency 1 set
            // above into 8.
            for (auto& [k, v] : extra) r[k] = v;
            put(p, r);
        };
        acc(101, "11100", "KAS BARU", {});                                    // existing, used, type changes
        // The links hold the exporter's IDs 103 and 104, which mean nothing in the local chart.
        // They have to travel by the codes 51100 and 51200.
        acc(102, "11300", "PERSEDIAAN", {{"GOLONGAN", 1.0}, {"PERKIR_1", 103.0}, {"PERKIR_2", 104.0},
                                         {"PCOCTR_ID", 9.0}});
        acc(103, "51100", "HPP AWAL", {});
        acc(104, "51200", "HPP AKHIR", {});
        acc(105, "12100", "PIUTANG EUR", {{"MAUANG_ID", 8.0}, {"GOLONGAN", 2.0}, {"SUBLED", true}});  // no EUR here
        acc(106, "11400", "DIHAPUS", {{"TGL_HAPUS", Date::fromYmd(2024, 1, 5)}});
        acc(107, "21100", "HUTANG USD", {{"MAUANG_ID", 7.0}, {"GOLONGAN", 2.0}, {"SUBLED", true}});
        // Currency 9 is missing even from the archive's own table, while the EUR of account 105 is
        // there but unknown locally. Both accounts are rejected, for different reasons.
        acc(108, "11500", "TANPA MU", {{"MAUANG_ID", 9.0}});
        acc(109, "61100", "BIAYA GAJI KARYAWAN", {{"PCOCTR_ID", 2.0}});
        acc(110, "51900", "HPP LAIN", {});
        WorkArea& s = make(INITDB_SUBLED());
        const auto sub = [&](double id, double account, const char* kode, const char* nama, Row extra = {}) {
            Row r = {{"ID", id}, {"PERKIR_ID", account}, {"KODE", std::string(kode)}, {"NAMA", std::string(nama)},
                     {"NAMA_ENG", std::string(nama)}};
            for (auto& [k, v] : extra) r[k] = v;
            put(s, r);
        };
        // Three of these rows are offered for 2.1100 and one alone can be written: 202 has a
        // reserved code and 203 repeats the name of 201.
        sub(201, 107, "s0001", "PEMASOK A");
        sub(202, 107, "00000", "PEMASOK NOL");
        sub(203, 107, "S0002", "PEMASOK A");   // the name of s0001 again
        sub(204, 107, "S0003", "PEMASOK C", {{"TGL_HAPUS", Date::fromYmd(2024, 1, 5)}});
        sub(205, 105, "s0001", "PELANGGAN A BARU");  // under a rejected account, local 12100 has sub ledgers
        sub(206, 110, "S0001", "TIDAK DITAWARKAN");  // the local 51900 has none
        sub(207, 106, "S0009", "AKUN DIHAPUS");
        // The tables were opened exclusively, so they are closed before archive() reads their
        // files.
        own.closeAll();
    }
    // Needs exporter() first, since it packs the table files found in src_. The result is in
    // Windows form, as the import expects it.
    std::string archive() {
        std::vector<kvzip::Source> files;
        for (const std::string& n : CHARTARCHIVETABLES()) files.push_back({n, src(n)});
        EXPECT_TRUE(kvzip::compress(src(CHARTARCHIVENAME), files).ok);
        return windows_path(src(CHARTARCHIVENAME));
    }
    // A failed ASSERT in here leaves only this helper, not the test that called it; the test goes
    // on with an unopened source.
    void open() {
        exporter();
        ASSERT_TRUE(CHARTIMPORTOPEN(nullptr, archive(), source_)) << boxes_.boxes.at(0).text;
    }
    static std::vector<std::string> codes(const std::vector<CHARTIMPORTACCOUNT>& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r.KODE);
        return out;
    }
    // Marks a whole list: for n = 3 it gives 0, 1, 2. The import functions take positions in the
    // list they are passed, not record numbers or IDs.
    static std::vector<size_t> every(size_t n) {
        std::vector<size_t> out;
        for (size_t i = 0; i < n; ++i) out.push_back(i);
        return out;
    }
    // The live local account of a display code: its record, 0 when none.
    uint32_t local(const std::string& display) {
        WorkArea& a = area("G_PERKIR");
        a.flush();
        uint32_t found = 0;
        // The scan does not stop at the first hit, so a second live account with the same code is
        // reported as a failure.
        for (uint32_t r = 1; r <= a.lastRec(); ++r) {
            dbaccess::FreshRecord rec(a, r);
            if (PERKIR_KODE(rt::rtrim(rec.text("KODE"))) == display && rec.date("TGL_HAPUS").empty()) {
                EXPECT_EQ(found, 0u) << "two accounts " << display;
                found = r;
            }
        }
        return found;
    }
    // rec is a record number as returned by local(), not an account ID.
    double num(uint32_t rec, const char* field) { return dbaccess::FreshRecord(area("G_PERKIR"), rec).number(field); }
    // Moves the area itself to rec and leaves it there.
    bool flag(uint32_t rec, const char* field) {
        WorkArea& a = area("G_PERKIR");
        a.goTo(rec);
        return kvset::logical(a, field);
    }
    std::string text(uint32_t rec, const char* field) {
        return rt::rtrim(dbaccess::FreshRecord(area("G_PERKIR"), rec).text(field));
    }
};

// The archive has ten accounts, one of them deleted. The other nine must split into four new,
// three existing and two rejected, each in code order.
TEST_F(ChartExchangeTest, AccountsSortIntoNewExistingAndRejected) {
    open();
    const CHARTIMPORTLISTS l = CHARTCLASSIFYACCOUNTS("G_PERKIR");
    EXPECT_FALSE(l.cancelled);
    EXPECT_EQ(codes(l.baru), (std::vector<std::string>{"1.1300", "2.1100", "5.1100", "5.1200"}));
    EXPECT_EQ(codes(l.timpa), (std::vector<std::string>{"1.1100", "5.1900", "6.1100"}));
    // Currency missing here, also for a code that exists here, and a currency ID the archive lacks.
    EXPECT_EQ(codes(l.reject), (std::vector<std::string>{"1.1500", "1.2100"}));
    // A currency ID absent from the archive has no code to show. For 1.2100 the code is known and
    // can be named to the user.
    EXPECT_EQ(l.reject[0].MAUANG, "");
    EXPECT_EQ(l.reject[1].MAUANG, "EUR");
    EXPECT_EQ(l.reject[0].RECPERKIR, 0u);
    // For an existing account RECPERKIR is the local record that will be overwritten; it is 0 for
    // the rejected 1.1500.
    EXPECT_EQ(l.timpa[0].RECPERKIR, local("1.1100"));
    EXPECT_EQ(l.baru[1].MAUANG, "usd");
    EXPECT_EQ(l.baru[0].HEADER, "(D)");
    // The all-accounts list: every considered account, the soft-deleted one left out.
    EXPECT_EQ(l.all.size(), 9u);
    // codeOf takes the exporter's ID and also answers for a rejected account. Sub ledger 205
    // depends on this to reach the local 1.2100.
    EXPECT_EQ(l.codeOf(105), "1.2100");
    EXPECT_EQ(l.codeOf(106), "");
    // Cancel stops the sorting.
    int calls = 0;
    // The callback allows the first two steps and answers false on the third, which ends the
    // sorting with cancelled set.
    const CHARTIMPORTLISTS c = CHARTCLASSIFYACCOUNTS("G_PERKIR", [&](const std::string&, int) { return ++calls < 3; });
    EXPECT_TRUE(c.cancelled);
}

TEST_F(ChartExchangeTest, WritingFollowsTheEditorsRulesAndResolvesLinksByCode) {
    open();
    const CHARTIMPORTLISTS l = CHARTCLASSIFYACCOUNTS("G_PERKIR");
    LANGUAGESET(2);
    const CHARTIMPORTRESULT r =
        CHARTIMPORTACCOUNTS(nullptr, l, every(l.baru.size()), every(l.timpa.size()), "G_PERKIR", "G_SUBLED");
    EXPECT_FALSE(r.stopped);
    // Four new and three existing accounts are marked; one refusal leaves six.
    EXPECT_EQ(r.written, 6u);
    // The used cash account would change its type: refused and listed.
    ASSERT_EQ(r.refused.size(), 1u);
    EXPECT_EQ(r.refused[0], "1.1100: the account is used in journals and may not change its type");
    EXPECT_EQ(text(local("1.1100"), "NAMA"), "KAS");

    const uint32_t inv = local("1.1300"), hppAwal = local("5.1100"), hppAkhir = local("5.1200");
    ASSERT_GT(inv, 0u);
    // New IDs from the counter, never the exporter's.
    EXPECT_NE(num(inv, "ID"), 102);
    EXPECT_NE(num(inv, "ID"), num(hppAwal, "ID"));
    // 1.1300 comes before 5.1100 and 5.1200 in the list, so their new IDs are not known when it is
    // written. The links can be filled in only after those accounts exist.
    EXPECT_EQ(num(inv, "PERKIR_1"), num(hppAwal, "ID"));
    EXPECT_EQ(num(inv, "PERKIR_2"), num(hppAkhir, "ID"));
    EXPECT_EQ(num(inv, "PCOCTR_ID"), 0);   // never taken from another data set
    EXPECT_EQ(num(inv, "GOLONGAN"), 1);
    EXPECT_EQ(num(inv, "INPUT_OLEH"), 1);  // the creation stamp
    EXPECT_EQ(dbaccess::FreshRecord(area("G_PERKIR"), inv).date("TGL_INPUT"), dbaccess::today());
    // The currency remapped by its code: the exporter's USD is 7, here it is 2.
    EXPECT_EQ(num(local("2.1100"), "MAUANG_ID"), 2);
    EXPECT_TRUE(flag(local("2.1100"), "SUBLED"));  // a detail payable account may have sub ledgers
    // The overwritten account keeps its ID, its centre and its creation stamp.
    const uint32_t salary = local("6.1100");
    EXPECT_EQ(num(salary, "ID"), 14);
    EXPECT_EQ(text(salary, "NAMA"), "BIAYA GAJI KARYAWAN");
    // The archive says centre 2, yet the local 4 stays. The overwrite leaves its trace in
    // UBAH_OLEH, while INPUT_OLEH still names the creator.
    EXPECT_EQ(num(salary, "PCOCTR_ID"), 4);
    EXPECT_EQ(num(salary, "INPUT_OLEH"), 9);
    EXPECT_EQ(num(salary, "UBAH_OLEH"), 1);
    EXPECT_TRUE(area("G_PERKIR").lockList().empty());
    EXPECT_TRUE(CHARTIMPORTREPORTTEXT(r, "B").find("1.1100: the account is used") != std::string::npos);
}

TEST_F(ChartExchangeTest, LinksTheEditorRefusesAreLeftAndListed) {
    open();
    CHARTIMPORTLISTS l = CHARTCLASSIFYACCOUNTS("G_PERKIR");
    // Only the inventory account: its costing accounts are not in the chart.
    const auto it = std::find_if(l.baru.begin(), l.baru.end(), [](auto& a) { return a.KODE == "1.1300"; });
    const size_t inventory = static_cast<size_t>(it - l.baru.begin());
    LANGUAGESET(2);
    CHARTIMPORTRESULT r = CHARTIMPORTACCOUNTS(nullptr, l, {inventory}, {}, "G_PERKIR", "G_SUBLED");
    EXPECT_EQ(r.written, 1u);
    // The account itself is written although neither link can be resolved; an open link is left at
    // 0 and listed.
    EXPECT_EQ(num(local("1.1300"), "PERKIR_1"), 0);
    ASSERT_EQ(r.links.size(), 2u);
    EXPECT_EQ(r.links[0], "1.1300: the linked account 5.1100 does not exist");
    // A local group-1 account under the linked code is no costing account: refused by the link rules.
    CHARTIMPORTCLOSE(source_);
    // Both linked codes now exist locally, but 16 is a header and is refused as a link target. The
    // detail account 17 is accepted, which leaves one entry in r.links.
    account(16, "51100", "HPP HEADER", {{"HEADER", true}});
    account(17, "51200", "HPP AKHIR LOKAL");
    ASSERT_TRUE(CHARTIMPORTOPEN(nullptr, archive(), source_));
    // The lists have to be built again: the first run created 1.1300, so it has moved from the new
    // to the existing accounts and old positions no longer fit.
    l = CHARTCLASSIFYACCOUNTS("G_PERKIR");
    const auto inv = std::find_if(l.timpa.begin(), l.timpa.end(), [](auto& a) { return a.KODE == "1.1300"; });
    ASSERT_NE(inv, l.timpa.end());
    r = CHARTIMPORTACCOUNTS(nullptr, l, {}, {static_cast<size_t>(inv - l.timpa.begin())}, "G_PERKIR", "G_SUBLED");
    ASSERT_EQ(r.links.size(), 1u);
    EXPECT_EQ(r.links[0], "1.1300 -> 5.1100: the linked account breaks the editor's rules");
    EXPECT_EQ(num(local("1.1300"), "PERKIR_2"), 17);
}

TEST_F(ChartExchangeTest, AnAccountMadeMeanwhileIsNotMadeTwiceAndAHeldOneIsSkipped) {
    open();
    const CHARTIMPORTLISTS l = CHARTCLASSIFYACCOUNTS("G_PERKIR");
    // Another workstation adds 5.1100 after the lists were built and holds 6.1100.
    WorkArea* adder = kvset::open(folder() + "/G_PERKIR.DU2", "OTHERP", true, false);
    ASSERT_NE(adder, nullptr);
    adder->append(false);
    adder->fieldPut("ID", 50.0);
    adder->fieldPut("KODE", std::string("51100"));
    adder->fieldPut("NAMA", std::string("HPP DARI WS LAIN"));
    adder->fieldPut("MAUANG_ID", 1.0);
    adder->commit();
    // Released at once, so the import meets this account as a code already taken and not as a held
    // record.
    adder->unlockAll();
    WorkAreas other;
    WorkArea& o = other.open(folder() + "/G_PERKIR.DU2", "OTHER", {OpenMode::Shared, false});
    o.goTo(local("6.1100"));
    // The lock lasts as long as other is in scope and so covers the whole import.
    ASSERT_TRUE(o.lockRecord());
    std::vector<size_t> existing;
    for (size_t i = 0; i < l.timpa.size(); ++i)
        if (l.timpa[i].KODE == "6.1100") existing.push_back(i);
    LANGUAGESET(2);
    // The import must look at the chart again while writing, because the lists were made before
    // both changes. The final 2 bounds the tries for the held record.
    const CHARTIMPORTRESULT r =
        CHARTIMPORTACCOUNTS(nullptr, l, every(l.baru.size()), existing, "G_PERKIR", "G_SUBLED", {}, 2);
    EXPECT_EQ(text(local("5.1100"), "NAMA"), "HPP DARI WS LAIN");  // one account, the other's
    // Of four new accounts 5.1100 is passed over since it now exists, leaving 1.1300, 2.1100 and
    // 5.1200. Passing it over is not a refusal, so the list below names only 6.1100.
    EXPECT_EQ(r.written, 3u);
    ASSERT_EQ(r.refused.size(), 1u);
    EXPECT_EQ(r.refused[0], "6.1100: the record is locked on another workstation");
    ASSERT_FALSE(boxes_.boxes.empty());  // the lock protocol names the holder
    EXPECT_NE(boxes_.boxes.back().text.find("locked"), std::string::npos) << boxes_.boxes.back().text;
    EXPECT_EQ(text(local("6.1100"), "NAMA"), "BIAYA GAJI");
    // The inventory account's first link goes to the other's 5.1100.
    EXPECT_EQ(num(local("1.1300"), "PERKIR_1"), 50);
}

TEST_F(ChartExchangeTest, SubLedgersFollowTheirAccountsByCode) {
    open();
    const CHARTIMPORTLISTS l = CHARTCLASSIFYACCOUNTS("G_PERKIR");
    // The accounts go first: 2.1100 has to exist locally, with sub ledgers allowed, before
    // anything can be offered under it.
    ASSERT_EQ(CHARTIMPORTACCOUNTS(nullptr, l, every(l.baru.size()), {}, "G_PERKIR", "G_SUBLED").written, 4u);
    const uint32_t hutang = local("2.1100");
    ASSERT_TRUE(flag(hutang, "SUBLED"));
    const CHARTIMPORTSUBLISTS s = CHARTCLASSIFYSUBLEDGERS(l, "G_PERKIR", "G_SUBLED");
    std::vector<std::string> baru, timpa;
    for (const auto& r : s.baru) baru.push_back(r.PERKIR_KD + "/" + rt::rtrim(r.KODE));
    for (const auto& r : s.timpa) timpa.push_back(r.PERKIR_KD + "/" + rt::rtrim(r.KODE));
    // The archive has seven sub ledgers and four are offered. Left out are the deleted 204, 206
    // whose local account takes none, and 207 of a deleted account.
    EXPECT_EQ(baru, (std::vector<std::string>{"2.1100/00000", "2.1100/s0001", "2.1100/S0002"}));
    // Matched without regard to case under the local 1.2100, though its exported account was rejected.
    EXPECT_EQ(timpa, (std::vector<std::string>{"1.2100/s0001"}));
    // The rows already carry the local account ID, 12 instead of the exporter's 105, so writing
    // needs no further lookup.
    EXPECT_EQ(s.timpa[0].PERKIR_ID, 12u);
    EXPECT_EQ(s.baru[1].PERKIR_ID, static_cast<uint32_t>(num(hutang, "ID")));

    LANGUAGESET(2);
    const CHARTIMPORTRESULT r = CHARTIMPORTSUBLEDGERS(nullptr, s, every(s.baru.size()), every(s.timpa.size()), "G_SUBLED");
    // Four rows are marked. Two break the sub ledger rules, so one new and one overwritten row
    // remain.
    EXPECT_EQ(r.written, 2u);
    ASSERT_EQ(r.refused.size(), 2u);
    EXPECT_EQ(r.refused[0], "2.1100 / 00000: the code 00000 is reserved");
    // The archive has s0001, but the message says S0001: the code was put in capitals when
    // written. The row written just before is what makes this name a duplicate.
    EXPECT_EQ(r.refused[1], "2.1100 / S0002: the name is already used by sub ledger S0001");
    const std::vector<SUBLEDGERROW> mine = SUBLEDGERLOAD("G_SUBLED", static_cast<uint32_t>(num(hutang, "ID")));
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].KODE.substr(0, 5), "S0001");
    EXPECT_NE(mine[0].SUBLED_ID, 201u);
    const std::vector<SUBLEDGERROW> piutang = SUBLEDGERLOAD("G_SUBLED", 12);
    ASSERT_EQ(piutang.size(), 1u);
    EXPECT_EQ(piutang[0].SUBLED_ID, 1u);  // overwritten in place
    EXPECT_EQ(rt::rtrim(piutang[0].NAMA), "PELANGGAN A BARU");
}

TEST_F(ChartExchangeTest, AnArchiveOfAnotherVersionOrWithoutATableIsRefused) {
    exporter(8);
    EXPECT_FALSE(CHARTIMPORTOPEN(nullptr, archive(), source_));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("8 <> 7"), std::string::npos) << boxes_.boxes[0].text;
    // A refused archive leaves no alias open and an empty source, so a later import can start
    // afresh.
    EXPECT_FALSE(ISOPENED("I_PERKIR"));
    EXPECT_TRUE(source_.folder.empty());
    // An archive without the sub-ledger table: the table layer names the missing file.
    boxes_.boxes.clear();
    std::vector<kvzip::Source> three;
    for (const std::string& n : CHARTARCHIVETABLES())
        if (n != "G_SUBLED.DU2") three.push_back({n, src(n)});
    ASSERT_TRUE(kvzip::compress(src("three.zip"), three).ok);
    EXPECT_FALSE(CHARTIMPORTOPEN(nullptr, windows_path(src("three.zip")), source_));
    // The tables in this archive still carry version 8, yet the only box is about the missing
    // table. That is found before the versions are compared.
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("G_SUBLED"), std::string::npos) << boxes_.boxes[0].text;
    // Tables that did open before the failure must be closed again.
    EXPECT_FALSE(ISOPENED("I_KONTRO"));
    // Nothing is left in the per-user temporary folder.
    EXPECT_TRUE(QDir(QString::fromStdString(user_.path().toStdString() + "/data/Temp"))
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                    .isEmpty());
}

TEST_F(ChartExchangeTest, ExportHoldsTheFourTablesByteForByteAndReplacesTheArchive) {
    QTemporaryDir out;
    // The export gets its target in Windows form, while the checks below reach the same archive
    // through the native path.
    const std::string target = windows_path(out.path().toStdString());
    ASSERT_TRUE(CHARTEXPORTWRITE(nullptr, target)) << boxes_.boxes.at(0).text;
    const std::string zip = out.path().toStdString() + "/EXPPERK.ZIP";
    std::vector<std::string> names;
    ASSERT_TRUE(kvzip::list(zip, names).ok);
    EXPECT_EQ(names, CHARTARCHIVETABLES());
    QTemporaryDir back;
    ASSERT_TRUE(kvzip::extract_all(zip, back.path().toStdString()).ok);
    // The names and their order come from the archive itself and were compared above, so this loop
    // covers all the tables.
    for (const std::string& n : names)
        EXPECT_EQ(cx_bytes(back.path().toStdString() + "/" + n), cx_bytes(folder() + "/" + n)) << n;
    // A second export replaces the archive.
    account(30, "31100", "MODAL");
    // The closing backslash must lead to the same file as before, not to a second archive
    // elsewhere.
    ASSERT_TRUE(CHARTEXPORTWRITE(nullptr, target + "\\"));
    QTemporaryDir again;
    ASSERT_TRUE(kvzip::extract_all(zip, again.path().toStdString()).ok);
    EXPECT_EQ(cx_bytes(again.path().toStdString() + "/G_PERKIR.DU2"), cx_bytes(folder() + "/G_PERKIR.DU2"));
    // Account 30 was added between the exports, so the two copies have to differ. Equal bytes
    // would mean that the old archive had stayed.
    EXPECT_NE(cx_bytes(again.path().toStdString() + "/G_PERKIR.DU2"), cx_bytes(back.path().toStdString() + "/G_PERKIR.DU2"));
    EXPECT_TRUE(area("G_PERKIR").lockList().empty());
}

// A commit that keeps failing stops the run at once: nothing after it is tried, and the
// closing text says what was not written and where the backup is.
TEST_F(ChartExchangeTest, AFailedCommitStopsTheRunAndPointsAtTheBackup) {
    open();
    const CHARTIMPORTLISTS l = CHARTCLASSIFYACCOUNTS("G_PERKIR");
    LANGUAGESET(2);
    // From the second account on no commit succeeds.
    bool failing = false;
    // The hook is asked at each commit, and true makes it fail. It reads the local variable by
    // reference, so the callback below can switch it on during the run.
    dbaccess::set_commit_fault([&] { return failing; });
    const CHARTIMPORTRESULT r = CHARTIMPORTACCOUNTS(nullptr, l, every(l.baru.size()), {}, "G_PERKIR", "G_SUBLED",
                                                    [&](const std::string& line, int) {
                                                        // This progress line comes before the second of four
                                                        // accounts is written. By then 1.1300 is safely
                                                        // committed, which gives exactly one written row.
                                                        if (line == "*1  #2 / 4") failing = true;
                                                        return true;
                                                    });
    // Taken out before anything else commits and before the variable it refers to goes out of
    // scope.
    dbaccess::set_commit_fault({});
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.written, 1u);
    // 2.1100 was tried and failed; the other two were not tried. All three are listed, so the user
    // sees everything that is still to be done.
    EXPECT_EQ(r.notWritten, (std::vector<std::string>{"2.1100", "5.1100", "5.1200"}));
    const std::string text = CHARTIMPORTREPORTTEXT(r, "Z:\\data\\Backup\\PK20240307-101010.ZIP");
    EXPECT_NE(text.find("Rows written: 1"), std::string::npos) << text;
    EXPECT_NE(text.find("The run stopped because a write failed. Not written:\r\n2.1100\r\n5.1100\r\n5.1200"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("PK20240307-101010.ZIP"), std::string::npos);
    EXPECT_EQ(local("5.1200"), 0u);
}

// The other workstation: holds the record named by the environment until told to let go.
TEST(ChartExchangeChild, HoldAccount) {
    // In an ordinary run the variable is not set and this test skips itself. It does its work only
    // when the next test starts it as a child process.
    const char* dir = childproc::role("KV_CHARTX_DIR");
    if (!dir) KV_HELPER_SKIP("runs as the second workstation only");
    const std::string native = dir;
    WorkAreas own;
    WorkArea& a = own.open(native + "/G_PERKIR.DU2", "HOLDER", {OpenMode::Shared, false});
    // The variable holds a record number, found by the parent through local().
    a.goTo(static_cast<uint32_t>(std::atoi(childproc::role("KV_CHARTX_REC"))));
    ASSERT_TRUE(a.lockRecord());
    // The file appears only once the lock is held, so the parent cannot begin its import too
    // early. The file release later ends the wait.
    childproc::touch(native + "/held");
    ASSERT_TRUE(childproc::wait_for_file(native + "/release"));
    a.unlockAll();
    own.closeAll();
}

// Unlike the test with a second WorkAreas, the lock here belongs to another process, as it does
// between real workstations.
TEST_F(ChartExchangeTest, AnAccountHeldOnAnotherWorkstationIsSkippedAfterBoundedTries) {
    open();
    const CHARTIMPORTLISTS l = CHARTCLASSIFYACCOUNTS("G_PERKIR");
    std::vector<size_t> existing;
    // 1.1100 is left out because its type change would add a refusal that has nothing to do with
    // locks.
    for (size_t i = 0; i < l.timpa.size(); ++i)
        if (l.timpa[i].KODE != "1.1100") existing.push_back(i);
    const pid_t child = childproc::spawn("ChartExchangeChild.HoldAccount",
                                         {{"KV_CHARTX_DIR", folder()}, {"KV_CHARTX_REC", std::to_string(local("6.1100"))}});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(childproc::wait_for_file(folder() + "/held"));
    LANGUAGESET(2);
    const CHARTIMPORTRESULT r = CHARTIMPORTACCOUNTS(nullptr, l, {}, existing, "G_PERKIR", "G_SUBLED", {}, 3);
    // The child is let go before the results are checked, so a failing check cannot leave it
    // waiting with the record held.
    childproc::touch(folder() + "/release");
    // An exit code of 0 means that the child's own assertions passed too.
    EXPECT_EQ(childproc::wait(child), 0);
    EXPECT_EQ(r.written, 1u);  // 5.1900
    EXPECT_EQ(r.refused, std::vector<std::string>{"6.1100: the record is locked on another workstation"});
    // Three tries are allowed, but the user gets one box and not one for each try.
    ASSERT_EQ(boxes_.boxes.size(), 1u);  // the lock protocol's box after the bounded tries
    EXPECT_NE(boxes_.boxes[0].text.find("locked"), std::string::npos) << boxes_.boxes[0].text;
    EXPECT_EQ(text(local("6.1100"), "NAMA"), "BIAYA GAJI");
}

// ---------------------------------------------------------------- the windows

}  // namespace

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>

#include "gui/window/window_ext.h"
#include "ledger/accounts/chart_actions.h"
#include "ledger/accounts/winperkiraan.h"
#include "ledger/accounts/winperkiraanimport.h"
#include "platform/gui/appkeys.h"
#include "util/kvreg.h"
#include "util/registry.h"

namespace {

// Adds what the windows need to the exchange fixture: a registry kept in a file, the application
// keys, the user's rights and the installed import and export actions. TearDown takes these away
// again before the data goes.
class ChartImportWindowTest : public ChartExchangeTest {
protected:
    void SetUp() override {
        ChartExchangeTest::SetUp();
        // Redirected before the registry objects are created, so remembered folders are kept in
        // the test's folder and start out empty.
        winreg::set_store_file(dir_.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        appkeys::install();
        LANGUAGESET(2);
        USERRIGHTSSET(std::string(65, '1'));
        chart_exchange_install();
    }
    void TearDown() override {
        // Events the windows left in the queue are handled while the actions and registry objects
        // still exist.
        QApplication::processEvents();
        chart_actions() = CHARTACTIONS{};
        registry_objects_destroy();
        winreg::set_store_file("");
        ChartExchangeTest::TearDown();
    }
    // The picture is not compared with anything. The check fails only when the window cannot be
    // drawn or the file cannot be saved.
    static void shot(WINDOW& w, const char* file) {
        QApplication::processEvents();
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        QPixmap p = w.qwidget()->grab();
        ASSERT_FALSE(p.isNull());
        ASSERT_TRUE(p.save(dir.filePath(QString::fromLatin1(file)), "PNG"));
    }
    // Calls `handle` with every program window that becomes the active modal one,
    // until `run` returns; a watchdog closes what stays open.
    static void with_modals(const std::function<void()>& run, const std::function<void(WINDOW&)>& handle) {
        // The button call under test blocks inside a modal window, so the handler has to be
        // started by a timer that the window's own event loop serves.
        QWidget* last = nullptr;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || m == last) return;
            // Set before the handler runs, because a box opened by it may run an event loop in
            // which the timer fires again for the same window.
            last = m;
            if (WINDOW* w = WINDOW::from_widget(m)) handle(*w);
        });
        poll.start();
        // After 15 seconds the open windows are closed, so run() can return and the test fails
        // instead of hanging.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            while (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        watchdog.start(15000);
        run();
    }
};

TEST_F(ChartImportWindowTest, ImportFromTheChartMenuThroughBothSelectionWindows) {
    // The archive is only made, not opened, since the button opens it by itself.
    exporter();
    archive();
    auto chart = make_window<WINPERKIRAAN>(nullptr);
    chart->SHOW();
    // Folders and answers are queued before the call that will ask for them, because that call
    // does not return until it has them.
    boxes_.pick({src_.path().toStdString()});
    std::vector<std::string> seen;
    with_modals([&] { chart->BUTTONIMPORT(); },
                [&](WINDOW& w) {
                    seen.push_back(w.CLASSNAME());
                    if (auto* a = dynamic_cast<WINPERKIRAANIMPORT*>(&w)) {
                        EXPECT_EQ(a->ODCBBROWSER1->CHECKBOXESSELECTEDCOUNT(), 4u);  // new rows all marked
                        // Overwriting needs a deliberate choice: existing rows start unmarked, so
                        // this run changes no account that was there before.
                        EXPECT_EQ(a->ODCBBROWSER2->CHECKBOXESSELECTEDCOUNT(), 0u);
                        EXPECT_EQ(a->OBIMPORTREJECT->LASTREC(), 2u);
                        shot(*a, "chart_import_selection.png");
                        boxes_.answer(mb::IDYES);
                        a->BUTTONPROSES();
                    } else if (auto* s = dynamic_cast<WINPERKIRAANSUBLEDGERIMPORT*>(&w)) {
                        // The rows under 2.1100 appear here only because the first window has just
                        // written that account.
                        EXPECT_EQ(s->OBIMPORTBARU->LASTREC(), 3u);
                        EXPECT_EQ(s->OBIMPORTTIMPA->LASTREC(), 1u);
                        shot(*s, "subledger_import_selection.png");
                        boxes_.answer(mb::IDYES);
                        s->BUTTONPROSES();
                    }
                });
    EXPECT_EQ(seen, (std::vector<std::string>{"WINPERKIRAANIMPORT", "WINPERKIRAANSUBLEDGERIMPORT"}));
    // The backup came first, in the per-user data folder, and was named in the box.
    const QStringList backups =
        QDir(QString::fromStdString(user_.path().toStdString() + "/data/Backup")).entryList(QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(backups[0].startsWith("PK"));
    ASSERT_FALSE(boxes_.boxes.empty());
    EXPECT_NE(boxes_.boxes[0].text.find("System have backup your current data to"), std::string::npos);
    EXPECT_NE(boxes_.boxes[0].text.find(backups[0].toStdString()), std::string::npos);
    // The accounts and sub ledgers were written; the refusals came in the closing boxes.
    EXPECT_GT(local("1.1300"), 0u);
    EXPECT_EQ(SUBLEDGERLOAD("G_SUBLED", static_cast<uint32_t>(num(local("2.1100"), "ID"))).size(), 1u);
    bool listed = false;
    // The refusal may be in any of several boxes, so all of them are searched.
    for (const auto& b : boxes_.boxes) listed = listed || b.text.find("the code 00000 is reserved") != std::string::npos;
    EXPECT_TRUE(listed);
    EXPECT_EQ(REGISTRYGETSTRING(*chart, "ImportData", ""), windows_path(src_.path().toStdString()));
    EXPECT_FALSE(ISOPENED("I_PERKIR"));
    // A second import abandoned at the picker still leaves a backup of its own.
    boxes_.pick({});
    chart->BUTTONIMPORT();
    // Two files show that the backup is made before the folder is asked for, and that the second
    // does not replace the first.
    EXPECT_EQ(QDir(QString::fromStdString(user_.path().toStdString() + "/data/Backup")).entryList(QDir::Files).size(), 2);
    chart->ENDWINDOW_M();
}

TEST_F(ChartImportWindowTest, ProcessNeedsAChoiceAndAYesAndCloseWritesNothing) {
    open();
    // The window is given ready lists here, so its buttons can be tested without the chart window,
    // the picker or the backup.
    const CHARTIMPORTLISTS l = CHARTCLASSIFYACCOUNTS("G_PERKIR");
    const uint32_t before = area("G_PERKIR").lastRec();
    auto w = make_window<WINPERKIRAANIMPORT>(nullptr, l, "G_PERKIR", "G_SUBLED", "");
    w->INITPERKIRAAN();
    w->ODCBBROWSER1->UNCHECKALL();
    w->BUTTONPROSES();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "Please make a choice first !");
    // Marked, but No to the question (the default button).
    w->ODCBBROWSER1->CHECKALL();
    boxes_.boxes.clear();
    w->BUTTONPROSES();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "Are you sure want to import this data ?");
    EXPECT_EQ(area("G_PERKIR").lastRec(), before);
    // A result of 0 means that nothing was run, whether for want of a choice or after a No.
    EXPECT_EQ(w->RESULT(), 0);
    // Only existing rows marked is a valid choice.
    w->ODCBBROWSER1->UNCHECKALL();
    w->ODCBBROWSER2->GOTOP();
    // Marks the row the browser stands on, hence the move to the top: position 0 of the existing
    // accounts is 1.1100.
    w->ODCBBROWSER2->BROWSERCHECKCOLUMN();
    EXPECT_EQ(w->CHOSEN(2), std::vector<size_t>{0});
    boxes_.answer(mb::IDYES);
    w->BUTTONPROSES();
    // 1 says that the run took place, not that a row was written; the one marked account is
    // refused.
    EXPECT_EQ(w->RESULT(), 1);
    EXPECT_EQ(area("G_PERKIR").lastRec(), before);  // 1.1100 refused, nothing added
}

TEST_F(ChartImportWindowTest, ExportFromTheChartMenuRemembersTheFolder) {
    auto chart = make_window<WINPERKIRAAN>(nullptr);
    chart->SHOW();
    QTemporaryDir out;
    boxes_.pick({out.path().toStdString()});
    chart->BUTTONEXPORT();
    EXPECT_TRUE(QFile::exists(out.filePath("EXPPERK.ZIP")));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].caption, "Successfully...");
    EXPECT_NE(boxes_.boxes[0].text.find("EXPPERK.ZIP"), std::string::npos);
    EXPECT_EQ(REGISTRYGETSTRING(*chart, "ExportData", ""), windows_path(out.path().toStdString()));
    // The next picker starts there; a cancelled picker writes nothing.
    boxes_.pick({});
    chart->BUTTONEXPORT();
    ASSERT_EQ(boxes_.pickers.size(), 2u);
    // The registry keeps the folder in Windows form, but the picker is given the native path.
    EXPECT_EQ(boxes_.pickers[1].folder, out.path().toStdString());
    chart->ENDWINDOW_M();
}

TEST_F(ChartImportWindowTest, AMissingOrCraftedArchiveStopsTheImportAfterTheBackup) {
    auto chart = make_window<WINPERKIRAAN>(nullptr);
    chart->SHOW();
    // No archive in the picked folder.
    QTemporaryDir empty;
    boxes_.pick({empty.path().toStdString()});
    chart->BUTTONIMPORT();
    ASSERT_EQ(boxes_.boxes.size(), 2u);  // the backup's box, then the missing archive
    // Both name their files by the paths the user finds them at, never a drive letter.
    EXPECT_EQ(boxes_.boxes[0].text.find("Z:\\"), std::string::npos) << boxes_.boxes[0].text;
    EXPECT_NE(boxes_.boxes[0].text.find("/Backup/PK"), std::string::npos) << boxes_.boxes[0].text;
    EXPECT_EQ(boxes_.boxes[1].text, "Missing File Export: \r\n" + empty.path().toStdString() + "/EXPPERK.ZIP");
    EXPECT_EQ(REGISTRYGETSTRING(*chart, "ImportData", ""), "");  // remembered only when the archive is there
    // An archive with an entry that would land outside its folder is refused whole.
    exporter();
    {
        // Built with the zip library directly, so that one odd entry can follow the four proper
        // tables. The archive is otherwise complete, and the refusal can come from that entry
        // alone.
        int err = 0;
        zip_t* z = zip_open(src(CHARTARCHIVENAME).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(z, nullptr);
        for (const std::string& n : CHARTARCHIVETABLES())
            ASSERT_GE(zip_file_add(z, n.c_str(), zip_source_file(z, src(n).c_str(), 0, -1), 0), 0);
        // The zip source refers to this buffer without taking it over and reads it when the
        // archive is closed, so it must live until then.
        static const char evil[] = "evil";
        ASSERT_GE(zip_file_add(z, "../../escaped.txt", zip_source_buffer(z, evil, 4, 0), 0), 0);
        // Closing is what writes the file; until then the entries are only noted.
        ASSERT_EQ(zip_close(z), 0);
    }
    boxes_.clear();
    boxes_.pick({src_.path().toStdString()});
    chart->BUTTONIMPORT();
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_NE(boxes_.boxes[1].text.find("The ZIP file was refused"), std::string::npos) << boxes_.boxes[1].text;
    EXPECT_FALSE(ISOPENED("I_PERKIR"));
    // Two levels up from data/Temp is the user folder, and from a folder inside data/Temp it is
    // data. Both places are checked for the stray file.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(user_.path().toStdString() + "/escaped.txt")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(user_.path().toStdString() + "/data/escaped.txt")));
    // Both attempts made their backup, although neither got as far as a list of accounts.
    EXPECT_EQ(QDir(QString::fromStdString(user_.path().toStdString() + "/data/Backup")).entryList(QDir::Files).size(), 2);
    chart->ENDWINDOW_M();
}

}  // namespace
