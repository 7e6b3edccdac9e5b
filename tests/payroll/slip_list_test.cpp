// The slip list base offscreen, through a final-tax list made here the way a kind of
// slip derives from it: the kind set before the controls, a column added by the
// add-info hook, the totals of every live slip in the footers (kind 4 sums its stored
// taxes), delete only in the active month and under the record lock, and the button
// state.

#include "kv_test_paths.h"
#include "slip_fixture.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <filesystem>
#include <functional>

#include "shell/scrambler.h"
#include "db/access/dbserver.h"
#include "gui/button/pushbutton.h"
#include "payroll/slip_totals.h"
#include "payroll/winbuktipotongpph.h"
#include "platform/gui/appkeys.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "platform/runtime/text_case.h"

namespace {

class WINTESTPOTONG4 : public _WINBUKTIPOTONGPPH {
    KV_WINDOW_CLASS(WINTESTPOTONG4)
public:
    using _WINBUKTIPOTONGPPH::_WINBUKTIPOTONGPPH;
    void PREINIT() override {
        kindAtPreinit = WUNTUKPPH;
        WUNTUKPPH = 4;
        _WINBUKTIPOTONGPPH::PREINIT();
    }
    void POSTINIT() override {
        TITLES("Bukti Potong PPh Pasal 4", "Tax Article 4 Deduct Receipt", "B U K T I   4", "R E C E I P T   4", "414");
        _WINBUKTIPOTONGPPH::POSTINIT();
    }
    void BROWSERADDINFO() override {
        ++addInfo;
        const int at = ODCBBROWSER1->COLUMNOPENCOUNT() + 1;
        ODCBBROWSER1->NEWCOLUMN("JENIS", "KIND", [](grid::GridServer&, uint32_t) { return grid::Value(std::string("X")); },
                                1, 60, at, 'C', false);
    }
    void BROWSERKOREKSI() override { ++corrections; }
    int addInfo = 0, corrections = 0;
    uint16_t kindAtPreinit = 0;
};

class SlipListTest : public SlipTest {
protected:
    void SetUp() override {
        SlipTest::SetUp();
        users_install_scrambler();
        appkeys::install();
        table(INITDB_KONTRO());
        WorkArea& a = table(INITDB_POTP04());
        auto put = [&](const char* no, Date d, double pajak1, double pajak23) {
            slip(a, no, d, std::string("Nama ") + no, "", {{1, 1000000, 10}},
                 {{"PAJAK_01", pajak1}, {"PAJAK_23", pajak23}, {"HASIL_23", 500.0}});
        };
        put("B2", ymd(2024, 3, 10), 100000, 5);
        put("A1", ymd(2024, 2, 10), 100000, 0);  // February: filed already
        put("C3", ymd(2024, 3, 11), 7, 0);
        // A deleted slip and one without number are no rows.
        slip(a, "D4", ymd(2024, 3, 12), "Gone", "", {{1, 9, 10}}, {{"TGL_HAPUS", ymd(2024, 3, 12)}});
        slip(a, "", ymd(2024, 3, 12), "No number", "", {{1, 9, 10}});
    }
    std::unique_ptr<WINTESTPOTONG4> list() {
        auto w = make_window<WINTESTPOTONG4>(nullptr, server("G_POTP04"));
        w->SHOW();
        QApplication::processEvents();
        return w;
    }
    static std::vector<std::string> numbers(_BDBSERVER& s) {
        std::vector<std::string> out;
        const int pos = s.FIELDPOS("NO");
        for (uint32_t row = 1; row <= s.ROWCOUNT(); ++row)
            out.push_back(rt::alltrim(grid::str(s.RECVALUE(s.ROWRECNO(row), pos))));
        return out;
    }
};

TEST_F(SlipListTest, KindFourListUsesTheHooksAndTotalsTheStoredTaxes) {
    auto w = list();
    EXPECT_EQ(w->kindAtPreinit, 21);
    EXPECT_EQ(w->WUNTUKPPH, 4);
    EXPECT_EQ(w->addInfo, 1);
    EXPECT_NE(w->ODCBBROWSER1->GETCOLUMN("JENIS"), nullptr);
    EXPECT_EQ(numbers(*w->OBSERVER), (std::vector<std::string>{"A1", "B2", "C3"}));
    // Every live slip of the year, the stored taxes of kind 4, all 23 bases.
    EXPECT_EQ(w->TOTALPAJAK(), 100000 + 5 + 100000 + 7);
    EXPECT_EQ(w->TOTALHASIL(), 3 * 1000500);
    EXPECT_EQ(w->ODCBBROWSER1->GETCOLUMN("TOTALPAJAK")->footer, payroll::slip_amount_text(200012));
    // No division column with the company alone; no identity-card column on this table.
    EXPECT_EQ(w->ODCBBROWSER1->GETCOLUMN("DIVISI_ID"), nullptr);
    EXPECT_EQ(w->ODCBBROWSER1->GETCOLUMN("NOKTP"), nullptr);
    EXPECT_TRUE(w->OCCBROWSERHAPUS->ISENABLE());
    QApplication::processEvents();
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    QPixmap p = w->qwidget()->grab();
    ASSERT_FALSE(p.isNull());
    EXPECT_TRUE(p.save(dir.filePath(QStringLiteral("slip_list_base.png")), "PNG"));
    w->ENDWINDOW_M();
}

TEST_F(SlipListTest, DeleteOnlyInTheActiveMonthAfterTheQuestion) {
    auto w = list();
    // A1, of February: refused with the month message, nothing asked.
    ASSERT_TRUE(w->OBSERVER->GOROW(1));
    w->ODCBBROWSER1->REFRESH();
    ASSERT_NE(w->SELECTED(), 0u);
    boxes_.clear();
    EXPECT_TRUE(w->BROWSERHAPUS());
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, slip_other_month_text());
    EXPECT_EQ(numbers(*w->OBSERVER).size(), 3u);
    // B2: No keeps it; Yes marks it deleted and the footers drop by its tax.
    ASSERT_TRUE(w->OBSERVER->GOROW(2));
    w->ODCBBROWSER1->REFRESH();
    boxes_.clear();
    boxes_.answer(mb::IDNO);
    w->BROWSERHAPUS();
    EXPECT_EQ(numbers(*w->OBSERVER).size(), 3u);
    boxes_.answer(mb::IDYES);
    w->BROWSERHAPUS();
    EXPECT_EQ(numbers(*w->OBSERVER), (std::vector<std::string>{"A1", "C3"}));
    EXPECT_EQ(w->TOTALPAJAK(), 100007);
    WorkAreas own;
    WorkArea& check = own.open(path("G_POTP04"), "CHECK", {OpenMode::Shared, false});
    check.goTo(1);
    EXPECT_FALSE(check.getDate(check.fieldPos("TGL_HAPUS")).empty());
    EXPECT_FALSE(check.recordLockedByOther(1));
    w->ENDWINDOW_M();
}

