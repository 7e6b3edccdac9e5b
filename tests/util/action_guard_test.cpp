// A window action the tables refuse part-way (a table or an index another workstation
// held past the bound, a damaged index) answers with one box of the refusal, in the
// language set, and leaves its window as it was: fields, checks, buttons, list rows and
// selection, the browse's position, and the work area with the record it half changed
// unwritten and the locks it took let go. The books on disk stay byte for byte.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTreeView>

#include <fstream>
#include <sstream>

#include "platform/grid/arrayserver.h"
#include "platform/grid/bbrowser.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialogwindow.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/workarea.h"
#include "util/errorlog.h"
#include "util/globals.h"
#include "util/msgbox_recorder.h"

namespace {

std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// What the action does before it meets the tables' refusal.
enum class Refusal { HeldTable, HeldIndex, DamagedIndex };

class WINSEARCH : public DIALOGWINDOW {
    KV_WINDOW_CLASS(WINSEARCH)
public:
    WINSEARCH() : DIALOGWINDOW(nullptr, "WinSearch", false) {}
    void INIT() override {
        DIALOGWINDOW::INIT();
        ODCNOTE = new SINGLELINEEDIT(this, 101, dlu(5, 5, 100, 12));
        ODCONLYLIVE = new CHECKBOX(this, 102, dlu(5, 20, 100, 12), "Only live");
        OCCSAVE = new PUSHBUTTON(this, 103, dlu(5, 35, 50, 14), "Save");
        OCCSEARCH = new PUSHBUTTON(this, 104, dlu(60, 35, 50, 14), "Search");
        OCCSEARCH->NAMESYM("BUTTONCARI");
        ODCPERIOD = new COMBOBOX(this, 105, dlu(5, 55, 100, 60));
        ODCLIST = new LISTVIEW(this, 106, dlu(5, 75, 200, 60));
        ODCGRID = new BBROWSER(this, 107, dlu(5, 140, 200, 60));
        ADDMETHOD("BUTTONCARI", [this] { BUTTONCARI(); });
    }
    void BUTTONCARI() {
        ++runs;
        ODCNOTE->TEXTVALUE("typed by the search");
        ODCONLYLIVE->CHECKED(false);
        OCCSAVE->DISABLE();
        ODCPERIOD->CURRENTITEMNO(2);
        // (Rows changed in place first: the state kept before the action keeps its own.)
        ODCLIST->store().set_value(0, "NO", Value(std::string("changed")));
        ODCLIST->DELETEALL();
        lines->GOTO(3);
        lines->FIELDPUT("NAME", std::string("changed"));
        lines->APPEND();
        WorkArea* a = WorkAreas::global().find("G_TEST");
        switch (refusal) {
        case Refusal::HeldTable:
            a->goTo(2);
            a->lockRecord();
            a->putString(2, "HALF");  // pending in the buffer, not yet written
            tableRefusalSeam = armed;
            // The next step appends through another area of the table: its append lock is
            // held elsewhere.
            WorkAreas::global().find("G_OTHER")->append();
            a->goTo(3);
            break;
        case Refusal::HeldIndex:
            // A table the action opens on its way is closed again with the refusal.
            WorkAreas::global().open(table, "G_LOOKUP", {OpenMode::Shared, false});
            cdx_set_order(*a, "CODE");
            tableRefusalSeam = armed;
            a->seek(FieldValue(std::string("C3")));  // the index's lock is held
            break;
        case Refusal::DamagedIndex:
            // (The table's lock takes the place of the record lock the window held.)
            ASSERT_TRUE(a->lockFile());
            a->goTo(2);
            a->putString(2, "HALF");
            throw CdxDamaged(dir + "/G_TEST.CDX", "CODE", "a page points outside the file");
        }
        ODCNOTE->TEXTVALUE("found");
    }
    SINGLELINEEDIT* ODCNOTE = nullptr;
    CHECKBOX* ODCONLYLIVE = nullptr;
    PUSHBUTTON* OCCSAVE = nullptr;
    PUSHBUTTON* OCCSEARCH = nullptr;
    COMBOBOX* ODCPERIOD = nullptr;
    LISTVIEW* ODCLIST = nullptr;
    BBROWSER* ODCGRID = nullptr;
    BARRAYSERVER* lines = nullptr;
    Refusal refusal = Refusal::HeldTable;
    int armed = 1;  // the refusals the tables answer from the action's refused step on
    std::string dir, table;
    int runs = 0;
};

// The window's state as a user sees it.
struct Seen {
    std::string note;
    bool onlyLive, saveEnabled;
    int period, listRows, listFocused;
    std::vector<int> listSelected;
    uint32_t gridRecno;
    int gridRow;
    bool operator==(const Seen&) const = default;
};
Seen seen(WINSEARCH& w) {
    return Seen{w.ODCNOTE->TEXTVALUE(), w.ODCONLYLIVE->CHECKED(), w.OCCSAVE->ISENABLE(),
                w.ODCPERIOD->CURRENTITEMNO(), w.ODCLIST->ITEMCOUNT(), w.ODCLIST->FOCUSEDITEM(),
                w.ODCLIST->selected_rows(), w.lines->RECNO(), w.ODCGRID->CURRENTROW()};
}

class ActionGuard : public ::testing::Test {
protected:
    QTemporaryDir dir;
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope scope{rec};
    std::string table;
    std::unique_ptr<BARRAYSERVER> lines;
    std::unique_ptr<WINSEARCH> w;
    uint16_t language = LANGUAGEGET();

