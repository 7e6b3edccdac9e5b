// Record rows: the walk behind LVSHOWALLDATA with its caption and bar, by key,
// cancelled and closed; the user list's lock column with a second process; the
// entry and processing dialog bases.
#include <QTimer>

#include "../../db/access/child_process.h"
#include "browse_fixture.h"
#include "db/access/seek.h"
#include "gui/browse/browse.h"
#include "gui/browse/editbases.h"
#include "platform/gui/edits.h"
#include "util/msgbox_recorder.h"
#include "gui/button/presets.h"
#include "gui/list/listview.h"
#include "platform/runtime/text_case.h"

namespace {

// Drives the browser, entry and process window bases from inside small derived windows and checks
// what the windows hold afterwards. The derived browsers build their controls in INIT and hand
// alias and list to the base in POSTINIT, before the base's own POSTINIT runs. During a fill the
// walk calls GETDATA with one record current; GETDATA turns that record into a list row. In the
// record-row tests a hook then runs inside the walk, which is how a test cancels, closes or
// disturbs it midway.
class WINROWS : public _DWBROWSER {
    KV_WINDOW_CLASS(WINROWS)
public:
    WINROWS() : _DWBROWSER(nullptr, "WinRows", false) {}
    void INIT() override {
        _DWBROWSER::INIT();
        lv = new _LISTVIEW(this, 100, QRect(5, 5, 300, 200));
        lv->NAMESYM("LVDATA");
        lv->ADDLVRECNOCOLUMN();
        lv->NEWLVCOLUMN("KODE", "Kode", 10, 1);
        caption = new FIXEDTEXT(this, 101, QRect(5, 210, 300, 20));
        bar = new PROGRESSBAR(this, 102, QRect(5, 235, 300, 20));
    }
    void POSTINIT() override {
        CACTALIAS = "G_KODE";
        ODATALISTVIEW = lv;
        _DWBROWSER::POSTINIT();
    }
    bool GETDATA(bool) override {
        LISTVIEWITEM it;
        it.SETVALUE("RECNO", Value(double(CURRENTAREA()->recno())));
        it.SETVALUE("KODE", Value(rt::rtrim(std::get<std::string>(CURRENTAREA()->fieldGet("KODE")))));
        lv->ADDITEM(it);
        // Keeps the caption as it stood while this row was added, so the first entry belongs to
        // the first record and the last to the final one.
        captions.push_back(caption->CAPTION());
        // Runs after ADDITEM, so a hook that tests ITEMCOUNT() already counts the current row.
        if (on_getdata) on_getdata();
        return true;
    }
    _LISTVIEW* lv = nullptr;
    FIXEDTEXT* caption = nullptr;
    PROGRESSBAR* bar = nullptr;
    std::vector<std::string> captions;
    std::function<void()> on_getdata;
};

class Rows : public BrowseTest {
protected:
    void open(int n) {
        std::vector<KodeRow> rows;
        // Codes repeat every seven rows: with n = 20 the first row gets K6 (20 % 7) and the last
        // K1, so a key can match several records and KODE order differs from the order of
        // creation.
        for (int i = n; i >= 1; --i) rows.push_back({"K" + std::to_string(i % 7), ""});
        make_kode(rows);
        w = make_window<WINROWS>();
        w->SHOW();
    }
    void TearDown() override {
        // The window goes before the base fixture takes down whatever it set up for it.
        w.reset();
        BrowseTest::TearDown();
    }
    std::unique_ptr<WINROWS> w;
};

TEST(RowsText, ProgressCaptionGroupsThousands) {
    rt::SettingsScope scope;
    rt::apply_shell_defaults();
    EXPECT_EQ(PROSESNO_TEXT(12, 1340), "Proses no. : 12 / 1.340");
    EXPECT_EQ(PROSESNO_TEXT(1234567, 1234567), "Proses no. : 1.234.567 / 1.234.567");
    // The separator is looked up at each call, so the change shows at once; 999 has too few digits
    // to need one.
    rt::set_thousand_sep(',');
    EXPECT_EQ(PROSESNO_TEXT(999, 1000), "Proses no. : 999 / 1,000");
}

TEST_F(Rows, AWholeOrderWithCaptionAndBar) {
    open(1340);
    w->LVSHOWALLDATA("ID", w->caption, w->bar);
    EXPECT_EQ(w->lv->ITEMCOUNT(), 1340);
    EXPECT_EQ(w->captions.front(), "Proses no. : 1 / 1.340");
    EXPECT_EQ(w->captions.back(), "Proses no. : 1.340 / 1.340");
    EXPECT_EQ(w->bar->POSITION(), 100);
    // record numbers in ID order: ID 1 is record 1
    EXPECT_EQ(w->lv->GETITEMATTRIBUTES(1)->GETVALUE("RECNO").number(), 1);
}

TEST_F(Rows, ByKeyWithTheFullTotal) {
    open(20);
    w->LVSHOWALLDATA("KODE", w->caption, nullptr, FieldValue(std::string("K3")));
    // K3 is i % 7 == 3: i = 3, 10, 17
    EXPECT_EQ(w->lv->ITEMCOUNT(), 3);
    // The running number counts matches, but the total is that of the whole table: 3 / 20, not 3 /
    // 3.
    EXPECT_EQ(w->captions.back(), "Proses no. : 3 / 20");
    // a key that is not there: no row
    w->captions.clear();
    w->LVSHOWALLDATA("KODE", w->caption, w->bar, FieldValue(std::string("K9")));
    // The fill before left three rows, so zero also proves that a fill empties the list first,
    // even when its key finds nothing.
    EXPECT_EQ(w->lv->ITEMCOUNT(), 0);
    EXPECT_EQ(w->bar->POSITION(), 100);
}

TEST_F(Rows, CancelKeepsTheBarAndCloseStopsBeforeTheNextRow) {
    open(50);
    w->on_getdata = [&] {
        // The walk sees the flag once the tenth GETDATA has returned, so the tenth row stays and
        // the eleventh is not added.
        if (w->lv->ITEMCOUNT() == 10) w->LCONTINUEPROCESS = false;
    };
    w->LVSHOWALLDATA("ID", nullptr, w->bar);
    EXPECT_EQ(w->lv->ITEMCOUNT(), 10);
    // The bar is a percentage: 10 of 50 records is 20. A cancelled fill does not push it on to
    // 100, whereas a finished one does, even without a match.
    EXPECT_EQ(w->bar->POSITION(), 20);
    // Set again by hand, so that a false left over from the cancel cannot be what ends the second
    // fill.
    w->LCONTINUEPROCESS = true;
    w->on_getdata = [&] {
        // The close is only posted here. It runs when the walk next lets events through, after the
        // fifth GETDATA has returned and before a sixth row.
        if (w->lv->ITEMCOUNT() == 5) QTimer::singleShot(0, [&] { w->ENDDIALOG(0); });
    };
    w->LVSHOWALLDATA("ID", nullptr, w->bar);
    EXPECT_EQ(w->lv ? w->lv->ITEMCOUNT() : -1, 5);
    EXPECT_LT(w->bar->POSITION(), 100);
}

TEST_F(Rows, AHandlerMovingTheWorkAreaCannotDerailTheFill) {
    open(30);
    w->on_getdata = [&] {
        // an entry handler goes elsewhere in another order
        ALIASSELECT sel("G_KODE");
        VOSETORDER("KODE");
        VOGOTOP();
    };
    w->LVSHOWALLDATA("ID");
    ASSERT_EQ(w->lv->ITEMCOUNT(), 30);
    // Row r must hold record r: a record skipped or repeated because of the handler's VOGOTOP
    // would break the match.
    for (int r = 1; r <= 30; ++r) EXPECT_EQ(w->lv->GETITEMATTRIBUTES(r)->GETVALUE("RECNO").number(), r);
    EXPECT_EQ(VOORDERNAME(), "ID");
}

// ---------------------------------------------------------------- the user list's lock column

class WINUSERLIST : public _DWBROWSER {
    KV_WINDOW_CLASS(WINUSERLIST)
public:
    WINUSERLIST() : _DWBROWSER(nullptr, "WinUserList", false) {}
    void INIT() override {
        _DWBROWSER::INIT();
        lv = new _LISTVIEW(this, 100, QRect(5, 5, 300, 200));
        lv->NAMESYM("LISTVIEW1");
        lv->NEWLVCOLUMN("ID", "ID", 4, 3);
        lv->NEWLVCOLUMN("USER", "User", 10, 1);
        lv->NEWLVCOLUMN("AKTIFPC", "PC", 10, 1);
        lv->ADDLVRECNOCOLUMN();
        lv->ADDLVCOLORCOLUMN();
    }
    void POSTINIT() override {
        CACTALIAS = "G_SECURI";
        ODATALISTVIEW = lv;
        _DWBROWSER::POSTINIT();
    }
    // Passes the row to the base's own code; with refresh true it rewrites the row of the current
    // record instead of adding one.
    bool GETDATA(bool refresh) override { return LVDATASECURI(refresh); }
    _LISTVIEW* lv = nullptr;
};

class UserRows : public BrowseTest {
protected:
    void make_users() {
        const std::string file = native_ + "/G_SECURI.DU2";
        DbfTable::create(file, {{"ID", 'N', 3, 0}, {"USER", 'C', 10, 0}, {"PEMILIK", 'C', 20, 0},
                                {"WORKSTAT", 'C', 20, 0}});
        ASSERT_TRUE(VOOPEN("G_SECURI.DU2", "G_SECURI", {}, folder_, false));
        for (int i = 1; i <= 2; ++i) {
            ASSERT_TRUE(VOAPPEND(nullptr, true, true));
            VOFIELDPUT("ID", double(i));
            VOFIELDPUT("USER", std::string(i == 1 ? "ADMIN" : "SITI"));
            // Both users get the same workstation, so a difference in the AKTIFPC column can come
            // only from the locks.
            VOFIELDPUT("WORKSTAT", std::string("PC-KASIR"));
        }
        // Closed before the index is built, because the exclusive open that follows would clash
        // with an area still holding the file.
        VOCLOSEAREA("G_SECURI");
        auto t = DbfTable::open(file, {OpenMode::Exclusive, false});
        CdxIndex::createFile(*t, CdxIndex::structuralPath(file), {{"ID", "ID", ""}, {"USER", "UPPER(USER)", ""}});
    }
};

// The same test body runs in two processes. The parent starts this test again with
// KV_USERROWS_CHILD set, and the two take turns through marker files: "locked" from the child,
// "release" from the parent, "released" from the child.
TEST_F(UserRows, AUserLoggedInElsewhereShowsLockedThenUnlocked) {
    if (const char* role = childproc::role("KV_USERROWS_CHILD")) {
        // The other workstation: holds user 2's record until told to let go.
        const std::string dir = role;
        ASSERT_TRUE(VOOPEN("G_SECURI.DU2", "G_SECURI", {}, windows_path(dir) + "\\", true));
        VOGOTO(2, false);
        ASSERT_TRUE(CURRENTAREA()->lockRecord());
        childproc::touch(dir + "/locked");
        ASSERT_TRUE(childproc::wait_for_file(dir + "/release"));
        CURRENTAREA()->unlockAll();
        childproc::touch(dir + "/released");
        // Ends the child's part here; going on would rebuild the table and spawn another child.
        return;
    }
    make_users();
    const pid_t child = childproc::spawn("UserRows.AUserLoggedInElsewhereShowsLockedThenUnlocked",
                                         {{"KV_USERROWS_CHILD", native_}});
    ASSERT_GT(child, 0);
    // The fill must not start before the other process holds its lock, or row 2 would show as
    // free.
    ASSERT_TRUE(childproc::wait_for_file(native_ + "/locked"));
    ASSERT_TRUE(VOOPEN("G_SECURI.DU2", "G_SECURI", {}, folder_, true));
    auto w = make_window<WINUSERLIST>();
    // This workstation's own user, whose lock this work area holds, is not locked.
    VOGOTO(1, false);
    ASSERT_TRUE(CURRENTAREA()->lockRecord());
    w->LVSHOWALLDATA("");
    ASSERT_EQ(w->lv->ITEMCOUNT(), 2);
    auto row1 = w->lv->GETITEMATTRIBUTES(1);
    auto row2 = w->lv->GETITEMATTRIBUTES(2);
    EXPECT_EQ(row1->GETVALUE("AKTIFPC").text(), " ");
    EXPECT_EQ(row1->IMAGEINDEX, 1);
    EXPECT_EQ(rt::rtrim(row2->GETVALUE("AKTIFPC").text()), "PC-KASIR");
    EXPECT_EQ(row2->IMAGEINDEX, 9);
    EXPECT_EQ(row2->GETVALUE("LVITEMBKCOLOR").number(), 16744576);
    childproc::touch(native_ + "/release");
    // Waits for the answer rather than just asking, since a refresh before the unlock would still
    // find the record locked.
    ASSERT_TRUE(childproc::wait_for_file(native_ + "/released"));
    // The next refresh of the row shows the user free.
    VOGOTO(2, false);
    // GETDATA works on whichever record is current, hence the move to record 2 just before. The
    // count stays 2 because the row is replaced.
    w->GETDATA(true);
    EXPECT_EQ(w->lv->ITEMCOUNT(), 2);
    // Fetched anew, so the checks do not depend on whether the earlier object follows changes in
    // the list.
    row2 = w->lv->GETITEMATTRIBUTES(2);
    EXPECT_EQ(row2->GETVALUE("AKTIFPC").text(), " ");
    EXPECT_EQ(row2->IMAGEINDEX, 1);
    EXPECT_EQ(row2->GETVALUE("LVITEMBKCOLOR").number(), -1);
    // Exit status 0 also tells that the child's own assertions held.
    EXPECT_EQ(childproc::wait(child), 0);
}

// ---------------------------------------------------------------- entry and process bases

class WINENTRY : public _DWEDIT {
    KV_WINDOW_CLASS(WINENTRY)
public:
    WINENTRY(bool newData, bool withReset) : _DWEDIT(nullptr, "WinEntry", newData, false), reset_(withReset) {}
    void INIT() override {
        _DWEDIT::INIT();
        // The base finds the loader by the name BUTTONRESET. Without one the dialog still opens
        // and nothing is loaded.
        if (reset_)
            ADDMETHOD("BUTTONRESET", [this] {
                ++resets;
                // Records the mode as seen from inside the loader, which shows that NEWDATA() is
                // already set when the base calls it.
                sawNew = NEWDATA();
                NEDITRECNO = NEWDATA() ? 0 : 42;
            });
    }
    int resets = 0;
    bool sawNew = false;

private:
    bool reset_;
};

TEST_F(BrowseTest, EntryDialogLoadsItselfOnceBuilt) {
    auto fresh = make_window<WINENTRY>(true, true);
    EXPECT_TRUE(fresh->NEWDATA());
    EXPECT_EQ(fresh->resets, 1);
    EXPECT_TRUE(fresh->sawNew);
    EXPECT_EQ(fresh->EDITRECNO(), 0u);
    auto edit = make_window<WINENTRY>(false, true);
    EXPECT_FALSE(edit->NEWDATA());
    EXPECT_EQ(edit->EDITRECNO(), 42u);
    auto plain = make_window<WINENTRY>(true, false);
    EXPECT_TRUE(plain->NEWDATA());
    EXPECT_EQ(plain->resets, 0);
}

// A form with a Save of its own and no picture of what it loaded: the base takes what
// it shows once it is open.
class WINSAVEABLE : public _DWEDIT {
    KV_WINDOW_CLASS(WINSAVEABLE)
public:
    WINSAVEABLE() : _DWEDIT(nullptr, "WinSaveable", true, false) {}
    void INIT() override {
        _DWEDIT::INIT();
        SIZE(QSize(300, 120));
        name = new SINGLELINEEDIT(this, 101, QRect(10, 10, 150, 22));
        save = new _PBSAVE1(this, 102, QRect(10, 60, 100, 24));
    }
    void POSTINIT() override {
        // Text set by the program before the form opens counts as loaded, not as typing, so Esc
        // closes the unchanged form without a question.
        name->TEXTVALUE("Kas Kecil");
        _DWEDIT::POSTINIT();
    }
    SINGLELINEEDIT* name = nullptr;
    _PUSHBUTTON* save = nullptr;
};

// Esc on it: unchanged, it closes; typed into, it asks, and No keeps it and the typing,
// with its Save on or off (a Save that waits for the form to be complete).
TEST_F(BrowseTest, AFormWithASaveAsksBeforeItsTypingIsLost) {
    struct Case {
        const char* name;
        bool typed, saveOff;
        bool asks;
    };
    for (const Case& c : {Case{"unchanged", false, false, false}, Case{"typed", true, false, true},
                          Case{"typed, Save off", true, true, true}}) {
        kv::MsgBoxRecorder rec;
        kv::MsgBoxRecorder::Scope use(rec);
        auto w = make_window<WINSAVEABLE>();
        w->SHOW();
        // Gives the base time to take its picture of the opened form; text entered earlier would
        // become part of that picture and raise no question.
        for (int i = 0; i < 4; ++i) QApplication::processEvents();
        if (c.typed) w->name->TEXTVALUE("Kas Kecil Cabang");
        if (c.saveOff) w->save->DISABLE();
        // The answer is laid ready first, because the box comes up inside ESCEXIT.
        rec.answer(mb::IDNO);
        w->ESCEXIT();
        QApplication::processEvents();
        EXPECT_EQ(rec.boxes.size(), c.asks ? 1u : 0u) << c.name;
        EXPECT_EQ(w->qwidget() && w->qwidget()->isVisible(), c.asks) << c.name;
        if (c.asks) {
            EXPECT_EQ(w->name->TEXTVALUE(), "Kas Kecil Cabang") << c.name;
        }
    }
}

class WINPROSES : public _DWPROCESS {
    KV_WINDOW_CLASS(WINPROSES)
public:
    WINPROSES() : _DWPROCESS(nullptr, "WinProses", false) {}
    // A long run that tests the flag between records.
    int run(int records, const std::function<void(int)>& step) {
        LCONTINUEPROCESS = true;
        int done = 0;
        for (int i = 0; i < records && LCONTINUEPROCESS; ++i) {
            step(i);
            // Delivers the posted click or close; without it the loop would run through all
            // records before either took effect.
            QApplication::processEvents();
            if (LCONTINUEPROCESS) ++done;
        }
        return done;
    }
};

TEST_F(BrowseTest, ProcessDialogCancelAndCloseStopTheRun) {
    auto p = make_window<WINPROSES>();
    EXPECT_FALSE(p->LCONTINUEPROCESS);
    p->SHOW();
    auto* batal = new PUSHBUTTON(p.get(), 200, QRect(5, 5, 80, 24), "Batal");
    // No handler is attached to the button: the name alone ties its click to the base's cancel.
    batal->NAMESYM("BUTTONBATAL");
    EXPECT_EQ(p->run(100, [&](int i) {
        if (i == 3) QTimer::singleShot(0, [&] { batal->CLICK(); });
    }), 3);
    // run sets the flag again, so the earlier cancel does not carry over and the close at i = 6
    // gives 6.
    EXPECT_EQ(p->run(100, [&](int i) {
        if (i == 6) QTimer::singleShot(0, [&] { p->qwidget()->close(); });
    }), 6);
    EXPECT_FALSE(p->qwidget()->isVisible());
}

}  // namespace
