// The ready-made domain and date combo boxes over small tables and a settings object.

#include "kv_test_paths.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPixmap>

#include "db/settings/settings_fixture.h"
#include "gui/edit/singlelineedit.h"
#include "gui/list/date_combos.h"
#include "gui/list/domain_combos.h"
#include "gui/window/dialogwindow.h"
#include "platform/runtime/text_case.h"
#include "util/kvreg.h"
#include "util/registry.h"

namespace {

// Builds the ready-made combos on a bare dialog and checks their rows, chosen value, enabled state
// and derived answers such as a division, a currency or a date. What a combo reads while it is
// constructed has to be in place first: settings, table records, the language and any stored
// default. The account-type and month-year combos start without rows and fill when their group, or
// month and year, are set. The dialog numbers the controls and counts the combo events it hears,
// while the fixture keeps the registry in a file of its own.
class WINCOMBOTEST : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINCOMBOTEST)
public:
    WINCOMBOTEST() : _DIALOGWINDOW(nullptr, "WinComboTest", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(340, 200));
    }
    // Places a combo of the class with the next control ID.
    template <class T>
    T* place(const std::string& name) {
        // Every combo gets the same rectangle, which does no harm because this window is never
        // shown. The name matters more: it is the last part of the registry key from which the
        // combo takes its stored default.
        return new T(this, next_id_++, QRect(10, 10, 300, 24), name);
    }
    void EVENT_COMBOBOX(int) override { ++events; }
    int events = 0;

private:
    int next_id_ = 101;
};

// Tables and settings from the settings fixture, plus a registry file of the test's own.
class DomainComboTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // The file lies in the base fixture's folder, so the base SetUp has to run first. It is
        // chosen before the registry objects are created, so that they work on the test's own
        // store.
        winreg::set_store_file(dir_.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the registry objects go while their store file is still set,
        // and the base fixture goes last.
        registry_objects_destroy();
        winreg::set_store_file("");
        SettingsTest::TearDown();
    }
    static std::vector<std::string> texts(const _COMBOBOX& c) {
        std::vector<std::string> out;
        // The cast lets a const combo call rows(); the texts are only copied out.
        for (const ListRow& r : const_cast<_COMBOBOX&>(c).rows().rows()) out.push_back(r.text);
        return out;
    }
    static void store(const std::string& control, int32_t value) {
        // The key is the window's class name and the control's name, for example
        // WINCOMBOTEST\NEGARA. A test has to store the value before it places the combo of that
        // name, since the default is read at creation.
        const std::string key = "WINCOMBOTEST\\" + control;
        KVREGCREATEKEY(key);
        KVREGWRITEINT(key, "Value", value);
    }
};

FieldValue txt(const char* s) { return FieldValue(std::string(s)); }

