// Column settings and the column configuration dialog: Save and Reset through a
// temporary registry (and a store that fails), the rows of the dialog, its settable
// and plain modes, OK, the row editor, and screenshots of the dialog and of a search
// dialog with results.
#include "kv_test_paths.h"
#include <QApplication>
#include <QDir>
#include <QPainter>

#include "browse_fixture.h"
#include "gui/browse/lvcolumnconfig.h"
#include "gui/browse/search.h"
#include "gui/button/presets.h"
#include "gui/edit/singlelineedit.h"
#include "gui/list/listview.h"
#include "gui/list/lvcolumnsettings.h"
#include "gui/window/window_ext.h"
#include "platform/runtime/text_case.h"
#include "util/kvreg.h"

namespace {

// The list whose columns the dialog configures. Built settable, it picks up saved settings while
// INIT runs, so a test sees stored changes by making a second window, not by looking at the first.
class WINSOURCE : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINSOURCE)
public:
    explicit WINSOURCE(bool settable) : _DIALOGWINDOW(nullptr, "WinSource", false), settable_(settable) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        lv = new _LISTVIEW(this, 100, QRect(5, 5, 400, 200));
        // Together with the window class this name forms the settings key, WINSOURCE\LISTVIEW1,
        // which the tests look for. Changing either one orphans stored settings.
        lv->NAMESYM("LISTVIEW1");
        if (settable_) lv->SETABLECOLUMN(true);
        lv->NEWLVCOLUMN("KODE", "Kode", 8, 1);
        lv->NEWLVCOLUMN("NAMA", "Nama", 20, 1);
        // The caption is left empty on purpose of the row test: the dialog then has to show a name
        // made from the column name, "Gender".
        lv->NEWLVCOLUMN("GENDER", "", 6, 1);
        lv->NEWLVCOLUMN("CATATAN", "Catatan", 12, 1);
        // Called once the four data columns exist, as the saved widths and order refer to them by
        // name. The helper columns come after it.
        if (settable_) lv->LVSETABLECOLUMNSHOW();
        lv->ADDLVRECNOCOLUMN();
        lv->ADDLVCOLORCOLUMN();
    }
    // Names in the list's present column order, which is what Save and reopening change.
    std::vector<std::string> order() const {
        std::vector<std::string> out;
        for (const auto& c : lv->columns()) out.push_back(c.name);
        return out;
    }
    _LISTVIEW* lv = nullptr;

private:
    bool settable_;
};

class ColumnConfig : public BrowseTest {
protected:
    // The dialog works on src and its list, so src must outlive it. The tests create src first,
    // and locals are destroyed in reverse order.
    std::unique_ptr<LVCOLUMNCONFIGURATION> open_config(WINSOURCE& src) {
        return make_window<LVCOLUMNCONFIGURATION>(&src, src.lv);
    }
    std::vector<std::string> row_names(LVCOLUMNCONFIGURATION& cfg) {
        std::vector<std::string> out;
        for (int r = 1; r <= cfg.LVCOLUMN()->ITEMCOUNT(); ++r)
            out.push_back(cfg.LVCOLUMN()->GETITEMATTRIBUTES(r)->GETVALUE("LVCOLUMN").text());
        return out;
    }
};

TEST_F(ColumnConfig, SaveAndResetWriteTheTwoSubkeys) {
    const std::string key = "WINSOURCE\\LISTVIEW1";
    std::string failed;
    // Each entry is a name, a width and a hidden flag. KODE keeps its 80, NAMA is stored as 0
    // because it is hidden and its 150 is lost, and BIG keeps only the low 16 bits: 70000 becomes
    // 4464.
    ASSERT_TRUE(lv_settings_save(key, {{"KODE", 80, false}, {"NAMA", 150, true}, {"BIG", 70000, false}},
                                 lv_registry_store(), &failed));
    EXPECT_EQ(KVREGGETDWORD(key + "\\LVColumn", "KODE"), 80u);
    EXPECT_EQ(KVREGGETDWORD(key + "\\LVColumn", "NAMA"), 0u);
    EXPECT_EQ(KVREGGETDWORD(key + "\\LVColumn", "BIG"), 70000u & 0xFFFF);
    // Positions count from 1 in the order of the entries given, and a hidden column takes a place
    // too: BIG comes third after the hidden NAMA.
    EXPECT_EQ(KVREGGETDWORD(key + "\\LVColumnPosition", "KODE"), 1u);
    EXPECT_EQ(KVREGGETDWORD(key + "\\LVColumnPosition", "BIG"), 3u);
    ASSERT_TRUE(lv_settings_reset(key, lv_registry_store(), &failed));
    // The value is ignored because 0 is also what a hidden column stores. Only KVREGSUCCESS tells
    // a missing value from a stored 0, and it speaks for the read just made.
    KVREGGETDWORD(key + "\\LVColumn", "KODE");
    EXPECT_FALSE(KVREGSUCCESS());
    // Resetting what is not stored is no failure.
    EXPECT_TRUE(lv_settings_reset(key, lv_registry_store(), &failed));
}

