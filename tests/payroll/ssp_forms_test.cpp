// The SSP forms: the month texts and the proposal, the store of the active month's
// amount into the control record (unchanged amounts untouched, a record held by
// another workstation refused with nothing stored), Proses writing the form's data
// set only for a stored amount (not in a protected month, not after a refused lock),
// a thirteen-digit amount, and the screenshots.

#include "common/child_workstation.h"
#include "kv_test_paths.h"
#include "slip_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <filesystem>

#include "shell/scrambler.h"
#include "gui/button/fixedtext.h"
#include "gui/edit/amountgroup.h"
#include "payroll/pay_report_runs.h"
#include "payroll/ssp_forms.h"
#include "payroll/winssp.h"
#include "platform/gui/appkeys.h"
#include "platform/runtime/text_case.h"
#include "util/paths.h"
#include "util/registry.h"
#include "util/workstation.h"

using payroll::SspKind;

TEST(SspForms, MonthTextsAndProposal) {
    EXPECT_EQ(payroll::ssp_month_text(-1), "--- ");
    EXPECT_EQ(payroll::ssp_month_text(0), "---NIHIL--- ");
    EXPECT_EQ(rt::alltrim(payroll::ssp_month_text(2500000)), "2,500,000");
    std::array<double, 12> m;
    m.fill(-1);
    EXPECT_EQ(payroll::ssp_proposal(m, 3), 0);
    m[0] = 2500000;
    EXPECT_EQ(payroll::ssp_proposal(m, 3), 2500000);  // the latest month entered
    m[1] = 0;
    EXPECT_EQ(payroll::ssp_proposal(m, 3), 0);  // a nil payment counts
    m[2] = 7;
    EXPECT_EQ(payroll::ssp_proposal(m, 3), 7);
    // The final-tax caption names no rate.
    EXPECT_EQ(std::string(payroll::ssp_family(SspKind::PPH4FINAL).caption).find('%'), std::string::npos);
}