TEST_F(DomainComboTest, FixedDomainsInBothLanguages) {
    DBKONTRO& k = settings();
    // These two rates show up in the texts of the JPK combo below: 3 becomes "3,00%" and 1.5
    // becomes "1,50%", with two decimals and a decimal comma.
    k.FJPK1 = 3;
    k.FJPK2 = 1.5;
    struct Case {
        uint16_t language;
        // A factory per case, because each combo is a class of its own. Each runs in a fresh
        // window, so the name "A" can be used again.
        std::function<_COMBOBOX*(WINCOMBOTEST&)> make;
        int rows;
        int row;  // a row to look at
        const char* text;
        Value value;
        Value chosen;  // at creation, nothing stored
    };
    // Row number and value are checked apart because they often differ. The report languages
    // change order with the language: Indonesian is row 1 in language 1 and row 2 in language 2,
    // with value 1 both times, and the choice at creation moves from 1 to 2. In the tax status
    // list K/0 has value 2 but stands on row 5, and the 31 user levels run from value 0 on row 1
    // to value 30 on row 31.
    const Case cases[] = {
        {1, [](WINCOMBOTEST& w) { return w.place<_CBBULAN>("A"); }, 12, 11, "Nopember", Value(11), Value(1)},
        {2, [](WINCOMBOTEST& w) { return w.place<_CBBULAN>("A"); }, 12, 11, "November", Value(11), Value(1)},
        {1, [](WINCOMBOTEST& w) { return w.place<_CBBULANSHORT>("A"); }, 12, 8, "Agt", Value(8), Value(1)},
        {2, [](WINCOMBOTEST& w) { return w.place<_CBBULANSHORT>("A"); }, 12, 8, "Aug", Value(8), Value(1)},
        {2, [](WINCOMBOTEST& w) { return w.place<_CBNEGARA>("A"); }, 31, 31, "New Zealand", Value(31), Value(1)},
        {1, [](WINCOMBOTEST& w) { return w.place<_CBBAHASALAPORAN>("A"); }, 2, 1, "Indonesia", Value(1), Value(1)},
        {2, [](WINCOMBOTEST& w) { return w.place<_CBBAHASALAPORAN>("A"); }, 2, 2, "Indonesian", Value(1), Value(2)},
        {2, [](WINCOMBOTEST& w) { return w.place<_CBSTATUSPAJAK>("A"); }, 8, 5, "K/0", Value(2), Value(1)},
        {1, [](WINCOMBOTEST& w) { return w.place<_CBSTATUSJPK>("A"); }, 2, 1, "JPK *1 (3,00%)", Value(1), Value(1)},
        {1, [](WINCOMBOTEST& w) { return w.place<_CBSTATUSJPK>("A"); }, 2, 2, "JPK *2 (1,50%)", Value(2), Value(1)},
        {1, [](WINCOMBOTEST& w) { return w.place<_CBJENISKELAMIN>("A"); }, 2, 2, "Perempuan", Value(1), Value(0)},
        {2, [](WINCOMBOTEST& w) { return w.place<_CBJENISKELAMIN>("A"); }, 2, 1, "Male", Value(0), Value(0)},
        {1, [](WINCOMBOTEST& w) { return w.place<_CBUSERLEVEL>("A"); }, 31, 1, "** Semua User **", Value(0), Value(0)},
        {2, [](WINCOMBOTEST& w) { return w.place<_CBUSERLEVEL>("A"); }, 31, 31, "User Level 30", Value(30), Value(0)},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        // Set before the window exists, because the combo builds its texts in the language current
        // at its creation.
        LANGUAGESET(c.language);
        auto w = make_window<WINCOMBOTEST>();
        _COMBOBOX* cb = c.make(*w);
        // An assertion that ends the test, so the lookups below do not ask for a row the list
        // lacks.
        ASSERT_EQ(cb->rows().ITEMCOUNT(), c.rows);
        EXPECT_EQ(cb->rows().GETITEMTEXT(c.row), c.text);
        EXPECT_EQ(cb->rows().GETITEMVALUE(c.row), c.value);
        EXPECT_EQ(cb->VALUE(), c.chosen);
        EXPECT_EQ(cb->combo()->count(), c.rows) << "the widget shows the rows";
    }
}

TEST_F(DomainComboTest, StatusByValueAndSexLists) {
    settings();
    auto w = make_window<WINCOMBOTEST>();
    auto* st = w->place<_CBSTATUSPAJAK>("STATUS");
    // VALUE selects by value and not by position: 2 finds K/0, although that is the fifth row.
    st->VALUE(Value(2));
    EXPECT_EQ(st->TEXTVALUE(), "K/0");
    st->VALUE(Value(6));
    EXPECT_EQ(st->TEXTVALUE(), "TK/1");
    EXPECT_EQ(LIST_JENISKELAMINEX(), (LISTROWS{{"L", 0}, {"P", 1}}));
    LANGUAGESET(2);
    // The list functions read the language at each call, so the same call now gives M and F. The
    // values 0 and 1 stay, which keeps stored data independent of the language.
    EXPECT_EQ(LIST_JENISKELAMINEX(), (LISTROWS{{"M", 0}, {"F", 1}}));
    EXPECT_EQ(LIST_JENISKELAMIN(), (LISTROWS{{"Male", 0}, {"Female", 1}}));
}

