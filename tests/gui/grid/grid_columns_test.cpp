// The columns and keys many windows' grids share: the six entry and last-edit columns
// in both languages, columns of IDs shown by name (no user, an unknown ID, a name), and
// a key that runs a window method.

#include <gtest/gtest.h>

#include <map>

#include "gui/grid/grid_columns.h"
#include "gui/window/dialogwindow.h"
#include "platform/grid/arrayserver.h"
#include "window/gui_fixture.h"

namespace {

class WINCOLUMNSTEST : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINCOLUMNSTEST)
public:
    WINCOLUMNSTEST() : _DIALOGWINDOW(nullptr, "WinColumnsTest", false) {}
};

// Rows: 1 entered by user 7 and changed by nobody, 2 by nobody and changed by user 9
// (unknown), 3 by user 7 in division 2 and changed by user 7.
class GridColumnsTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        server = std::make_unique<BARRAYSERVER>(std::vector<grid::FieldInfo>{{"DIVISI_ID", 'N', 3, 0},
                                                                             {"INPUT_OLEH", 'N', 3, 0},
                                                                             {"TGL_INPUT", 'D', 8, 0},
                                                                             {"JAM_INPUT", 'C', 8, 0},
                                                                             {"UBAH_OLEH", 'N', 3, 0},
                                                                             {"TGL_UBAH", 'D', 8, 0},
                                                                             {"JAM_UBAH", 'C', 8, 0}});
        const int rows[3][3] = {{1, 7, 0}, {5, 0, 9}, {2, 7, 7}};
        for (const auto& r : rows) {
            server->APPEND();
            server->FIELDPUT("DIVISI_ID", rt::Decimal(r[0]));
            server->FIELDPUT("INPUT_OLEH", rt::Decimal(r[1]));
            server->FIELDPUT("UBAH_OLEH", rt::Decimal(r[2]));
        }
        win = make_window<WINCOLUMNSTEST>();
        g = new _BBROWSER(win.get(), 120, QRect(10, 10, 300, 200));
        g->USE(server.get());
    }
    void TearDown() override {
        g->USE(nullptr);
        win.reset();
        GuiTest::TearDown();
    }
    std::string shown(const char* field, uint32_t recno) {
        const grid::Column* c = g->GETCOLUMN(field);
        EXPECT_NE(c, nullptr) << field;
        return c && c->display ? c->display(*server, recno) : std::string("(no display)");
    }
    static std::vector<std::string> captions(const _BBROWSER& grid) {
        std::vector<std::string> out;
        for (int n = 1; const grid::Column* c = grid.GETOPENCOLUMN(n); ++n) out.push_back(c->caption + "|" + c->field);
        return out;
    }
    std::unique_ptr<BARRAYSERVER> server;
    std::unique_ptr<WINCOLUMNSTEST> win;
    _BBROWSER* g = nullptr;
};

TEST_F(GridColumnsTest, EntryAndEditColumnsInEitherLanguageFromTheGivenPosition) {
    int id = 130;
    for (bool en : {true, false}) {
        _BBROWSER* list = new _BBROWSER(win.get(), id++, QRect(10, 10, 300, 200));
        list->USE(server.get());
        list->NEWCOLUMNAUTONO(1, 40);
        EXPECT_EQ(add_entry_edit_columns(*list, 2, en, 3), 8);
        const std::vector<std::string> expected =
            en ? std::vector<std::string>{"No.|", "Entry By|INPUT_OLEH", "Entry Date|TGL_INPUT", "Entry Time|JAM_INPUT",
                                          "LastEdit By|UBAH_OLEH", "Edit Date|TGL_UBAH", "Edit Time|JAM_UBAH"}
               : std::vector<std::string>{"No.|", "Input|INPUT_OLEH", "Tgl Input|TGL_INPUT", "Jam Input|JAM_INPUT",
                                          "Terakhir Edit|UBAH_OLEH", "Tgl Edit|TGL_UBAH", "Jam Edit|JAM_UBAH"};
        EXPECT_EQ(captions(*list), expected);
        for (int n = 2; n <= 7; ++n) EXPECT_FALSE(list->GETOPENCOLUMN(n)->editable) << n;
        // The users' columns pick names from value lists; the dates and times are aligned
        // as asked.
        EXPECT_FALSE(list->GETCOLUMN("INPUT_OLEH")->valueList.empty());
        EXPECT_EQ(list->GETCOLUMN("TGL_INPUT")->alignment, 3 + 0x300);
        EXPECT_EQ(list->GETCOLUMN("UBAH_OLEH")->alignment, 1 + 0x300);
        list->USE(nullptr);
    }
}

TEST_F(GridColumnsTest, NamedIdsShowNamesAndTheTextsOfNoneAndUnknown) {
    const std::map<long long, std::string> divisions = {{1, "Head office"}, {2, "Branch"}};
    const std::map<double, std::string> users = {{7, "Ani"}};
    add_named_id_column(*g, "DIVISION", "DIVISI_ID", 0x301, 80, 1, divisions);
    EXPECT_EQ(add_entry_edit_named_columns(*g, 2, true, users, "###"), 8);
    struct Case {
        uint32_t recno;
        const char* division;
        const char* entry;
        const char* edit;
    };
    for (const Case& c : {Case{1, "Head office", "Ani", "---"}, Case{2, "###", "###", "###"},
                          Case{3, "Branch", "Ani", "Ani"}}) {
        EXPECT_EQ(shown("DIVISI_ID", c.recno), c.division) << c.recno;
        EXPECT_EQ(shown("INPUT_OLEH", c.recno), c.entry) << c.recno;
        EXPECT_EQ(shown("UBAH_OLEH", c.recno), c.edit) << c.recno;
    }
    // The entry column's text for no user is the window's; the names are read when the
    // rows are drawn.
    _BBROWSER* other = new _BBROWSER(win.get(), 121, QRect(10, 10, 300, 200));
    other->USE(server.get());
    std::map<double, std::string> later;
    add_entry_edit_named_columns(*other, 1, false, later, "---");
    later[9] = "Budi";
    const grid::Column* edit = other->GETCOLUMN("UBAH_OLEH");
    EXPECT_EQ(edit->caption, "Terakhir Edit");
    EXPECT_EQ(edit->display(*server, 2), "Budi");
    EXPECT_EQ(other->GETCOLUMN("INPUT_OLEH")->display(*server, 2), "---");
    other->USE(nullptr);
}

TEST_F(GridColumnsTest, KeyRunsTheMethodAndTakesTheKey) {
    int plain = 0, shifted = 0;
    grid_key(*g, Qt::Key_M, "BROWSERMARKRECORD", [&] { ++plain; });
    grid_key(*g, Qt::Key_M, "BROWSERMARKRECORD", [&] { ++shifted; }, Qt::ShiftModifier);
    EXPECT_TRUE(g->run_key_command(Qt::Key_M, Qt::NoModifier));
    EXPECT_TRUE(g->run_key_command(Qt::Key_M, Qt::ShiftModifier));
    EXPECT_FALSE(g->run_key_command(Qt::Key_N, Qt::NoModifier));
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(shifted, 1);
    EXPECT_EQ(g->KEYCOMMANDS().back().method, "BROWSERMARKRECORD");
}

}  // namespace