// A delete that does not reach the table (the delete flag refused, or the commit
// failed) is said, and the slip stays both in the list and in the table, unlocked;
// the next delete then goes through.
TEST_F(SlipListTest, DeleteNotStoredKeepsTheSlipAndSaysSo) {
    struct Case {
        const char* name;
        void (*fault)(std::function<bool()>);
        std::string english, indonesian;
    } cases[] = {
        {"commit", dbaccess::set_commit_fault, "The slip could not be deleted.", "Bukti potong tidak bisa dihapus."},
        {"delete flag", dbaccess::set_delete_fault, "The delete flag was refused", "Tanda hapus ditolak"},
    };
    auto w = list();
    WorkAreas own;
    WorkArea& check = own.open(path("G_POTP04"), "CHECK", {OpenMode::Shared, false});
    const auto liveInTable = [&](uint32_t rec) {
        check.goTo(rec);
        return !check.deleted() && check.getDate(check.fieldPos("TGL_HAPUS")).empty() &&
               check.getNumber(check.fieldPos("HAPUS_OLEH")) == 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(w->OBSERVER->GOROW(2));
        w->ODCBBROWSER1->REFRESH();
        const uint32_t rec = w->SELECTED();
        ASSERT_EQ(rec, 1u);  // B2
        boxes_.clear();
        boxes_.answer(mb::IDYES);
        c.fault([] { return true; });
        EXPECT_TRUE(w->BROWSERHAPUS());
        c.fault({});
        ASSERT_FALSE(boxes_.boxes.empty());
        EXPECT_EQ(boxes_.boxes.back().text, kv::english() ? c.english : c.indonesian);
        EXPECT_EQ(numbers(*w->OBSERVER), (std::vector<std::string>{"A1", "B2", "C3"}));
        EXPECT_EQ(w->TOTALPAJAK(), 200012);
        EXPECT_TRUE(liveInTable(rec));
        EXPECT_FALSE(check.recordLockedByOther(rec));
    }
    ASSERT_TRUE(w->OBSERVER->GOROW(2));
    w->ODCBBROWSER1->REFRESH();
    boxes_.answer(mb::IDYES);
    w->BROWSERHAPUS();
    EXPECT_EQ(numbers(*w->OBSERVER), (std::vector<std::string>{"A1", "C3"}));
    EXPECT_FALSE(liveInTable(1));
    w->ENDWINDOW_M();
}

TEST_F(SlipListTest, ProtectedMonthDeletesNothing) {
    DBKONTROGET().LPROTECT = true;
    auto w = list();
    ASSERT_TRUE(w->OBSERVER->GOROW(2));
    w->ODCBBROWSER1->REFRESH();
    boxes_.answer(mb::IDNO);
    EXPECT_FALSE(w->BROWSERHAPUS());
    EXPECT_EQ(numbers(*w->OBSERVER).size(), 3u);
    w->ENDWINDOW_M();
}

TEST_F(SlipListTest, EmptyTableDisablesCorrectAndDelete) {
    WorkAreas::global().close("G_POTP04");
    useFolder(folder() + "/empty");
    std::filesystem::create_directories(folder());
    table(INITDB_KONTRO());
    table(INITDB_POTP04());
    auto w = list();
    EXPECT_EQ(w->SELECTED(), 0u);
    EXPECT_FALSE(w->OCCBROWSERKOREKSI->ISENABLE());
    EXPECT_FALSE(w->OCCBROWSERHAPUS->ISENABLE());
    EXPECT_EQ(w->ODCBBROWSER1->GETCOLUMN("TOTALHASIL")->footer, std::string(18, ' ') + "0");
    boxes_.clear();
    EXPECT_TRUE(w->BROWSERHAPUS());
    EXPECT_TRUE(boxes_.boxes.empty());
    w->ENDWINDOW_M();
}

}  // namespace