TEST_F(DomainComboTest, StoredDefaultWinsOverTheCreationChoice) {
    settings();
    store("NEGARA", 5);
    store("BULAN", 3);
    store("LEVEL", 99);  // no row has it: the creation choice stays
    auto w = make_window<WINCOMBOTEST>();
    EXPECT_EQ(w->place<_CBNEGARA>("NEGARA")->TEXTVALUE(), "Philipine");
    EXPECT_EQ(w->place<_CBBULAN>("BULAN")->VALUE(), Value(3));
    EXPECT_EQ(w->place<_CBUSERLEVEL>("LEVEL")->VALUE(), Value(0));
    // Same class as the first combo but another control name: the 5 stored for NEGARA does not
    // reach it, and it keeps the creation choice 1.
    EXPECT_EQ(w->place<_CBNEGARA>("OTHER")->VALUE(), Value(1));
}

TEST_F(DomainComboTest, TheWindowHearsNothingWhileAComboIsBuilt) {
    settings();
    store("NEGARA", 5);
    auto w = make_window<WINCOMBOTEST>();
    auto* cb = w->place<_CBNEGARA>("NEGARA");
    EXPECT_EQ(cb->VALUE(), Value(5));
    // The stored 5 differs from the creation choice 1, so the value was settled during
    // construction without a notice. Once the combo is built, an assignment by the program is
    // reported, once.
    EXPECT_EQ(w->events, 0);
    cb->VALUE(Value(2));
    EXPECT_EQ(w->events, 1);
}

TEST_F(DomainComboTest, DivisionCombosWithoutDivisions) {
    settings();  // the company row alone
    auto w = make_window<WINCOMBOTEST>();
    auto* d1 = w->place<_CBDIVISI>("D1");
    EXPECT_EQ(d1->rows().ITEMCOUNT(), 1);
    EXPECT_FALSE(d1->ISENABLE());
    EXPECT_EQ(d1->VALUE(), Value(0));
    EXPECT_EQ(d1->DIVISI(), 0);

    auto* d2 = w->place<_CBDIVISI2>("D2");
    EXPECT_EQ(texts(*d2), (std::vector<std::string>{"PT Contoh", "--Semua Divisi--"}));
    // The all-divisions row is listed even with no division to choose from, but the combo is
    // disabled and stays on the company row, value 0.
    EXPECT_FALSE(d2->ISENABLE());
    EXPECT_EQ(d2->VALUE(), Value(0));
    EXPECT_EQ(d2->DIVISI(), 0);
    EXPECT_FALSE(d2->SEMUADIVISI());

    auto* d3 = w->place<_CBDIVISI3>("D3");
    EXPECT_FALSE(d3->ISENABLE());
    // VALUE and DIVISI part ways here: the selected row is the one for all divisions, while DIVISI
    // answers 0 because the combo is disabled. Code that needs the division gets a different
    // answer depending on which of the two it asks.
    EXPECT_EQ(d3->VALUE(), Value(CBDIVISI_SEMUA)) << "ends on all divisions in every case";
    EXPECT_EQ(d3->DIVISI(), 0) << "a disabled combo answers 0";
}

TEST_F(DomainComboTest, DivisionCombosWithDivisions) {
    DBKONTRO& k = settings();
    // The values are deliberately out of order, 0, 2, 1: the rows keep the order of the settings
    // list, with the all-divisions row added at the end.
    k.ALISTDIVISI = {{"PT Contoh", 0}, {"Cabang", 2}, {"Pusat", 1}};
    LANGUAGESET(2);
    store("STORED", 2);
    store("GONE", 7);
    auto w = make_window<WINCOMBOTEST>();
    auto* d1 = w->place<_CBDIVISI>("D1");
    EXPECT_TRUE(d1->ISENABLE());
    EXPECT_EQ(d1->DIVISI(), 0) << "the none value's row";

    auto* all = w->place<_CBDIVISI2>("D2");
    EXPECT_EQ(texts(*all), (std::vector<std::string>{"PT Contoh", "Cabang", "Pusat", "--All Division--"}));
    EXPECT_TRUE(all->SEMUADIVISI());
    EXPECT_EQ(all->DIVISI(), CBDIVISI_SEMUA);
    EXPECT_EQ(w->place<_CBDIVISI2>("STORED")->DIVISI(), 2);
    EXPECT_TRUE(w->place<_CBDIVISI2>("GONE")->SEMUADIVISI()) << "a stored division no row has";

    // Has the same control name as the _CBDIVISI2 above, hence the same registry key, and so
    // starts on division 2 as well.
    auto* d3 = w->place<_CBDIVISI3>("STORED");
    EXPECT_EQ(d3->DIVISI(), 2);
    d3->SETVALUESEMUADIVISI();
    EXPECT_TRUE(d3->SEMUADIVISI());
    d3->DISABLE();
    // All divisions was selected just before, yet the disabled combo answers 0 and no longer
    // counts as all divisions.
    EXPECT_EQ(d3->DIVISI(), 0);
    EXPECT_FALSE(d3->SEMUADIVISI());
}

