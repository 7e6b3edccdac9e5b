// The report lists of the tax payment and return forms: each lists only its own
// family's templates and names its help topic.

#include "kv_test_paths.h"
#include <QDir>
#include <QPixmap>

#include "report_lists_fixture.h"
#include "reports/winlaporanssp.h"

namespace {

class TaxFormListTest : public ReportListTest {
protected:
    void SetUp() override {
        ReportListTest::SetUp();
        // The list reads the profit/cost centres to leave out the reports that need them.
        table(INITDB_PCOCTR());
        for (const char* f : {"05 SPT MASA PPH 21.rpt", "05 SSP PPH 21.rp3", "06 SSP PPH 23.rpt", "06 SPT PPH 23.cr8",
                              "06 BUKTI SETOR.rp3", "09 SSP PPH 4 AYAT 2.rpt", "01 LAPORAN NERACA.rpt"})
            templateFile(f);
        // Neither a file of another kind nor a number without its blank belongs to a family.
        std::ofstream(templates_ + "/06 CATATAN.txt") << "x";
        std::ofstream(templates_ + "/060 LAIN.rpt") << "x";
    }
    static std::vector<std::string> files(const _WINPRINTLAPORAN& w) {
        std::vector<std::string> out;
        for (const auto& r : w.ROWS()) out.push_back(r.second);
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(TaxFormListTest, EachListOffersOnlyItsNumbersTemplatesAndItsHelpTopic) {
    auto l21 = make_window<WINLAPORANSSP21>(nullptr, windows_path(work_) + "\\Rep_05\\", false);
    auto l23 = make_window<WINLAPORANSSP23>(nullptr, windows_path(work_) + "\\Rep_06\\", false);
    auto l4 = make_window<WINLAPORANSSP4>(nullptr, windows_path(work_) + "\\Rep_09\\", false);
    EXPECT_EQ(files(*l21), (std::vector<std::string>{"05 SPT MASA PPH 21.rpt", "05 SSP PPH 21.rp3"}));
    EXPECT_EQ(files(*l23), (std::vector<std::string>{"06 BUKTI SETOR.rp3", "06 SPT PPH 23.cr8", "06 SSP PPH 23.rpt"}));
    EXPECT_EQ(files(*l4), (std::vector<std::string>{"09 SSP PPH 4 AYAT 2.rpt"}));
    EXPECT_EQ(l21->HYPERLABEL().helpcontext, "408");
    EXPECT_EQ(l23->HYPERLABEL().helpcontext, "410");
    EXPECT_EQ(l4->HYPERLABEL().helpcontext, "413");
    // F1 shows the list's topic.
    struct Help : HELPDISPLAY {
        std::vector<std::string> topics;
        bool SHOW(const std::string& topic) override {
            topics.push_back(topic);
            return true;
        }
    } help;
    l23->HELPDISPLAY(&help);
    l23->SENDMESSAGE(wm::HELP);
    EXPECT_EQ(help.topics, (std::vector<std::string>{"410"}));
    l23->SHOW();
    settle();
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    dir.mkpath(QStringLiteral("."));
    QPixmap p = l23->qwidget()->grab();
    ASSERT_FALSE(p.isNull());
    EXPECT_TRUE(p.save(dir.filePath(QStringLiteral("laporanssp23.png")), "PNG"));
}

}  // namespace
