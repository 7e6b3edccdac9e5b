// The repair window over a tables folder with one damaged table, driven offscreen;
// the screenshot goes to build/screenshots.
#include "kv_test_paths.h"
#include <QDir>
#include <QFontMetrics>
#include <QWidget>
#include <filesystem>
#include <QPixmap>
#include <fstream>

#include "db/maintenance/maint_fixture.h"
#include "gui/window/gui_fixture.h"
#include "maintenance/winrepairdb.h"
#include "platform/tables/dbf_error.h"
#include "platform/gui/text_bridge.h"
#include "util/shown_path.h"
#include "util/workstation.h"

namespace {

namespace fs = std::filesystem;

// Fixture that builds a small tables folder for the repair window: two tables of three records
// each, with G_DIVISI given a wrong record count in its header and G_MAUANG left sound. Tests
// queue the answers to the coming message boxes in rec, show the window through run_modal and
// press its buttons from the second function. They then compare the list, the boxes and the bytes
// on disk with what SetUp made.
class WinRepairTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(data.isValid());
        folder = data.path().toStdString();
        fs::create_directory(folder + "/backup");
        // The override is a static string returned by reference. It keeps the backups inside the
        // temporary folder, and TearDown clears it because it outlives the fixture.
        WINREPAIRDB::BACKUPFOLDEROVERRIDE() = folder + "/backup";
        DIR_CURRENT_SET(windows_path(folder) + "\\");
        for (const char* alias : {"G_DIVISI", "G_MAUANG"}) {
            // The fields come from the program's own definition of the table, so the files have
            // the structure the program knows for that alias.
            auto def = INITDB_CREATE(alias);
            ASSERT_TRUE(def);
            DbfTable::create(folder + "/" + alias + ".DU2", INITDBFIELDSPECS(def->TABLESTRUCT()));
            auto t = DbfTable::open(folder + "/" + alias + ".DU2", {OpenMode::Exclusive, false});
            // IDs 1 to 3 are filled in. These three records are the true count that a repair has
            // to arrive at.
            for (uint32_t i = 1; i <= 3; ++i) {
                mainttest::Row r(*t);
                r.num("ID", i);
                t->appendRecord(r.data(), false);
            }
            // Written out here, and the table closes at the end of the loop pass, so the header
            // changed below is not overwritten by a later write from this handle.
            t->commit(true);
        }
        // G_DIVISI's header counts two records too many.
        std::fstream f(folder + "/G_DIVISI.DU2", std::ios::in | std::ios::out | std::ios::binary);
        // A DBF header keeps its record count at offset 4 as four bytes, lowest first, so 5, 0, 0,
        // 0 reads as 5 while three records follow.
        f.seekp(4);
        const char five[4] = {5, 0, 0, 0};
        f.write(five, 4);
    }
    void TearDown() override {
        CLOSECHECKHANDLE();
        WINREPAIRDB::BACKUPFOLDEROVERRIDE().clear();
        GuiTest::TearDown();
    }
    // Rows count from 1. A row that does not exist gives an empty string, so the comparison fails
    // instead of the test crashing.
    static std::string cell(LISTVIEW* list, int row, const char* column) {
        auto item = list->GETITEMATTRIBUTES(row);
        return item ? item->GETTEXT(column) : std::string();
    }
    // A failed assertion leaves only this helper; the test that called it goes on.
    static void shoot(WINDOW& w, const char* name) {
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        QPixmap shot = w.qwidget()->grab();
        ASSERT_FALSE(shot.isNull());
        ASSERT_TRUE(shot.save(dir.filePath(QString::fromLatin1(name)), "PNG"));
    }
    // Removes its folder when the fixture is destroyed, which is after TearDown.
    QTemporaryDir data;
    std::string folder;
};