TEST_F(DomainComboTest, AccountTypesFollowTheGroup) {
    settings();
    LANGUAGESET(2);
    auto w = make_window<WINCOMBOTEST>();
    struct Case {
        int group;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {2, {"AR/AP - COA", "Other - COA"}},
        {5, {"Other - COA"}},
        {1, {"Cash - COA", "Bank - COA", "Inventory - COA", "AR/AP - COA", "Fixed Assets - COA", "Other - COA"}},
    };
    for (const Case& c : cases) {
        auto* cb = w->place<_CBGOLPERKIRAAN>("GOL" + std::to_string(c.group));
        EXPECT_EQ(cb->rows().ITEMCOUNT(), 0) << "no rows before the group";
        cb->GROUPPERKIRAAN(c.group);
        EXPECT_EQ(texts(*cb), c.rows) << c.group;
        // Other - COA is the last row in each group but has value 0, and it is the one chosen
        // after the fill.
        EXPECT_EQ(cb->VALUE(), Value(0));
        EXPECT_EQ(cb->combo()->currentText().toStdString(), "Other - COA");
    }
    auto* cb = w->place<_CBGOLPERKIRAAN>("GOL");
    cb->GROUPPERKIRAAN(1);
    cb->HAPUSGOLONGANPERSEDIAAN();
    // Inventory, value 1, is gone from the six rows of group 1. The widget's count is checked too,
    // since the row list and the Qt combo have to stay in step.
    EXPECT_EQ(cb->rows().ITEMCOUNT(), 5);
    EXPECT_FALSE(cb->rows().ISVALUEEXIST(Value(1)));
    EXPECT_EQ(cb->combo()->count(), 5);
    cb->GROUPPERKIRAAN(2);  // appended, not replaced
    // The 5 rows left and the 2 of group 2 make 7, so AR/AP and Other now appear twice. A caller
    // that wants only the new group's rows has to start with an empty combo.
    EXPECT_EQ(cb->rows().ITEMCOUNT(), 7);
    EXPECT_EQ(cb->VALUE(), Value(0));
}

TEST_F(DomainComboTest, MonthsBetweenStartAndActiveMonth) {
    struct Case {
        uint16_t start, active;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {1, 3, {"Januari", "Februari", "Maret"}},
        {3, 3, {"Maret"}},
        {5, 3, {"Maret"}},  // active before start: the active month alone
        {1, 0, {}},
    };
    for (const Case& c : cases) {
        // The active month goes first and the start month last, the reverse of the order in Case.
        settings(c.active, 2024, c.start);
        auto w = make_window<WINCOMBOTEST>();
        auto* cb = w->place<_CBBULANEX>("BULANEX");
        EXPECT_EQ(texts(*cb), c.rows) << c.start << "-" << c.active;
        if (!c.rows.empty()) {
            // The value is the month's number and not its position: for 3 to 3 the single row
            // Maret has value 3, and for 5 to 3 it is again the active month 3. The case 1 to 0
            // has no first row to ask for.
            EXPECT_EQ(cb->rows().GETITEMVALUE(1), Value(c.start <= c.active ? c.start : c.active));
        }
    }
}

