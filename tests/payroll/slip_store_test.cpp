// The slip rules without a window: the income kinds and their rows, the field checks
// with the day of the shown month, and the save under the table's write lock: a new
// slip and a correction written whole, a number another live slip carries refused
// (also when two workstations save it at the same moment), the rate of a row without
// a base stored as 0, and the exemption never kept with an NPWP.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "common/child_workstation.h"
#include "slip_fixture.h"

#include "payroll/slip_kinds.h"
#include "payroll/slip_store.h"
#include "platform/runtime/text_case.h"

using namespace payroll;

TEST(SlipKinds, TextsRatesAndRows) {
    auto k = std::make_unique<DBKONTRO>(DBKONTRO::Unloaded{});
    k->CSSP2309 = "Jasa Kebersihan   ";
    k->CSSP2311 = "   ";
    dbkontro_install(std::move(k));
    const auto t23 = slip_kind_texts(23);
    EXPECT_EQ(t23[0], "Dividen");
    EXPECT_EQ(t23[7], "Jasa Konsultan");
    EXPECT_EQ(t23[8], "Jasa Kebersihan");
    EXPECT_EQ(t23[9], slip_kind_placeholder());
    EXPECT_EQ(t23[10], slip_kind_placeholder());
    const auto t21 = slip_kind_texts(21);
    EXPECT_EQ(t21[8], "Imbalan kepada Peserta Kegiatan");
    EXPECT_EQ(t21[11], "Penghasilan kepada Pegawai atau Pemberi Jasa sebagai Wajib Pajak Luar Negeri");
    dbkontro_install(nullptr);
    EXPECT_EQ(slip_default_rate(23, 4), 1500);
    EXPECT_EQ(slip_default_rate(23, 5), 200);
    EXPECT_EQ(slip_default_rate(21, 1), 0);
    // Rows 9 and 11 follow a typed gross amount from 2014 on.
    SlipKindRow r11;
    r11.bruto = 3000001;
    slip_gross_edited(21, 2014, 11, r11);
    EXPECT_EQ(r11.hasil, 1500000);  // half of an odd amount, cut
    EXPECT_EQ(r11.tarif, 500);
    SlipKindRow r9;
    r9.bruto = 3000000;
    r9.tarif = 300;
    slip_gross_edited(21, 2014, 9, r9);
    EXPECT_EQ(r9.hasil, 3000000);
    EXPECT_EQ(r9.tarif, 300);
    SlipKindRow r10;
    r10.bruto = 3000000;
    slip_gross_edited(21, 2014, 10, r10);
    EXPECT_EQ(r10.hasil, 0);
    SlipKindRow old;
    old.bruto = 3000000;
    slip_gross_edited(21, 2013, 11, old);
    EXPECT_EQ(old.hasil, 0);
    EXPECT_EQ(old.tarif, 0);
}

TEST(SlipKinds, RowsCheck) {
    auto rows = [](std::initializer_list<std::tuple<int64_t, int64_t, const char*>> v) {
        std::vector<SlipKindRow> out;
        for (const auto& [h, t, text] : v) out.push_back({text, 0, h, t});
        return out;
    };
    EXPECT_EQ(slip_rows_problem(rows({{1000000, 0, "a"}})), 1);       // a base without a rate
    EXPECT_EQ(slip_rows_problem(rows({{0, 200, "a"}, {5, 200, ""}})), 2);  // nor a description
    EXPECT_EQ(slip_rows_problem(rows({{0, 200, "a"}, {0, 0, "b"}})), -1);  // nothing to tax
    EXPECT_EQ(slip_rows_problem(rows({{0, 200, "a"}, {5, 200, "b"}})), 0);
}