TEST_F(ColumnConfig, AFailingWriteIsReportedWithoutTheDoneBox) {
    make_kode({});
    auto src = make_window<WINSOURCE>(true);
    auto cfg = open_config(*src);
    // A copy of the working store with one function replaced, so everything else behaves as usual.
    LvSettingsStore broken = lv_registry_store();
    broken.write_dword = [](const std::string& key, const std::string&, uint32_t) {
        // Widths go to a key ending in LVColumn and succeed; positions go to LVColumnPosition and
        // fail. Save thus gets halfway, and the error has to name the second key.
        return key.find("Position") == std::string::npos;
    };
    cfg->store = broken;
    cfg->BUTTONSIMPAN();
    // Exactly one box: the error appears once although several columns have a position, and the
    // done message does not follow it.
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].kind, kv::BoxKind::Error);
    EXPECT_NE(rec.boxes[0].text.find("WINSOURCE\\LISTVIEW1\\LVColumnPosition"), std::string::npos);
    rec.clear();
    broken.delete_key = [](const std::string&) { return false; };
    cfg->store = broken;
    cfg->BUTTONRESET();
    ASSERT_EQ(rec.boxes.size(), 1u);
    // This text fits both subkeys, since LVColumnPosition begins the same way, so the check does
    // not depend on which one is removed first.
    EXPECT_NE(rec.boxes[0].text.find("\\LVColumn"), std::string::npos);
    rec.clear();
    // With the working store back, the same dialog saves normally, so an earlier failure leaves
    // nothing behind that blocks it.
    cfg->store = lv_registry_store();
    cfg->BUTTONSIMPAN();
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].caption, "Configuration");
    EXPECT_EQ(rec.boxes[0].text, "All of these setting are effected after you reopen this window !");
}