TEST_F(DomainComboTest, CurrenciesByCode) {
    settings();
    WorkArea& mu = table(INITDB_MAUANG());
    add(mu, {{"ID", 1.0}, {"KODE", txt("IDR")}, {"MU_KALI", true}, {"DECIMAL", 2.0}});
    add(mu, {{"ID", 2.0}, {"KODE", txt("USD")}, {"MU_KALI", true}, {"DECIMAL", 2.0}});
    add(mu, {{"ID", 3.0}, {"KODE", txt("EUR")}, {"MU_KALI", false}, {"DECIMAL", 0.0}});
    add(mu, {{"ID", 4.0}, {"KODE", txt("")}});  // no code: not listed
    store("MU", 2);
    auto w = make_window<WINCOMBOTEST>();
    auto* all = w->place<_CBMATAUANG>("ALL");
    ASSERT_EQ(all->rows().ITEMCOUNT(), 3);
    // EUR was added third but comes first, so the rows are ordered by code. Texts are compared
    // trimmed, so padding from the table's field does not count.
    EXPECT_EQ(rt::alltrim(all->rows().GETITEMTEXT(1)), "EUR");
    EXPECT_EQ(all->rows().GETITEMVALUE(1), Value(3));
    EXPECT_TRUE(all->rows().ISVALUEEXIST(Value(1)));
    auto* stored = w->place<_CBMATAUANG>("MU");
    EXPECT_EQ(stored->VALUE(), Value(2));
    // DBMAUANG gives the record behind the chosen row, here the one for the stored ID 2.
    EXPECT_EQ(rt::alltrim(stored->DBMAUANG().CKODE), "USD");
    EXPECT_EQ(stored->DBMAUANG().WID, 2);
    auto* foreign = w->place<_CBMUTANPADASAR>("FOREIGN");
    // Of four records, the one without a code and the one with ID 1 drop out, which leaves USD and
    // EUR.
    EXPECT_EQ(foreign->rows().ITEMCOUNT(), 2);
    EXPECT_FALSE(foreign->rows().ISVALUEEXIST(Value(1))) << "never the base currency";
}

TEST_F(DomainComboTest, ProfitCostCentres) {
    settings();
    WorkArea& pc = table(INITDB_PCOCTR());
    {
        // The inner block closes this window before records are added. The combo made afterwards
        // reads the table afresh, so the two states do not mix.
        auto w = make_window<WINCOMBOTEST>();
        auto* cb = w->place<_CBPROFITCOSTCENTRE>("PC");
        EXPECT_EQ(texts(*cb), (std::vector<std::string>{"---"}));
        EXPECT_FALSE(cb->ISENABLE());
        EXPECT_EQ(cb->VALUE(), Value(0));
    }
    add(pc, {{"ID", 1.0}, {"KODE", txt("P1")}, {"NAMA", txt("Produksi")}, {"NAMA_ENG", txt("Production")}});
    add(pc, {{"ID", 3.0}, {"KODE", txt("P3")}, {"NAMA", txt("Admin")}, {"NAMA_ENG", txt("Office")}});
    LANGUAGESET(2);
    auto w = make_window<WINCOMBOTEST>();
    auto* cb = w->place<_CBPROFITCOSTCENTRE>("PC");
    // Two records and the --- row, which stays first and chosen even when there are centres to
    // pick.
    ASSERT_EQ(cb->rows().ITEMCOUNT(), 3);
    EXPECT_TRUE(cb->ISENABLE());
    EXPECT_EQ(rt::alltrim(cb->rows().GETITEMTEXT(2)), "Office");
    // Record 3 was added last and has the higher code, yet it precedes record 1: the rows go by
    // name, Office before Production. In language 2 the name comes from NAMA_ENG.
    EXPECT_EQ(cb->rows().GETITEMVALUE(2), Value(3));
    EXPECT_EQ(cb->VALUE(), Value(0)) << "the --- row";
}

// ---------------------------------------------------------------- date combos