TEST(SlipEntryChecks, InTheirOrder) {
    SlipEntry ok;
    ok.no = "A1";
    ok.nama = "Budi";
    ok.year = 2024;
    ok.month = 2;
    ok.day = 29;
    struct Case {
        const char* what;
        std::function<void(SlipEntry&)> change;
        const char* focus;
    } cases[] = {
        {"all good", [](SlipEntry&) {}, ""},
        {"no number", [](SlipEntry& e) { e.no = "  "; }, "NO"},
        {"no number before no name", [](SlipEntry& e) { e.no = ""; e.nama = ""; }, "NO"},
        {"no name", [](SlipEntry& e) { e.nama = ""; }, "NAMA"},
        {"30 February", [](SlipEntry& e) { e.day = 30; }, "TANGGAL"},
        {"29 February 2023", [](SlipEntry& e) { e.year = 2023; }, "TANGGAL"},
        {"no day", [](SlipEntry& e) { e.day = 0; }, "TANGGAL"},
        {"short NPWP", [](SlipEntry& e) { e.npwp = "01.234.567"; }, "NPWP"},
        {"NPWP with letters", [](SlipEntry& e) { e.npwp = "01.234.567.8-901.00X"; }, "NPWP"},
        {"15-digit NPWP", [](SlipEntry& e) { e.npwp = "01.234.567.8-901.000"; }, ""},
        {"a NIK typed as NPWP", [](SlipEntry& e) { e.npwp = "3171234567890001"; }, ""},
    };
    for (const Case& c : cases) {
        SlipEntry e = ok;
        c.change(e);
        const auto p = slip_entry_problem(e);
        EXPECT_EQ(p ? p->focus : std::string(), c.focus) << c.what;
    }
}