TEST_F(ColumnConfig, RowsShowEveryColumnWithItsStateAndNames) {
    make_kode({});
    auto src = make_window<WINSOURCE>(false);
    src->lv->WIDTHPIXEL("CATATAN", 0);
    // Columns hidden this way still get a row in the dialog, but a disabled one, unlike a column
    // of width 0, which is merely checked.
    src->lv->ACOLUMNHIDE.push_back("NAMA");
    auto cfg = open_config(*src);
    // The helper columns for record number and colours are listed as well, in list order.
    EXPECT_EQ(row_names(*cfg), (std::vector<std::string>{"Kode", "Nama", "Gender", "Catatan", "#Recno",
                                                         "#LVITEMTEXTCOLOR", "#LVITEMBKCOLOR"}));
    EXPECT_TRUE(cfg->LVCOLUMN()->ISCHECKED(4));  // width 0: hidden
    // A check mark means hidden, so the visible Kode is unchecked.
    EXPECT_FALSE(cfg->LVCOLUMN()->ISCHECKED(1));
    EXPECT_TRUE(cfg->LVCOLUMN()->GETITEMATTRIBUTES(2)->DISABLED);
    EXPECT_TRUE(cfg->LVCOLUMN()->DISABLECOLUMNCONFIG());
    // not settable: no Save, no Reset, no moving
    EXPECT_FALSE(cfg->OBUTTONSIMPAN->ISVISIBLE());
    EXPECT_FALSE(cfg->OBUTTONRESET->ISVISIBLE());
    cfg->LVCOLUMN()->SELECTITEM(1);
    // The button states are refreshed by a direct call after the selection, so the checks below do
    // not depend on an event being delivered.
    cfg->CHECKLVSTATE(cfg->LVCOLUMN()->CONTROLID());
    EXPECT_FALSE(cfg->OBUTTONUP->ISENABLE());
    EXPECT_TRUE(cfg->OBUTTONEDIT->ISENABLE());
    // The handler is called directly, past its button, so it must itself refuse to move rows in a
    // list that is not settable.
    cfg->BUTTONDOWN();
    EXPECT_EQ(row_names(*cfg)[0], "Kode");
    // Edit on a disabled row does nothing (no editor opens).
    cfg->LVCOLUMN()->DISABLEITEMFOCUS(true);
    cfg->LVCOLUMN()->DESELECTALL();
    cfg->LVCOLUMN()->SELECTITEM(2);
    // Without this the test could pass for the wrong reason: the editor would also stay shut if no
    // row were selected.
    ASSERT_EQ(cfg->LVCOLUMN()->FIRSTSELECTED(), 2);
    cfg->BUTTONKOREKSI();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ColumnConfig, OkAppliesWidthsButNotTheOrder) {
    make_kode({});
    auto src = make_window<WINSOURCE>(true);
    // Taken before the dialog opens, as the reference for the order at the end.
    const auto before = src->order();
    auto cfg = open_config(*src);
    EXPECT_TRUE(cfg->OBUTTONSIMPAN->ISVISIBLE());
    // check Kode (hide it), give Nama 123 pixels, move Catatan up
    cfg->LVCOLUMN()->set_check_state(1, 2);
    // The row is changed through a copy that is written back whole, so its other attributes
    // survive.
    LISTVIEWITEM nama = *cfg->LVCOLUMN()->GETITEMATTRIBUTES(2);
    nama.SETVALUE("LVCOLUMNWIDTH", Value(123.0));
    cfg->LVCOLUMN()->SETITEMATTRIBUTES(nama);
    cfg->LVCOLUMN()->SELECTITEM(4);
    cfg->CHECKLVSTATE(cfg->LVCOLUMN()->CONTROLID());
    EXPECT_TRUE(cfg->OBUTTONUP->ISENABLE());
    cfg->BUTTONUP();
    // Index 2 is the third row: Catatan moved from row 4 to row 3.
    EXPECT_EQ(row_names(*cfg)[2], "Catatan");
    // an unchecked row whose width is 0 stays hidden: the user must give a width
    cfg->BUTTONOK();
    EXPECT_TRUE(cfg->ENDDIALOG());
    EXPECT_EQ(src->lv->WIDTHPIXEL("KODE"), 0);
    EXPECT_EQ(src->lv->WIDTHPIXEL("NAMA"), 123);
    // OK carries widths and hiding over to the open list at once, but the move of Catatan is
    // dropped. Order takes effect only through Save and a new window.
    EXPECT_EQ(src->order(), before);
}

TEST_F(ColumnConfig, SaveThenReopeningAppliesTheOrder) {
    make_kode({});
    {
        auto src = make_window<WINSOURCE>(true);
        auto cfg = open_config(*src);
        cfg->LVCOLUMN()->SELECTITEM(4);  // Catatan to the top
        // Three steps take Catatan from row 4 over 3 and 2 to 1. This works only because the
        // selection moves along with the row, and it pushes Kode down to row 2.
        for (int i = 0; i < 3; ++i) cfg->BUTTONUP();
        cfg->LVCOLUMN()->set_check_state(2, 2);  // Kode (now row 2) hidden
        cfg->BUTTONSIMPAN();
        EXPECT_EQ(src->order()[0], "KODE");  // the open list does not change
    }
    // The first window and its dialog are gone by now, so what appears here can only come from the
    // store.
    auto again = make_window<WINSOURCE>(true);
    EXPECT_EQ(again->order()[0], "CATATAN");
    EXPECT_EQ(again->order()[1], "KODE");
    EXPECT_EQ(again->lv->WIDTHPIXEL("KODE"), 0);
    {
        auto cfg = open_config(*again);
        // Reset removes the stored settings; a further window is needed to see the defaults again.
        cfg->BUTTONRESET();
    }
    auto reset = make_window<WINSOURCE>(true);
    EXPECT_EQ(reset->order()[0], "KODE");
    // The default width depends on how the list converts its column size, so the test asks only
    // that the column is visible again.
    EXPECT_GT(reset->lv->WIDTHPIXEL("KODE"), 0);
}