TEST_F(WinRepairTest, ListsEveryTableRepairsTheDamagedOneAndKeepsItsFiles) {
    // Needed for the repair to be carried out; NoRepairWithoutExclusiveUse shows the refusal
    // without it.
    ASSERT_TRUE(CHECKEXCLUSIVEMODE(true));
    auto w = make_window<WINREPAIRDB>(nullptr, windows_path(folder) + "\\");
    // The answers are used in the order in which the boxes appear and must be queued beforehand,
    // since BUTTONREPAIR raises all three before it returns.
    rec.answer(mb::IDYES);  // repair
    rec.answer(mb::IDOK);   // the report
    rec.answer(mb::IDNO);   // only the missing indexes
    // The first function shows the window and stays in it, while the second works on it in the
    // meantime. The second has to end with ENDDIALOG, or SHOW would not return.
    run_modal([&] { w->SHOW(); },
              [&] {
                  ASSERT_EQ(w->ODCLIST->ITEMCOUNT(), 2);
                  EXPECT_EQ(cell(w->ODCLIST, 1, "TABLE"), "G_DIVISI.DU2");
                  EXPECT_EQ(cell(w->ODCLIST, 1, "STATUS"), "Damaged");
                  // The 5 is the count written into the header by SetUp, the 3 the records really
                  // stored.
                  EXPECT_NE(cell(w->ODCLIST, 1, "INFO").find("counts 5 records, the file holds 3"), std::string::npos);
                  EXPECT_EQ(cell(w->ODCLIST, 2, "STATUS"), "OK");
                  EXPECT_TRUE(w->OCCREPAIR->ISENABLE());
                  shoot(*w, "winrepairdb.png");
                  w->BUTTONREPAIR();
                  EXPECT_EQ(cell(w->ODCLIST, 1, "STATUS"), "Repaired");
                  // With the only damaged table repaired there is nothing left to repair, so the
                  // button goes off.
                  EXPECT_FALSE(w->OCCREPAIR->ISENABLE());
                  w->ENDDIALOG(0);
              });
    EXPECT_TRUE(w->ISREPAIRED());
    // Follows from the third answer, IDNO.
    EXPECT_FALSE(w->ISREBUILDALL());
    ASSERT_FALSE(w->RESULT().keptZip.empty());
    EXPECT_TRUE(fs::exists(w->RESULT().keptZip));
    EXPECT_EQ(fs::path(w->RESULT().keptZip).parent_path(), fs::path(folder + "/backup"));
    // Read again from the disk after the window has closed: the header now gives 3, so the count
    // was corrected to the records and not the records to the count.
    auto t = DbfTable::open(folder + "/G_DIVISI.DU2", {OpenMode::Shared, true});
    EXPECT_EQ(t->recordCount(), 3u);
}

// The folder line: a short folder whole; a long one shortened in its middle to the
// line's width, its start and its last folder still there, the tool tip holding it whole.
TEST_F(WinRepairTest, TheFolderLineFitsItsWidthAndTheToolTipHoldsTheWholeFolder) {
    std::string deep = folder;
    // Twelve levels, 2010 to 2021, of 29 characters each and a last one of 12 add 360 characters,
    // far more than the line can show.
    for (int i = 0; i < 12; ++i) deep += "/Arsip Pembukuan Tahunan " + std::to_string(2010 + i);
    deep += "/Tabel Akhir";
    ASSERT_TRUE(std::filesystem::create_directories(deep));
    for (const std::string& where : {folder, deep}) {
        SCOPED_TRACE(where);
        auto w = make_window<WINREPAIRDB>(nullptr, windows_path(where) + "\\");
        const std::string shown = shown_path(windows_path(where) + "\\");
        const std::string caption = w->ODCINFO->CAPTION();
        QWidget* label = w->ODCINFO->qwidget();
        // Measured in pixels with the label's own font, as the number of characters says nothing
        // about the width in a proportional font.
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(kvgui::qs(caption)), label->width());
        EXPECT_EQ(w->ODCINFO->TOOLTIPTEXT(), shown);
        // rfind from position 0 matches only at the start, so this checks that the fixed words in
        // front of the folder are kept whole.
        EXPECT_EQ(caption.rfind("Checking the tables in the folder: ", 0), 0u) << caption;
        if (where == folder) {
            EXPECT_NE(caption.find(shown), std::string::npos) << caption;
        } else {
            EXPECT_EQ(caption.find(shown), std::string::npos) << caption;
            // The first 8 characters and the last folder must both survive, so the cut lies
            // between them.
            EXPECT_NE(caption.find(shown.substr(0, 8)), std::string::npos) << caption;
            EXPECT_NE(caption.find("Tabel Akhir"), std::string::npos) << caption;
        }
        w->ENDDIALOG(0);
    }
}