TEST_F(DomainComboTest, MonthYearRowsAppearOnceBothAreSet) {
    auto w = make_window<WINCOMBOTEST>();
    auto* cb = w->place<_CBMONTHYEAR>("MY");
    EXPECT_EQ(cb->EOM(), 0);
    cb->MONTH(3);
    EXPECT_EQ(cb->rows().ITEMCOUNT(), 0) << "no rows while the year is 0";
    cb->YEAR(2024);
    // MONTH sets the last month of the list, not the chosen one: 3 gives January to March.
    EXPECT_EQ(texts(*cb), (std::vector<std::string>{"Januari 2024", "Februari 2024", "Maret 2024"}));
    EXPECT_EQ(cb->rows().GETITEMVALUE(3), Value(3));
    cb->VALUE(Value(3));
    EXPECT_EQ(cb->YYYYMM(), "202403");
    cb->VALUE(Value(2));
    // EOM is the last day of the chosen month in the combo's year: 29 for February 2024, a leap
    // year, and 28 for 2023 below. It was 0 while nothing could be chosen.
    EXPECT_EQ(cb->EOM(), 29);
    LANGUAGESET(2);
    // Setting the year rebuilds the rows, and that is when the new language reaches their texts.
    // The month is chosen again afterwards.
    cb->YEAR(2023);
    EXPECT_EQ(cb->rows().GETITEMTEXT(2), "February 2023");
    cb->VALUE(Value(2));
    EXPECT_EQ(cb->EOM(), 28);
    cb->MONTH(12);
    EXPECT_EQ(cb->rows().ITEMCOUNT(), 12);
}

TEST_F(DomainComboTest, DateFromMonthAndDayField) {
    auto w = make_window<WINCOMBOTEST>();
    auto* cb = w->place<_CBDATE>("TGL");
    auto* day = new _SINGLELINEEDIT(w.get(), 150, QRect(10, 40, 40, 24));
    day->VALUE(sle::SleValue(31));
    cb->MONTH(12);
    cb->YEAR(2024);
    cb->VALUE(Value(1));
    // From here on the combo works with the edit: the edit supplies the day of TANGGAL, and
    // choosing a month limits the day. January has 31 days, so the 31 entered earlier stands.
    cb->SLETANGGAL(day);
    EXPECT_EQ(cb->TANGGAL(), Date::fromYmd(2024, 1, 31));
    cb->VALUE(Value(2));  // the day follows the month
    // 31 is past the end of February 2024, so the combo wrote 29 into the edit itself. The 7 below
    // fits March and is left alone.
    EXPECT_EQ(day->VALUE(), sle::SleValue(29));
    EXPECT_EQ(cb->TANGGAL(), Date::fromYmd(2024, 2, 29));
    day->VALUE(sle::SleValue(7));
    cb->VALUE(Value(3));
    EXPECT_EQ(cb->TANGGAL(), Date::fromYmd(2024, 3, 7));
    cb->DISABLE();
    // A disabled combo gives an empty date although month and day are both filled in. Callers have
    // to expect an empty date here, as well as for a blank or zero day.
    EXPECT_TRUE(cb->TANGGAL().empty());
    cb->ENABLE();
    // the edit's text counts, not its value
    day->TEXTVALUE("");
    EXPECT_TRUE(cb->TANGGAL().empty());
    day->TEXTVALUE("0");
    EXPECT_TRUE(cb->TANGGAL().empty());
    cb->YEAR(2023);  // rebuilt: the range follows the new rows
    day->VALUE(sle::SleValue(30));
    // February 2023 ends on the 28th, so 30 is cut to 28; with the old year's rows it would have
    // become 29.
    cb->VALUE(Value(2));
    // The month's range brings the day into it.
    EXPECT_EQ(day->VALUE(), sle::SleValue(28));
}