TEST_F(ColumnConfig, TheRowEditorRefusesAWidthBeyondItsRangeAndWritesTheWidth) {
    make_kode({});
    auto src = make_window<WINSOURCE>(true);
    auto cfg = open_config(*src);
    cfg->LVCOLUMN()->SELECTITEM(1);
    // The first function opens the editor and does not return until it closes, so the checks are
    // handed over as a second function that runs while it is open.
    run_modal([&] { cfg->BUTTONKOREKSI(); },
              [&] {
                  auto* ex = dynamic_cast<LVCOLUMNCONFIGURATIONEX*>(WINDOW::from_widget(QApplication::activeModalWidget()));
                  ASSERT_NE(ex, nullptr);
                  EXPECT_EQ(ex->COLUMNNO->CAPTION(), "Column no. 1");
                  EXPECT_EQ(ex->COLUMN->VALUE().text(), "Kode");
                  // Row 1 has nothing before it, so the way back opens only after the step to row
                  // 2.
                  EXPECT_FALSE(ex->OPBGOPREVIOUS->ISENABLE());
                  // From here the editor works on row 2, which is why the width is looked up there
                  // at the end and not in row 1, where it was opened.
                  ex->PBGONEXT();
                  EXPECT_EQ(ex->COLUMNNO->CAPTION(), "Column no. 2");
                  EXPECT_TRUE(ex->OPBGOPREVIOUS->ISENABLE());
                  // A width typed beyond the range is refused with the range named.
                  ex->WIDTH->VALUE(sle::SleValue(140));
                  ex->WIDTH->qwidget()->setFocus(Qt::OtherFocusReason);
                  // The box counted below must come from the typing alone.
                  rec.clear();
                  QTest::keyClicks(ex->WIDTH->qwidget(), QStringLiteral("70000"));
                  // The refused input leaves the earlier 140 in place instead of cutting the
                  // number down to the limit.
                  EXPECT_EQ(ex->WIDTH->VALUE().number().to_double(), 140);
                  ASSERT_EQ(rec.boxes.size(), 1u);
                  // Only the first digits of the limit are looked for, so a thousands separator in
                  // the message does no harm.
                  EXPECT_NE(rec.boxes[0].text.find("65"), std::string::npos) << rec.boxes[0].text;
                  ex->BUTTONMASUKLIST();
              });
    EXPECT_EQ(cfg->LVCOLUMN()->GETITEMATTRIBUTES(2)->GETVALUE("LVCOLUMNWIDTH").number(), 140);
}

TEST_F(ColumnConfig, ScreenshotOfTheColumnConfigurationGoesToAPngFile) {
    make_kode({});
    auto src = make_window<WINSOURCE>(true);
    // Gives the picture one hidden column, so that it shows a checked row beside unchecked ones.
    src->lv->WIDTHPIXEL("GENDER", 0);
    auto cfg = open_config(*src);
    cfg->LVCOLUMN()->SELECTITEM(2);
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    // Making the path "." creates the directory itself, with its parents, and succeeds if it
    // already exists.
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    const QString file = dir.filePath(QStringLiteral("lv_column_configuration.png"));
    QPixmap shot = cfg->qwidget()->grab();
    ASSERT_TRUE(shot.save(file, "PNG"));
    // Reading the file back proves that a valid image of the right size was written; its content
    // is not compared.
    EXPECT_EQ(QImage(file).size(), shot.size());
}

// A minimal host that gives the pick list a real edit field to stand under.
class WINHOST : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINHOST)
public:
    WINHOST() : _DIALOGWINDOW(nullptr, "WinHost", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        CAPTION("Jurnal");
        SIZE(dlu(0, 0, 260, 60).size());
        new FIXEDTEXT(this, 100, dlu(4, 6, 40, 12), "Perkiraan :");
        edit = new _SINGLELINEEDIT(this, 101, dlu(46, 4, 80, 12));
    }
    _SINGLELINEEDIT* edit = nullptr;
};