    void SetUp() override {
        table = dir.path().toStdString() + "/G_TEST.DU2";
        DbfTable::create(table, {{"CODE", 'C', 6, 0}, {"NAME", 'C', 20, 0}});
        {
            WorkAreas areas;
            WorkArea& a = areas.open(table, "G_TEST", {OpenMode::Exclusive, false});
            for (const char* code : {"A1", "B2", "C3"}) {
                a.append();
                a.putString(1, code);
                a.putString(2, std::string("name of ") + code);
            }
            a.flush();
            CdxIndex::createFile(a.table(), CdxIndex::structuralPath(table), {{"CODE", "CODE", "", false, false}});
            a.close();
        }
        WorkAreas::global().open(table, "G_OTHER", {OpenMode::Shared, false});
        WorkArea& a = WorkAreas::global().open(table, "G_TEST", {OpenMode::Shared, false});
        cdx_open_structural(a);
        a.goTo(1);
        lines = std::make_unique<BARRAYSERVER>(std::vector<grid::FieldInfo>{{"NAME", 'C', 10, 0}});
        for (const char* n : {"one", "two", "three"}) {
            lines->APPEND();
            lines->FIELDPUT("NAME", std::string(n));
        }
        lines->GOTO(1);
        w = make_window<WINSEARCH>();
        w->lines = lines.get();
        w->dir = dir.path().toStdString();
        w->table = table;
        w->ODCGRID->USE(lines.get(), {"NAME"});
        w->ODCNOTE->TEXTVALUE("as typed");
        w->ODCONLYLIVE->CHECKED(true);
        for (const char* p : {"November", "December"}) w->ODCPERIOD->ADDITEM(p, p);
        w->ODCPERIOD->CURRENTITEMNO(1);
        w->ODCLIST->ADDCOLUMN(LISTVIEWCOLUMN("NO", "No"));
        for (const char* no : {"J-1", "J-2", "J-3"}) {
            LISTVIEWITEM item;
            item.SETVALUE("NO", Value(std::string(no)));
            w->ODCLIST->ADDITEM(item);
        }
        w->ODCLIST->SELECTITEM(2);
        w->SHOW();
    }
    void TearDown() override {
        tableRefusalSeam = 0;
        w.reset();
        WorkAreas::global().close("G_TEST");
        WorkAreas::global().close("G_OTHER");
        LANGUAGESET(language);
    }
    // A click on Search as the application delivers it (the key that presses it).
    bool click_search() {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
        auto* button = qobject_cast<QAbstractButton*>(w->OCCSEARCH->qwidget());
        return DELIVERGUARDED(button, &key, [&] {
            button->click();
            return true;
        });
    }
};

TEST_F(ActionGuard, ARefusedActionIsSaidOnceAndLeavesTheWindowAndTheBooksAsTheyWere) {
    struct Case {
        Refusal refusal;
        const char* file;
        const char* indonesian;
        const char* english;
    };
    const Case cases[] = {
        {Refusal::HeldTable, "G_TEST.DU2", "Workstation lain memegang kunci tabel ini", "Another workstation holds the lock of this table"},
        {Refusal::HeldIndex, "G_TEST.CDX", "Workstation lain memegang", "Another workstation"},
        {Refusal::DamagedIndex, "G_TEST.CDX", "File index rusak", "The index file is damaged"},
    };
    for (const Case& c : cases)
        for (uint16_t lang : {uint16_t(1), uint16_t(2)}) {
            SCOPED_TRACE(std::string(c.file) + (lang == 2 ? " en" : " id") + " case " + std::to_string(int(c.refusal)));
            LANGUAGESET(lang);
            rec.clear();
            w->refusal = c.refusal;
            const Seen before = seen(*w);
            const std::string books = slurp(table);
            WorkArea* a = WorkAreas::global().find("G_TEST");
            const uint32_t recno = a->recno();
            const std::string order = a->orderName();
            // The window holds its record locked while it is open.
            ASSERT_TRUE(a->lockRecord(1));
            EXPECT_NO_THROW(EXPECT_FALSE(click_search()));
            EXPECT_EQ(tableRefusalSeam.load(), 0) << "the tables were never asked";
            tableRefusalSeam = 0;
            ASSERT_EQ(rec.boxes.size(), 1u);
            EXPECT_EQ(rec.boxes[0].kind, kv::BoxKind::Error);
            EXPECT_NE(rec.boxes[0].text.find(lang == 2 ? c.english : c.indonesian), std::string::npos) << rec.boxes[0].text;
            EXPECT_NE(rec.boxes[0].text.find(c.file), std::string::npos) << rec.boxes[0].text;
            EXPECT_TRUE(seen(*w) == before);
            EXPECT_EQ(w->ODCNOTE->TEXTVALUE(), "as typed");
            EXPECT_EQ(w->ODCLIST->ITEMCOUNT(), 3);
            EXPECT_EQ(w->lines->RECNO(), 1u);
            EXPECT_EQ(w->lines->LASTREC(), 3u);
            EXPECT_EQ(grid::str(w->lines->RECVALUE(3, 1)), "three");
            EXPECT_EQ(w->ODCLIST->store().text(0, "NO"), "J-1");
            // The area stands where it stood, in its order, and its half change is gone:
            // moving on writes nothing.
            EXPECT_EQ(a->recno(), recno);
            EXPECT_EQ(a->orderName(), order);
            EXPECT_FALSE(a->changePending());
            // The locks the action took are let go, the one the window held stays.
            EXPECT_EQ(a->lockList(), std::vector<uint32_t>{1});
            EXPECT_FALSE(a->fileLocked());
            EXPECT_EQ(WorkAreas::global().find("G_LOOKUP"), nullptr);
            a->goTo(2);
            EXPECT_EQ(a->getString(2).rfind("name of B2 ", 0), 0u) << a->getString(2);
            a->goTo(recno);
            EXPECT_EQ(slurp(table), books);
            a->unlockAll();
        }
    // Once the tables answer again the same action runs whole.
    rec.clear();
    w->refusal = Refusal::HeldTable;
    w->armed = 0;
    EXPECT_TRUE(click_search());
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_EQ(w->ODCNOTE->TEXTVALUE(), "found");
    EXPECT_EQ(w->ODCLIST->ITEMCOUNT(), 0);
}

// Only the engine's failures are refusals said in a box; any other exception stays a
// fault of the program (the error handler's).
TEST(TableRefusalText, NamesTheEnginesFailuresOnly) {
    LANGUAGESET(1);
    EXPECT_TRUE(TABLEREFUSALTEXT(std::make_exception_ptr(heldTableError("/d/G_JURNAL.DU2", 20000))));
    EXPECT_TRUE(TABLEREFUSALTEXT(std::make_exception_ptr(CdxRefused("/d/G_JURNAL.CDX"))));
    EXPECT_TRUE(TABLEREFUSALTEXT(std::make_exception_ptr(CdxDamaged("/d/G_JURNAL.CDX", "ID", "bad page"))));
    EXPECT_FALSE(TABLEREFUSALTEXT(std::make_exception_ptr(std::logic_error("a program fault"))));
    EXPECT_FALSE(TABLEREFUSALTEXT(std::make_exception_ptr(std::out_of_range("index"))));
}

}  // namespace
