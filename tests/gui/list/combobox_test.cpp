// The program's combo box and list box on a dialog, offscreen.

#include "kv_test_paths.h"
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>

#include "gui/list/combobox.h"
#include "gui/window/dialogwindow.h"
#include "util/kvreg.h"
#include "window/gui_fixture.h"

namespace {

// Drives the combo box and the list box on a small dialog and checks values, stored defaults,
// read-only behaviour and the notices their owner gets. The dialog creates its controls in INIT
// and counts list-changed messages in DISPATCH and user picks in LISTBOXSELECT, passing both on to
// the base class. Each test makes its own window, fills controls with month rows and reads the
// outcome from the control, its Qt widget, the registry or the counters. Tests that click or type
// show and activate the window first, and settle before reading what arrives later.
class WINLISTTEST : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINLISTTEST)
public:
    WINLISTTEST() : _DIALOGWINDOW(nullptr, "WinListTest", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(340, 230));
        CAPTION("Lists");
        plain = new _COMBOBOX(this, 101, QRect(10, 10, 300, 24), "CBPLAIN");
        editable = new _COMBOBOX(this, 102, QRect(10, 44, 300, 24), "CBEDIT", true);
        readonly = new _COMBOBOX(this, 103, QRect(10, 78, 300, 24), "CBREAD");
        list = new _LISTBOX(this, 104, QRect(10, 112, 300, 100), "LBLIST");
    }
    intptr_t DISPATCH(Event& e) override {
        if (e.message == _LISTBOX::PM_LISTCHANGED) ++listchanged;
        return _DIALOGWINDOW::DISPATCH(e);
    }
    intptr_t LISTBOXSELECT(ControlEvent& e) override {
        ++picks;
        return _DIALOGWINDOW::LISTBOXSELECT(e);
    }
    int picks = 0;
    _COMBOBOX *plain = nullptr, *editable = nullptr, *readonly = nullptr;
    _LISTBOX* list = nullptr;
    int listchanged = 0;
};

// The values skip 4, so Mei has value 5 but stands on the fourth row. That gap lets a test tell a
// value from a row number.
ListRows months() {
    return {{"Januari", Value(1)}, {"Februari", Value(2)}, {"Maret", Value(3)}, {"Mei", Value(5)}};
}

}  // namespace

TEST_F(GuiTest, ComboValueAndStoredDefaultOnReopen) {
    {
        // The inner block destroys this window before the next one is made, so the 3 found on
        // reopening can only come from the registry.
        auto dlg = make_window<WINLISTTEST>();
        dlg->plain->FILLUSING(months());
        dlg->plain->VALUE(Value(3));
        EXPECT_EQ(dlg->plain->combo()->currentText(), "Maret");
        dlg->plain->COMBOBOXMENUEVENT(8001);
        EXPECT_EQ(KVREGGETINT("WINLISTTEST\\CBPLAIN", "Value"), 3);
    }
    auto again = make_window<WINLISTTEST>();
    ValueList::FillArgs a;
    a.init_value = true;
    again->plain->FILLUSING(months(), a);
    EXPECT_EQ(again->plain->VALUE(), Value(3));
    again->plain->COMBOBOXMENUEVENT(8002);
    EXPECT_EQ(KVREGGETINT("WINLISTTEST\\CBPLAIN", "Value"), -1);
}

TEST_F(GuiTest, ReadOnlyComboTakesFocusOnly) {
    auto dlg = make_window<WINLISTTEST>();
    dlg->readonly->FILLUSING(months());
    dlg->readonly->VALUE(Value(2));
    ASSERT_TRUE(dlg->readonly->HASSTYLE(ws::TABSTOP));
    dlg->readonly->READONLY(true);
    EXPECT_FALSE(dlg->readonly->HASSTYLE(ws::TABSTOP));
    dlg->SHOW();
    activate(dlg->qwidget());
    // Focus starts on another combo, so finding it on the read-only one afterwards proves the
    // click moved it.
    dlg->plain->SETFOCUS();
    QTest::mouseClick(dlg->readonly->combo(), Qt::LeftButton);
    // Down would step from Februari to Maret in a combo that takes keys; here the value has to
    // stay 2.
    QTest::keyClick(dlg->readonly->combo(), Qt::Key_Down);
    settle();
    EXPECT_TRUE(dlg->readonly->HASFOCUS());
    EXPECT_EQ(dlg->readonly->VALUE(), Value(2));
    dlg->readonly->VALUE(Value(5));  // the program still sets it
    EXPECT_EQ(dlg->readonly->combo()->currentText(), "Mei");
    dlg->readonly->READONLY(false);
    EXPECT_TRUE(dlg->readonly->HASSTYLE(ws::TABSTOP));
}