namespace {

class SlipStoreTest : public SlipTest {
protected:
    void SetUp() override {
        SlipTest::SetUp();
        WorkArea& a = table(INITDB_POTP21());
        slip(a, "A1", ymd(2024, 3, 1), "Ada", "", {{1, 100, 5}});
        WorkAreas::global().close("G_POTP21");
    }
    SlipEntry entry(const std::string& no) {
        SlipEntry e;
        e.kind = 21;
        e.no = no;
        e.nama = "Budi";
        e.year = 2024;
        e.month = 3;
        e.day = 15;
        e.withNoktp = true;
        e.noktp = "3171000000000001";
        e.withGross = true;
        e.npwp = "012345678901000";
        e.rows[0] = {"x", 2000000, 2000000, 500};
        e.rows[1] = {"x", 0, 0, 700};  // a rate without a base
        return e;
    }
    std::unique_ptr<_BDBSERVER> open() {
        auto s = std::make_unique<_BDBSERVER>(path("G_POTP21"), true, false, "G_POTP21");
        return s;
    }
    static std::vector<std::string> live(const std::string& p) {
        WorkAreas own;
        WorkArea& a = own.open(p, "CHK", {OpenMode::Shared, false});
        std::vector<std::string> out;
        for (a.goTop(); !a.eof(); a.skip(1))
            if (a.getDate(a.fieldPos("TGL_HAPUS")).empty()) out.push_back(rt::alltrim(a.getString(a.fieldPos("NO"))));
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(SlipStoreTest, NewSlipIsWrittenWholeAndADuplicateRefused) {
    auto s = open();
    EXPECT_EQ(SLIPSAVE(nullptr, *s, entry("b2"), true), SlipSave::SAVED);
    WorkAreas own;
    WorkArea& a = own.open(path("G_POTP21"), "CHK", {OpenMode::Shared, false});
    a.goTo(2);
    EXPECT_EQ(rt::alltrim(a.getString(a.fieldPos("NO"))), "B2");
    EXPECT_EQ(a.getDate(a.fieldPos("TANGGAL")), ymd(2024, 3, 15));
    EXPECT_EQ(rt::alltrim(a.getString(a.fieldPos("NPWP"))), "01.234.567.8-901.000");
    EXPECT_EQ(rt::alltrim(a.getString(a.fieldPos("NOKTP"))), "3171000000000001");
    EXPECT_EQ(a.getDecimal(a.fieldPos("BRUTO_01")).to_double(), 2000000);
    EXPECT_EQ(a.getDecimal(a.fieldPos("TARIF_01")).to_double(), 5);
    EXPECT_EQ(a.getDecimal(a.fieldPos("TARIF_02")).to_double(), 0);  // no base: no rate
    EXPECT_FALSE(a.recordLockedByOther(2));
    // The number of a live slip, in any letter case, is refused with its message.
    boxes_.clear();
    EXPECT_EQ(SLIPSAVE(nullptr, *s, entry("a1"), true), SlipSave::DUPLICATE);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, slip_duplicate_problem().text(false));
    EXPECT_EQ(live(path("G_POTP21")), (std::vector<std::string>{"A1", "B2"}));
    // A correction of A1 saved under its own number passes.
    ASSERT_TRUE(s->GOTO(1));
    ASSERT_TRUE(s->table().CHECKRLOCK(nullptr, false));
    EXPECT_EQ(SLIPSAVE(nullptr, *s, entry("A1"), false), SlipSave::SAVED);
    EXPECT_EQ(live(path("G_POTP21")), (std::vector<std::string>{"A1", "B2"}));
}

// The number check: any letter case, outer blanks, the slip's own number, and a number
// longer than the field, which the slip would keep cut to the field's width.
TEST_F(SlipStoreTest, NumberTakenOnlyByAnotherLiveSlip) {
    {
        auto s = open();
        ASSERT_EQ(SLIPSAVE(nullptr, *s, entry("LONG-NUMBER-20-CHARS"), true), SlipSave::SAVED);
    }
    struct Case {
        const char* no;
        uint32_t own;
        bool taken;
    } cases[] = {
        {"A1", 0, true},
        {" a1 ", 0, true},
        {"A1", 1, false},
        {"A1", 2, true},
        {"A2", 0, false},
        {"A", 0, false},
        {"LONG-NUMBER-20-CHARS", 0, true},
        {"LONG-NUMBER-20-CHARS-AND-MORE", 0, true},
        {"LONG-NUMBER-20-CHARS-AND-MORE", 2, false},
    };
    for (const Case& c : cases) EXPECT_EQ(slip_no_taken(path("G_POTP21"), c.no, c.own), c.taken) << c.no << c.own;
}

TEST_F(SlipStoreTest, TwoWorkstationsSavingOneNumberStoreItOnce) {
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> kids;
    for (int k = 0; k < 2; ++k) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(go[1]);
            WorkAreas::global().closeAll();
            dbaccess::set_retry_pause({});
            auto s = open();
            char c = 0;
            (void)!::read(go[0], &c, 1);
            const SlipSave r = SLIPSAVE(nullptr, *s, entry("DUP1"), true);
            _exit(r == SlipSave::SAVED ? 0 : r == SlipSave::DUPLICATE ? 3 : r == SlipSave::LOCKED ? 4 : 5);
        }
        kids.push_back(pid);
    }
    ::close(go[0]);
    (void)!::write(go[1], "xx", 2);
    ::close(go[1]);
    std::vector<int> codes;
    for (pid_t pid : kids) {
        int status = 0;
        ASSERT_EQ(childws::reap(pid, &status), pid);
        ASSERT_TRUE(WIFEXITED(status));
        codes.push_back(WEXITSTATUS(status));
    }
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int>{0, 3}));
    EXPECT_EQ(live(path("G_POTP21")), (std::vector<std::string>{"A1", "DUP1"}));
}

TEST_F(SlipStoreTest, ExemptionIsNeverKeptWithAnNpwp) {
    WorkArea& a = table(INITDB_POTP23());
    (void)a;
    WorkAreas::global().close("G_POTP23");
    auto s = std::make_unique<_BDBSERVER>(path("G_POTP23"), true, false, "G_POTP23");
    SlipEntry e = entry("N1");
    e.kind = 23;
    e.withNoktp = false;
    e.withGross = false;
    e.withNonPlus = true;
    e.nonPlus = true;
    ASSERT_EQ(SLIPSAVE(nullptr, *s, e, true), SlipSave::SAVED);
    EXPECT_FALSE(grid::logic(s->FIELDGET("NON_PLUS")));
    e.no = "N2";
    e.npwp = "";
    ASSERT_EQ(SLIPSAVE(nullptr, *s, e, true), SlipSave::SAVED);
    EXPECT_TRUE(grid::logic(s->FIELDGET("NON_PLUS")));
}

}  // namespace