namespace {

class SspTest : public SlipTest {
protected:
    void SetUp() override {
        SlipTest::SetUp();
        winreg::set_store_file(dir_.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        users_install_scrambler();
        appkeys::install();
        WorkArea& k = table(INITDB_KONTRO());
        Row r = {{"AKT_BULAN", 3.0}, {"AKT_TAHUN", 2024.0}, {"PROTEKSI", std::string("")}};
        for (int m = 1; m <= 12; ++m) {
            r["SSP_25_" + nn(m)] = m == 1 ? 2500000.0 : -1.0;
            r["SSP_4_" + nn(m)] = -1.0;
        }
        add(k, r);
        k.unlockAll();
        WorkAreas::global().close("G_KONTRO");
        DBKONTRO& s = DBKONTROGET();
        s.FSSP25.fill(-1);
        s.FSSP25[0] = 2500000;
        s.FSSP4.fill(-1);
        table(INITDB_DIVISI());
        table(INITDB_MAUANG());
        DIR_WORKSTATION_SET(windows_path(folder()));
        kept_ = _WINSSP::LISTOPENER();
        _WINSSP::LISTOPENER() = [this](WINDOW&, const std::string& f, const std::string& prefix, const std::string& cls) {
            listed_ = f + "|" + prefix + "|" + cls;
        };
    }
    void TearDown() override {
        _WINSSP::LISTOPENER() = kept_;
        QApplication::processEvents();
        registry_objects_destroy();
        winreg::set_store_file("");
        SlipTest::TearDown();
    }
    double stored(const char* field) {
        WorkAreas own;
        WorkArea& a = own.open(folder() + "/G_KONTRO.DU2", "CHK", {OpenMode::Shared, false});
        a.goTop();
        return a.getDecimal(a.fieldPos(field)).to_double();
    }
    void protect() {
        WorkAreas own;
        WorkArea& a = own.open(folder() + "/G_KONTRO.DU2", "CHK", {OpenMode::Shared, false});
        a.goTop();
        a.lockRecord();
        a.fieldPut("PROTEKSI", std::string("111"));
        a.commit();
        a.unlockAll();
        DBKONTROGET().LPROTECT = true;
    }
    _WINSSP::ListOpener kept_;
    std::string listed_;
    static void shot(WINDOW& w, const char* file) {
        QApplication::processEvents();
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        QPixmap p = w.qwidget()->grab();
        ASSERT_FALSE(p.isNull());
        ASSERT_TRUE(p.save(dir.filePath(QString::fromLatin1(file)), "PNG"));
    }
};

TEST_F(SspTest, StoreWritesOnlyAChangedAmount) {
    EXPECT_EQ(payroll::SSPSTORE(nullptr, SspKind::PPH25, 3, -1), payroll::SspStore::UNCHANGED);
    EXPECT_EQ(payroll::SSPSTORE(nullptr, SspKind::PPH25, 3, 2500000), payroll::SspStore::STORED);
    EXPECT_EQ(stored("SSP_25_03"), 2500000);
    EXPECT_EQ(DBKONTROGET().FSSP25[2], 2500000);
    // Thirteen digits fit the widened field.
    EXPECT_EQ(payroll::SSPSTORE(nullptr, SspKind::PPH4FINAL, 3, 1234567890123), payroll::SspStore::STORED);
    EXPECT_EQ(stored("SSP_4_03"), 1234567890123.0);
}

TEST_F(SspTest, RecordHeldByAnotherWorkstationStoresAndPrintsNothing) {
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        WorkAreas::global().closeAll();
        WorkAreas own;
        WorkArea& a = own.open(folder() + "/G_KONTRO.DU2", "HOLD", {OpenMode::Shared, false});
        a.goTop();
        const bool locked = a.lockRecord();
        (void)!::write(ready[1], locked ? "1" : "0", 1);
        char c = 0;
        (void)!::read(done[0], &c, 1);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    auto w = make_window<WINSSP25>(nullptr);
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(rt::alltrim(w->ODCMONTH[0]->CAPTION()), "2.500.000");
        EXPECT_EQ(rt::alltrim(w->ODCMONTH[1]->CAPTION()), "---");
        // The proposal: January's amount.
        EXPECT_EQ(w->ODCSSP->VALUE().number().to_double(), 2500000);
        boxes_.clear();
        EXPECT_FALSE(w->BUTTONPROSES());
        EXPECT_FALSE(boxes_.boxes.empty());
        w->ENDDIALOG(0);
    });
    w->SHOW();
    (void)!::write(done[1], "x", 1);
    int status = 0;
    childws::reap(pid, &status);
    EXPECT_EQ(stored("SSP_25_03"), -1);
    EXPECT_EQ(DBKONTROGET().FSSP25[2], -1);
    EXPECT_FALSE(std::filesystem::exists(folder() + "/Rep_07/GLPPHP25.DBF"));
    EXPECT_TRUE(listed_.empty());
}

TEST_F(SspTest, ProtectedMonthKeepsItsAmountAndPrintsNothing) {
    protect();
    auto w = make_window<WINSSP4FINAL>(nullptr);
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(w->ODCSSP->READONLY());
        shot(*w, "ssp_4final.png");
        w->ODCSSP->VALUE(sle::SleValue(rt::Decimal(5000)));
        boxes_.clear();
        boxes_.answer(mb::IDNO);
        EXPECT_FALSE(w->BUTTONPROSES());
        w->ENDDIALOG(0);
    });
    w->SHOW();
    EXPECT_EQ(stored("SSP_4_03"), -1);
}

TEST_F(SspTest, ProsesStoresThenWritesTheFormsDataSet) {
    LANGUAGESET(2);
    auto w = make_window<WINSSP25>(nullptr);
    bool ok = false;
    QTimer::singleShot(0, [&] {
        shot(*w, "ssp_25.png");
        EXPECT_EQ(w->ODCSSPTEXT->CAPTION(), "SSP PPh Pasal 25 on March 2024 :");
        w->ODCSSP->VALUE(sle::SleValue(rt::Decimal(3000000)));
        ok = w->BUTTONPROSES();
        if (!w->ENDWINDOW()) w->ENDDIALOG(0);
    });
    w->SHOW();
    EXPECT_TRUE(ok);
    EXPECT_EQ(stored("SSP_25_03"), 3000000);
    EXPECT_TRUE(std::filesystem::exists(folder() + "/Rep_07/GLPPHP25.DBF"));
    EXPECT_EQ(listed_, windows_path(folder()) + "\\Rep_07\\|07|WINLAPORANSSP25");
}

}  // namespace