TEST_F(GuiTest, ListBoxTellsItsOwner) {
    auto dlg = make_window<WINLISTTEST>();
    dlg->list->FILLUSING(months());
    settle();
    // Taken after settling, so the notice posted by the refill is already counted and cannot blur
    // the exact +1 below.
    const int after_fill = dlg->listchanged;
    EXPECT_GE(after_fill, 1) << "posted after the refill";
    dlg->list->VALUE(Value(5));
    EXPECT_EQ(dlg->listchanged, after_fill + 1) << "sent once per assignment";
    // Qt counts rows from 0, so value 5 on the fourth row is row 3. SELECTITEMNO counts from 1:
    // item 2 is Februari, value 2.
    EXPECT_EQ(dlg->list->list()->currentRow(), 3);
    EXPECT_TRUE(dlg->list->SELECTITEMNO(2));
    EXPECT_EQ(dlg->list->VALUE(), Value(2));
    EXPECT_TRUE(dlg->list->DELETEITEMBYVALUE(Value(2)));
    const int before_post = dlg->listchanged;
    settle();
    EXPECT_GT(dlg->listchanged, before_post) << "the content notice arrives after the deletion";
    EXPECT_EQ(dlg->list->list()->count(), 3);
}

TEST_F(GuiTest, EditableComboLeavingTheEditPart) {
    auto dlg = make_window<WINLISTTEST>();
    ValueList::FillArgs none;
    dlg->editable->FILLUSING({{"Februari", Value(2)}, {"Maret", Value(3)}, {"Mei", Value(5)}}, none);
    dlg->editable->VALUE(Value(2));
    dlg->SHOW();
    activate(dlg->qwidget());
    QLineEdit* e = dlg->editable->combo()->lineEdit();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->property("kvComboEdit").toInt(), 0x9015);

    dlg->editable->SETFOCUS();
    e->selectAll();
    // "ma" begins Maret but not Mei, and its case differs from the row's: the match is on the
    // beginning of the text and ignores case.
    QTest::keyClicks(e, "ma");
    dlg->plain->SETFOCUS();
    settle();
    EXPECT_EQ(dlg->editable->VALUE(), Value(3));
    EXPECT_EQ(e->text(), "Maret");
    EXPECT_EQ(dlg->picks, 1) << "reported as the user's pick";

    dlg->editable->SETFOCUS();
    e->selectAll();
    QTest::keyClicks(e, "xyz");
    dlg->plain->SETFOCUS();
    settle();
    EXPECT_EQ(dlg->editable->VALUE(), Value(3));
    EXPECT_EQ(e->text(), "Maret") << "text that begins no row gives way to the row's text";
    EXPECT_EQ(dlg->picks, 1);
}

TEST_F(GuiTest, CtrlShiftF8StoresTheDefault) {
    auto dlg = make_window<WINLISTTEST>();
    dlg->plain->FILLUSING(months());
    dlg->plain->VALUE(Value(5));
    dlg->SHOW();
    activate(dlg->qwidget());
    dlg->plain->SETFOCUS();
    QTest::keyClick(dlg->plain->combo(), Qt::Key_F8, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(KVREGGETINT("WINLISTTEST\\CBPLAIN", "Value"), 5);
    // Stops the test here when no box was recorded, as back() on an empty container is undefined.
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_EQ(rec.boxes.back().caption, "ComboBox");
}

TEST_F(GuiTest, ScreenshotOfTheListControls) {
    auto dlg = make_window<WINLISTTEST>();
    dlg->plain->FILLUSING(months());
    dlg->plain->VALUE(Value(1));
    dlg->editable->FILLUSING(months());
    dlg->editable->VALUE(Value(3));
    dlg->readonly->FILLUSING(months());
    dlg->readonly->VALUE(Value(5));
    dlg->readonly->READONLY(true);
    dlg->list->FILLUSING(months());
    dlg->list->VALUE(Value(2));
    dlg->SHOW();
    activate(dlg->qwidget());
    settle();
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    // mkpath also succeeds when the folder exists, so the test can be repeated; save does not
    // create a missing folder.
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    QPixmap shot = dlg->qwidget()->grab();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(dir.filePath(QStringLiteral("list_controls.png")), "PNG"));
}