// The result list a search edit opens under itself.
class WINCARIKODE : public _DWBROWSERSEARCHPILIH {
    KV_WINDOW_CLASS(WINCARIKODE)
public:
    explicit WINCARIKODE(CONTROL* edit) : _DWBROWSERSEARCHPILIH(edit, "WinCariKode") {}
    void INIT() override {
        // Set before the base INIT runs, so that the base already sees it there.
        LWINCARI = true;
        _DWBROWSERSEARCHPILIH::INIT();
        SIZE(dlu(0, 0, 200, 90).size());
        lv = new _LISTVIEW(this, 100, dlu(0, 0, 200, 90));
        lv->NAMESYM("LVDATA");
        lv->FULLROWSELECT(true);
        lv->NEWLVCOLUMN("KODE", "Kode", 8, 1);
        lv->NEWLVCOLUMN("NAMA", "Nama", 20, 1);
        lv->ADDLVRECNOCOLUMN();
    }
    void POSTINIT() override {
        // The alias, the list and the flags must all be in place before the base POSTINIT, which
        // is called last.
        CACTALIAS = "G_KODE";
        ODATALISTVIEW = lv;
        LMODEPILIH = true;
        LDISABLETAMBAH = LDISABLEKOREKSI = LDISABLEHAPUS = true;
        _DWBROWSERSEARCHPILIH::POSTINIT();
    }
    // Turns the current record into one row, so the caller must have positioned the area first.
    // Text fields are padded to their length, hence the trimming. Reading them as strings throws
    // if a field has another type.
    bool GETDATA(bool) override {
        LISTVIEWITEM it;
        it.SETVALUE("KODE", Value(rt::rtrim(std::get<std::string>(CURRENTAREA()->fieldGet("KODE")))));
        it.SETVALUE("NAMA", Value(rt::rtrim(std::get<std::string>(CURRENTAREA()->fieldGet("NAMA")))));
        it.SETVALUE("RECNO", Value(double(CURRENTAREA()->recno())));
        lv->ADDITEM(it);
        return true;
    }
    // Only names the alias and the field to search; the value and the run number pass through
    // unchanged to DATASEARCH1.
    void DATASEARCHEX(int, const Value& value, uint16_t run) override { DATASEARCH1("G_KODE", "KODE", value, run); }
    _LISTVIEW* lv = nullptr;
};

TEST_F(ColumnConfig, ScreenshotOfASearchPickListUnderItsEditGoesToAPngFile) {
    // Four of the five codes begin with "1". The search for "1" must therefore list 4 rows and
    // leave out 2100.
    make_kode({{"1100", "Kas"}, {"1110", "Kas Kecil"}, {"1200", "Bank BCA"}, {"1210", "Bank Mandiri"},
               {"2100", "Hutang Dagang"}});
    auto host = make_window<WINHOST>();
    host->SHOW();
    host->edit->VALUE(sle::SleValue(std::string("1")));
    auto pick = make_window<WINCARIKODE>(host->edit);
    pick->SHOW();
    pick->DATASEARCH(8, Value(std::string("1")));
    EXPECT_EQ(pick->lv->ITEMCOUNT(), 4);
    EXPECT_FALSE(pick->LSEARCHDESC);
    // The pick list stands below its edit field.
    const QPoint editBottom = host->edit->qwidget()->mapToGlobal(QPoint(0, host->edit->qwidget()->height()));
    // One pixel of tolerance for the edge where the two windows meet.
    EXPECT_GE(pick->qwidget()->geometry().top(), editBottom.y() - 1);
    // One picture of both: the host and, below its edit, the pick list.
    const QRect hostRect = host->qwidget()->geometry();
    const QRect pickRect = pick->qwidget()->geometry();
    const QRect all = hostRect.united(pickRect);
    QPixmap canvas(all.size());
    // A new pixmap has undefined content, and the two windows need not cover the whole united
    // rectangle.
    canvas.fill(Qt::darkGray);
    {
        // The inner block ends the painter before the canvas is saved.
        QPainter p(&canvas);
        // Screen positions become canvas positions by subtracting the corner of the united
        // rectangle. With the host at (100, 100) and the list at (120, 150), the host is drawn at
        // (0, 0) and the list at (20, 50).
        p.drawPixmap(hostRect.topLeft() - all.topLeft(), host->qwidget()->grab());
        p.drawPixmap(pickRect.topLeft() - all.topLeft(), pick->qwidget()->grab());
    }
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    ASSERT_TRUE(canvas.save(dir.filePath(QStringLiteral("browse_search_picklist.png")), "PNG"));
}

}  // namespace
