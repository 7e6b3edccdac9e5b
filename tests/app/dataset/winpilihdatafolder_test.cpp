#include "kv_test_paths.h"
#include "dataset_fixture.h"

#include <QFile>
#include <QPixmap>
#include <QTimer>

#include "app/datastamp.h"
#include "app/winpilihdatafolder.h"
#include "gui/button/fixedbitmap.h"

namespace {

class WinPilihDataFolderTest : public DataSetTest {
protected:
    void TearDown() override {
        DATAFOLDERYEARCHOOSERSET({});
        DataSetTest::TearDown();
    }
};

TEST_F(WinPilihDataFolderTest, OpenSequenceRefusesWhatIsNotAConsistentDataSet) {
    LANGUAGESET(2);
    struct Case { std::string folder; std::string message; };
    const std::vector<Case> cases = {
        {"", ""},
        {"\\\\server\\share\\PT Maju\\", "Access data sharing directly via Network Resource is not allowed."},
        {company + "2024\\DU2DB\\..\\..\\..\\Elsewhere\\", "System could not find any Data Folder !"},
    };
    for (const auto& c : cases) {
        rec.clear();
        EXPECT_FALSE(DATAFOLDEROPENCHECK(nullptr, c.folder)) << c.folder;
        if (c.message.empty()) {
            EXPECT_TRUE(rec.boxes.empty());
        } else {
            ASSERT_EQ(rec.boxes.size(), 1u);
            EXPECT_EQ(rec.boxes[0].text.rfind(c.message, 0), 0u) << rec.boxes[0].text;
        }
    }
    // A tables folder opens its year without asking; the first opening stamps it.
    rec.clear();
    DIR_CURRENT_SET("");
    ASSERT_TRUE(DATAFOLDEROPENCHECK(nullptr, company + "2024\\du2db\\"));
    EXPECT_EQ(DIR_CURRENT_GET(), company + "2024\\");
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_EQ(VALIDASIDATA(nullptr, data, false), 1);
    // A table of another data set: the mismatch message, the folder stays current.
    QFile::remove(QString::fromStdString(nativeDb("G_MAUANG.DU2")));
    ASSERT_TRUE(QFile::copy(templ->filePath("data/DU2DB/G_MAUANG.DU2"), QString::fromStdString(nativeDb("G_MAUANG.DU2"))));
    DIR_CURRENT_SET("");
    EXPECT_FALSE(DATAFOLDEROPENCHECK(nullptr, company));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text.rfind("This Database is not consequence", 0), 0u);
    EXPECT_EQ(DIR_CURRENT_GET(), data);
}

TEST_F(WinPilihDataFolderTest, PinnedLocationIsShownAtTheNextStart) {
    EXPECT_EQ(NOLKDIRLOCATION(nullptr), "");
    ASSERT_TRUE(NOLKDIRPIN(nullptr, company + "2024\\DU2DB\\"));
    EXPECT_EQ(NOLKDIRLOCATION(nullptr), company + "2024\\");
    ASSERT_TRUE(NOLKDIRPIN(nullptr, company));
    EXPECT_EQ(NOLKDIRLOCATION(nullptr), company);
    // A location that lost its marker is not offered.
    QFile::remove(dir.filePath("KVDATA/PT Maju/NOLK.DU2"));
    EXPECT_EQ(NOLKDIRLOCATION(nullptr), "");
}

TEST_F(WinPilihDataFolderTest, DialogOffersTheLastDataSetAndOpensIt) {
    // The language the user chose last time applies.
    KVREGWRITESTRING("WinPilihDataFolder\\BAHASA", "Value", "2");
    DIR_CURRENT_SET(data);
    auto dlg = make_window<WINPILIHDATAFOLDER>(nullptr);
    EXPECT_EQ(dlg->OCCBUTTONBUKADATA->CAPTION(), "Open Data");
    // The company folder as a folder of this computer (no drive letter, no
    // backslashes); the year last opened stays what it opens.
    EXPECT_EQ(dlg->ODCBUTTONBUKADATAFIXED->CAPTION(), dir.filePath("KVDATA/PT Maju").toStdString());
    EXPECT_EQ(dlg->LOCATION(), data);
    EXPECT_TRUE(dlg->ODCBUTTONBUKADATAFIXED->ISENABLE());
    QDir shots(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(shots.mkpath(QStringLiteral(".")));
    QPixmap shot = dlg->qwidget()->grab();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(shots.filePath(QStringLiteral("winpilihdatafolder.png")), "PNG"));
    // Without "NOLKFold.dll" beside the program the picture area shows the program's own.
    auto* picture = dynamic_cast<_FIXEDBITMAP*>(dlg->ODCPICTURE);
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->picture().isNull());

    // Switching the language relabels at once and is remembered.
    dlg->ODCBAHASA->VALUE("1");
    dlg->EVENT_COMBOBOX(110);
    EXPECT_EQ(dlg->OCCBUTTONBUKADATA->CAPTION(), "Buka Data");
    EXPECT_EQ(LANGUAGEGET(), 1);

    QTimer::singleShot(0, [&] {
        dlg->ODCCREATEINDEX->CHECKED(true);
        dlg->ODCBUTTONBUKADATAFIXED->CLICK();
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] { dlg->ENDDIALOG(0); });
    watchdog.start(10000);
    dlg->SHOW();
    EXPECT_EQ(dlg->RESULT(), 1) << (rec.boxes.empty() ? "" : rec.boxes[0].text);
    EXPECT_TRUE(dlg->LCREATEINDEXES);
    EXPECT_EQ(DIR_CURRENT_GET(), data);
    auto again = make_window<WINPILIHDATAFOLDER>(nullptr);
    EXPECT_EQ(again->ODCBAHASA->VALUE(), "1");
}

TEST_F(WinPilihDataFolderTest, PinButtonStoresThePickedPathAndOpenDataUsesThePicker) {
    KVREGWRITESTRING("WinPilihDataFolder\\BAHASA", "Value", "2");
    DIR_CURRENT_SET("");
    auto dlg = make_window<WINPILIHDATAFOLDER>(nullptr);
    EXPECT_FALSE(dlg->ODCBUTTONBUKADATAFIXED->ISENABLE());
    // A folder without the marker is refused; the location stays empty.
    rec.pick({dir.filePath("KVDATA").toStdString()});
    dlg->BUTTONBUKADATAFIXEDSET();
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "System could not find any Data Folder ! ( " + dir.filePath("KVDATA").toStdString() + "/ )");
    EXPECT_EQ(dlg->ODCBUTTONBUKADATAFIXED->CAPTION(), "");
    // The tables folder of a year is pinned as picked.
    rec.clear();
    rec.pick({nativeDb()});
    dlg->BUTTONBUKADATAFIXEDSET();
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_EQ(dlg->ODCBUTTONBUKADATAFIXED->CAPTION(), dir.filePath("KVDATA/PT Maju").toStdString());
    EXPECT_EQ(dlg->LOCATION(), data + "DU2DB\\");
    EXPECT_TRUE(dlg->ODCBUTTONBUKADATAFIXED->ISENABLE());
    EXPECT_EQ(NOLKDIRLOCATION(nullptr), data);
    ASSERT_EQ(rec.pickers.size(), 1u);
    EXPECT_EQ(rec.pickers[0].caption, "Please choose Data Folder Location:");
    // A cancelled picker does nothing.
    rec.clear();
    rec.pick({});
    dlg->BUTTONBUKADATA();
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_FALSE(dlg->DIALOGENDED());
}

}  // namespace