TEST_F(DomainComboTest, DaysOfTheWeek) {
    auto w = make_window<WINCOMBOTEST>();
    auto* cb = w->place<_CBDAY>("DAY");
    EXPECT_EQ(cb->rows().ITEMCOUNT(), 7);
    EXPECT_EQ(cb->rows().GETITEMTEXT(1), "Senin");
    EXPECT_EQ(cb->rows().GETITEMTEXT(7), "Minggu");
    EXPECT_EQ(cb->VALUE(), Value(1)) << "Monday";
    struct Case {
        int row;
        bool sundayAs7;
        int value;
    };
    // The rows run from 1 for Monday to 7 for Sunday. Without SUNDAYAS7 the answer counts from
    // Sunday as 1, which is row % 7 + 1: row 7 gives 1, row 1 gives 2, row 6 gives 7. With it the
    // answer is the row value itself.
    const Case cases[] = {{7, false, 1}, {1, false, 2}, {6, false, 7}, {7, true, 7}, {1, true, 1}};
    for (const Case& c : cases) {
        cb->SUNDAYAS7 = c.sundayAs7;
        cb->VALUE(Value(c.row));  // always the row values
        // Without SUNDAYAS7, reading and setting are not inverse: after VALUE(1) the combo answers
        // 2, and setting that 2 again would move it to the next day.
        EXPECT_EQ(cb->VALUE(), Value(c.value)) << c.row << " " << c.sundayAs7;
        EXPECT_EQ(cb->control_value(), Value(c.value));
    }
    LANGUAGESET(2);
    EXPECT_EQ(w->place<_CBDAY>("DAY2")->rows().GETITEMTEXT(1), "Monday");
    LANGUAGESET(3);
    // Language 3 has no day names here, so the list is empty and there is no fallback to another
    // language.
    EXPECT_EQ(w->place<_CBDAY>("DAY3")->rows().ITEMCOUNT(), 0);
}

// Puts one combo of several kinds side by side, without overlap, for a picture. Mind the names:
// hari is the edit for the day of the month that goes with tanggal, while day is the weekday
// combo, whose control name is "HARI".
class WINPICKERS : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINPICKERS)
public:
    WINPICKERS() : _DIALOGWINDOW(nullptr, "WinPickers", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(330, 200));
        CAPTION("Pickers");
        bulan = new _CBBULAN(this, 101, QRect(10, 10, 150, 24), "BULAN");
        divisi = new _CBDIVISI2(this, 102, QRect(170, 10, 150, 24), "DIVISI");
        status = new _CBSTATUSPAJAK(this, 103, QRect(10, 44, 150, 24), "STATUS");
        level = new _CBUSERLEVEL(this, 104, QRect(170, 44, 150, 24), "LEVEL");
        tanggal = new _CBDATE(this, 105, QRect(10, 78, 150, 24), "TANGGAL");
        hari = new _SINGLELINEEDIT(this, 106, QRect(170, 78, 40, 24));
        day = new _CBDAY(this, 107, QRect(10, 112, 150, 24), "HARI");
    }
    _CBBULAN* bulan = nullptr;
    _CBDIVISI2* divisi = nullptr;
    _CBSTATUSPAJAK* status = nullptr;
    _CBUSERLEVEL* level = nullptr;
    _CBDATE* tanggal = nullptr;
    _SINGLELINEEDIT* hari = nullptr;
    _CBDAY* day = nullptr;
};

TEST_F(DomainComboTest, ScreenshotOfThePickers) {
    DBKONTRO& k = settings();
    // Filled in before make_window, because INIT creates the division combo and that is when it
    // takes its rows.
    k.ALISTDIVISI = {{"PT Contoh", 0}, {"Cabang Bandung", 2}, {"Pusat", 1}};
    auto w = make_window<WINPICKERS>();
    w->tanggal->MONTH(12);
    w->tanggal->YEAR(2024);
    w->tanggal->VALUE(Value(2));
    w->hari->PICTURE("99");
    // 29 is a valid day in February 2024, so connecting the edit to the combo leaves it unchanged.
    w->hari->VALUE(sle::SleValue(29));
    w->tanggal->SLETANGGAL(w->hari);
    EXPECT_EQ(w->tanggal->TANGGAL(), Date::fromYmd(2024, 2, 29));
    w->status->VALUE(Value(2));
    w->SHOW();
    // Lets the events raised by showing the window run before it is grabbed.
    QApplication::processEvents();
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    QPixmap shot = w->qwidget()->grab();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(dir.filePath(QStringLiteral("list_pickers.png")), "PNG"));
}

}  // namespace