TEST_F(WinRepairTest, NoRepairWithoutExclusiveUse) {
    // Asks for shared use, the state in which the window must refuse to repair.
    ASSERT_TRUE(CHECKEXCLUSIVEMODE(false));
    // Reading in a function of its own closes the stream before the window opens the same file.
    const std::string before = [&] {
        std::ifstream f(folder + "/G_DIVISI.DU2", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }();
    auto w = make_window<WINREPAIRDB>(nullptr, windows_path(folder) + "\\");
    run_modal([&] { w->SHOW(); },
              [&] {
                  w->BUTTONREPAIR();
                  w->ENDDIALOG(0);
              });
    // Exactly one box: the refusal comes before the repair question, for which no answer is
    // queued.
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_NE(rec.boxes[0].text.find("Exclusive Mode"), std::string::npos);
    EXPECT_FALSE(w->ISREPAIRED());
    std::ifstream f(folder + "/G_DIVISI.DU2", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), before);
    // The refusal also comes before any backup is made.
    EXPECT_TRUE(fs::is_empty(folder + "/backup"));
}


// Periksa and Perbaiki meeting a table another workstation holds past the bound (the
// engine's refusal, as the test seam makes it): one box saying the hold, the list,
// its summary and the buttons as they were, nothing repaired.
TEST_F(WinRepairTest, AHeldTableIsSaidOnceAndTheListStaysAsItWas) {
    ASSERT_TRUE(CHECKEXCLUSIVEMODE(true));
    {
        // G_MAUANG with its index: the check reads it under the index's lock.
        auto orders = DBINDEX().ORDERSOF("G_MAUANG");
        ASSERT_TRUE(orders);
        std::vector<CdxOrderSpec> specs;
        for (const auto& o : *orders) specs.push_back({o.ORDER(), o.KEY(), o.FORCOND(), o.DESCEND(), false});
        // Opened exclusively to build the index. The enclosing block closes it before the window
        // needs the table.
        auto t = DbfTable::open(folder + "/G_MAUANG.DU2", {OpenMode::Exclusive, false});
        CdxIndex::createFile(*t, folder + "/G_MAUANG.CDX", specs);
        // The index file alone is not enough; the table itself has to be marked as having one.
        t->setStructuralIndex(true);
    }
    const std::string damaged = [&] {
        std::ifstream f(folder + "/G_DIVISI.DU2", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }();
    auto w = make_window<WINREPAIRDB>(nullptr, windows_path(folder) + "\\");
    run_modal([&] { w->SHOW(); },
              [&] {
                  ASSERT_EQ(w->ODCLIST->ITEMCOUNT(), 2);
                  // Taken after the window's first check, which ran without a refusal, as the
                  // state both rounds must leave untouched.
                  const std::string summary = w->ODCRESULT->CAPTION();
                  for (const bool repair : {false, true}) {
                      SCOPED_TRACE(repair ? "Perbaiki" : "Periksa");
                      // The recorder keeps the boxes of the earlier round, so only those from this
                      // position on belong to the current one.
                      const size_t boxes = rec.boxes.size();
                      if (repair) rec.answer(mb::IDYES);  // "Perbaiki ?"
                      // Armed only now, so the refusal meets the button and not the opening of the
                      // window. It drops to 0 or below once a table operation has used it, which
                      // the check after the button relies on.
                      tableRefusalSeam = 1;
                      repair ? w->BUTTONREPAIR() : w->BUTTONCHECK();
                      EXPECT_LE(tableRefusalSeam.load(), 0) << "the tables were not reached";
                      // Put back to 0 so that an unused refusal cannot strike in the next round or
                      // in another test.
                      tableRefusalSeam = 0;
                      std::vector<std::string> errors;
                      // Only error boxes count, because the repair round also records its
                      // question.
                      for (size_t b = boxes; b < rec.boxes.size(); ++b)
                          if (rec.boxes[b].kind == kv::BoxKind::Error) errors.push_back(rec.boxes[b].text);
                      ASSERT_EQ(errors.size(), 1u);
                      // Without its first letter the text matches both "Another" and "another".
                      EXPECT_NE(errors[0].find("nother workstation"), std::string::npos) << errors[0];
                      ASSERT_EQ(w->ODCLIST->ITEMCOUNT(), 2);
                      EXPECT_EQ(cell(w->ODCLIST, 1, "STATUS"), "Damaged");
                      EXPECT_EQ(cell(w->ODCLIST, 2, "STATUS"), "OK");
                      EXPECT_EQ(w->ODCRESULT->CAPTION(), summary);
                      EXPECT_TRUE(w->OCCREPAIR->ISENABLE());
                  }
                  w->ENDDIALOG(0);
              });
    EXPECT_FALSE(w->ISREPAIRED());
    // The repair was confirmed before the refusal came, so the bytes show that nothing had been
    // written by then.
    std::ifstream f(folder + "/G_DIVISI.DU2", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), damaged);
}

}  // namespace
