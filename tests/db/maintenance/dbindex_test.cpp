/*
 * Checks the index definitions as text: which tables have tags, the tags' names and order, and the
 * exact key and FOR strings. Nothing is compiled or evaluated here; a small scanner pulls the
 * function and field names out of the expressions so that they can be compared with the table
 * definitions. The journal NO key depends on a numbering scope, given to DBINDEX directly or read
 * from a provider that is global state. The fixture sets that provider to 1 before each of its
 * tests and clears it afterwards, and tests that need another state set it themselves.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

#include "db/access/tableid.h"
#include "db/schema/dbindex.h"
#include "db/schema/initdb_tables.h"
#include "platform/runtime/fatal.h"

namespace {

std::string up(std::string s) {
    // The cast matters: std::toupper is undefined for a negative char value.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The names an expression uses: functions (followed by "(") and fields. Quoted texts
// and the logical operators are skipped.
void scan(const std::string& e, std::set<std::string>& functions, std::set<std::string>& fields) {
    // For "!Empty(FIELDGET(1)) .and. ID > 0" this adds EMPTY and FIELDGET to the functions and ID
    // to the fields. Names are stored in upper case, so their spelling in the expression does not
    // matter. The sets are added to, not cleared, which lets a caller collect a key and its
    // condition together.
    size_t i = 0;
    while (i < e.size()) {
        const char c = e[i];
        if (c == '\'' || c == '"') {
            size_t j = e.find(c, i + 1);
            // A fatal assertion leaves only this function: the caller goes on with the names found
            // so far, and the test is marked failed.
            ASSERT_NE(j, std::string::npos) << "unterminated text in " << e;
            i = j + 1;
        } else if (c == '.') {
            // Operators have to be taken whole, or AND and OR would be read as field names.
            // Another dot is passed over alone. Without a second dot the text taken cannot match,
            // since each operator ends in one.
            size_t j = e.find('.', i + 1);
            const std::string op = up(e.substr(i, j - i + 1));
            if (op == ".AND." || op == ".OR." || op == ".NOT.") {
                i = j + 1;
            } else {
                ++i;
            }
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t j = i;
            while (j < e.size() && (std::isalnum(static_cast<unsigned char>(e[j])) || e[j] == '_')) ++j;
            const std::string name = up(e.substr(i, j - i));
            // The parenthesis must follow directly: with a space before it, a function name would
            // be counted as a field and fail the lookup.
            if (j < e.size() && e[j] == '(')
                functions.insert(name);
            else
                fields.insert(name);
            i = j;
        } else {
            ++i;
        }
    }
}

}  // namespace

class DbIndexTest : public ::testing::Test {
protected:
    void SetUp() override { INDEXNOSECARAPROVIDERSET([] { return 1; }); }
    // The provider outlives a test, so it is cleared here to keep one test's scope from reaching
    // the next.
    void TearDown() override { INDEXNOSECARAPROVIDERSET(nullptr); }
};

TEST_F(DbIndexTest, IndexedTablesInBuildOrderStoredOnce) {
    const auto& a = INDEXES_FILES();
    const std::vector<std::string> expected = {
        "G_AKTTTP", "G_BANREK", "G_BUDGET", "G_DIVISI", "G_GAJIAN", "G_GAJTHR", "G_JURNAL", "G_JURNEX",
        "G_JURREK", "G_JURREX", "G_KARYAW", "G_KARINF", "G_KURSMA", "G_MAUANG", "G_PCOCTR", "G_PERKIR",
        "G_PERINV", "G_PERSAL", "G_POTP04", "G_POTP21", "G_POTP23", "G_PPHTER", "G_SECURI", "G_SUBLED"};
    EXPECT_EQ(a, expected);
    // The same address on a second call shows that the list is not rebuilt, so callers may keep
    // the reference.
    EXPECT_EQ(&INDEXES_FILES(), &a);
    // the three tables without index file
    DBINDEX idx;
    for (const char* t : {"G_KONTRO", "G_SAVKON", "G_TABLID"}) EXPECT_FALSE(idx.ORDERSOF(t)) << t;
}

TEST_F(DbIndexTest, EveryKeyAndConditionUsesOnlyItsTablesFieldsAndKnownFunctions) {
    // A definition that uses another function fails until its name is added here, in upper case as
    // scan() stores it.
    const std::set<std::string> known = {"EMPTY", "FIELDGET", "CTOD", "UPPER", "LEFT", "RIGHT",
                                         "PADL",  "MONTH",    "YEAR", "DAY",   "DTOS", "DELETED"};
    DBINDEX idx;
    for (const auto& alias : INDEXES_FILES()) {
        SCOPED_TRACE(alias);
        auto def = INITDB_CREATE(alias);
        ASSERT_NE(def, nullptr);
        auto orders = idx.ORDERSOF(alias);
        ASSERT_TRUE(orders);
        ASSERT_FALSE(orders->empty());
        std::set<std::string> tags;
        for (const auto& o : *orders) {
            SCOPED_TRACE(o.ORDER());
            // insert() reports false in second when the name is already there.
            EXPECT_TRUE(tags.insert(o.ORDER()).second) << "duplicate tag";
            // Tag names in a CDX file have at most 10 characters.
            EXPECT_LE(o.ORDER().size(), 10u);
            EXPECT_FALSE(o.KEY().empty());
            EXPECT_FALSE(o.DESCEND());
            EXPECT_FALSE(o.UNIQUE());
            EXPECT_EQ(o.CORDER(), o.ORDER());
            std::set<std::string> functions, fields;
            scan(o.KEY(), functions, fields);
            scan(o.FORCOND(), functions, fields);
            for (const auto& f : functions) EXPECT_TRUE(known.count(f)) << "function " << f;
            for (const auto& f : fields) EXPECT_NE(def->FINDFIELD(f), nullptr) << "field " << f;
            // Every condition leaves out rows without a first field (the journal
            // tables' tags rows deleted by their flag as well, first).
            const std::string cond = o.FORCOND().rfind("!Deleted() .and. ", 0) == 0 ? o.FORCOND().substr(17) : o.FORCOND();
            // rfind with position 0 can match only at the start, so this is a prefix test. The 17
            // characters cut off above are the length of "!Deleted() .and. ".
            EXPECT_EQ(cond.rfind("!Empty(FIELDGET(1))", 0), 0u);
        }
    }
}

TEST_F(DbIndexTest, DeletedRowsDropOutOfEveryTagButTheNamedExceptions) {
    DBINDEX idx;
    for (const auto& alias : INDEXES_FILES()) {
        auto def = INITDB_CREATE(alias);
        const bool hasHapus = def->FINDFIELD("TGL_HAPUS") != nullptr;
        const bool hasVld = def->FINDFIELD("DBF_VLD") != nullptr;
        const auto orders = idx.ORDERSOF(alias);
        for (const auto& o : *orders) {
            // The order over every row's ID keeps deleted and unmarked rows on purpose.
            if (o.ORDER() == TABLEIDALLTAG) {
                EXPECT_EQ(o.KEY(), "ID");
                EXPECT_EQ(o.FORCOND(), "!Empty(FIELDGET(1)) .and. ID > 0");
                // The checks below would fail for this tag, which has neither the deletion date
                // nor the mark in its condition.
                continue;
            }
            const bool live = o.FORCOND().find("TGL_HAPUS==CToD('')") != std::string::npos;
            const bool exception = alias == "G_BUDGET" || alias == "G_BANREK" ||
                                   (alias == "G_SECURI" && o.ORDER() == "ID") || alias == "G_PPHTER";
            // Works both ways: a table with TGL_HAPUS must test it unless it is an exception, and
            // an exception, or a table without the field, must not mention it.
            EXPECT_EQ(live, hasHapus && !exception) << alias << " " << o.ORDER();
            const bool marked = o.FORCOND().find(std::string("DBF_VLD=='") + DBF_VLD_MARK + "'") != std::string::npos;
            // The mark has no exceptions besides the tag skipped above: a table with DBF_VLD tests
            // it in each condition.
            EXPECT_EQ(marked, hasVld) << alias << " " << o.ORDER();
        }
    }
}

TEST_F(DbIndexTest, JournalNumberTagFollowsTheNumberingScope) {
    const std::string upperNo = "Upper(NO)";
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "+PadL(Year(Tanggal),4,'0')"},
        {1, "+PadL(Year(Tanggal),4,'0')+PadL(Month(Tanggal),2,'0')"},
        {2, "+PadL(Year(Tanggal),4,'0')+PadL(Month(Tanggal),2,'0')+PadL(Day(Tanggal),2,'0')"}};
    for (const auto& [scope, extra] : cases) {
        EXPECT_EQ(INDEX_NO_EXTRA(scope), extra);
        const auto orders = DBINDEX(scope).INDEX_G_JURNAL();
        // Asserted before the key is read, so a moved tag is reported as such and not as a wrong
        // key.
        ASSERT_EQ(orders[3].ORDER(), "NO");
        EXPECT_EQ(orders[3].KEY(), upperNo + extra);
        // The init-capture copies the scope, since C++17 does not let a lambda capture a
        // structured binding by name. It replaces the fixture's provider until the next round or
        // TearDown.
        INDEXNOSECARAPROVIDERSET([scope = scope] { return scope; });
        // A DBINDEX made without a scope must give the same key as one given that scope directly.
        EXPECT_EQ(DBINDEX().INDEX_G_JURNAL()[3].KEY(), upperNo + extra);
    }
    // A scope outside 0 to 2 adds nothing, so the key would be the number alone.
    EXPECT_EQ(INDEX_NO_EXTRA(3), "");
}

// This is the value side of the key suffix: for a given scope it must produce the characters that
// the INDEX_NO_EXTRA expression yields for the same date, or a search by number and period would
// miss.
TEST_F(DbIndexTest, PeriodSuffixOfADate) {
    const Date d = Date::fromYmd(2024, 3, 7);
    EXPECT_EQ(DB_NO_EXTRA(d, 0), "2024");
    EXPECT_EQ(DB_NO_EXTRA(d, 1), "202403");
    EXPECT_EQ(DB_NO_EXTRA(d, 2), "20240307");
    EXPECT_EQ(DB_NO_EXTRA(d, 5), "");
    EXPECT_EQ(DB_NO_EXTRA(d), "202403");  // the provider's scope 1
}

// Runs without the fixture, since it needs the provider unset. Constructing DBINDEX is still
// allowed then; the failure comes only when the journal tags are asked for. An explicit scope
// needs no provider.
TEST(DbIndexScope, JournalTagsNeedTheScopeOtherTablesDoNot) {
    INDEXNOSECARAPROVIDERSET(nullptr);
    DBINDEX idx;
    EXPECT_THROW(idx.INDEX_G_JURNAL(), FatalError);
    EXPECT_EQ(idx.INDEX_G_JURNEX().size(), 7u);
    EXPECT_EQ(DBINDEX(2).INDEX_G_JURNAL().size(), 8u);
}

TEST_F(DbIndexTest, JournalTagsAsTheJournalRecordsDefineThem) {
    const auto j = DBINDEX(0).INDEX_G_JURNAL();
    std::vector<std::string> names;
    for (const auto& o : j) names.push_back(o.ORDER());
    EXPECT_EQ(names,
              (std::vector<std::string>{"ID", "IDBLN", "DIVISI_ID", "NO", "TANGGAL", "TGL_NO", "CATATAN", "ID_ALL"}));
    const std::string base =
        std::string("!Deleted() .and. !Empty(FIELDGET(1)) .and. TGL_HAPUS==CToD('') .and. !Empty(TANGGAL) .and. DBF_VLD=='") +
        DBF_VLD_MARK + "'";
    // Each later condition is this text with something appended, so a change to the shared part
    // shows up here first.
    EXPECT_EQ(j[0].FORCOND(), base);
    EXPECT_EQ(j[1].KEY(), "PadL(Month(TANGGAL),2,'0')+PadL(ID,15,'0')");
    EXPECT_EQ(j[1].FORCOND(), base + " .and. Left(NO,1)!='#'");
    EXPECT_EQ(j[6].KEY(), "Upper(Left(CATATAN,50))+DToS(TANGGAL)+Upper(NO)");

    const auto x = DBINDEX(0).INDEX_G_JURNEX();
    EXPECT_EQ(x[5].ORDER(), "PER_TGL_NO");
    EXPECT_EQ(x[5].KEY(), "PadL(PERKIR_ID,6,'0')+PadL(SUBLED_ID,8,'0')+DToS(JURN_TGL)+Upper(JURN_NO)");
    EXPECT_EQ(x[6].KEY(), "PadL(PCOCTR_ID,5,'0')+DToS(JURN_TGL)+Upper(JURN_NO)");
}

TEST_F(DbIndexTest, PaddedKeysTakeTheDefinitionsWidths) {
    DBINDEX idx;
    struct Case {
        const char* alias;
        const char* tag;
        const char* key;
    };
    // Zero padding makes text keys sort as numbers: 12 as "000012" comes before 100 as "000100",
    // while unpadded "100" would sort before "12". The widths are compared as literal text, so a
    // changed width in a definition must be changed here too.
    const Case cases[] = {
        {"G_KURSMA", "MU_BULAN", "PadL(MAUANG_ID,2,'0')+PadL(BULAN,2,'0')"},
        {"G_GAJIAN", "KARYAW_BLN", "PadL(KARYAW_ID,8,'0')+PadL(BULAN,2,'0')"},
        {"G_GAJTHR", "KARYAW_BLN", "PadL(KARYAW_ID,8,'0')+PadL(BULAN,2,'0')"},
        {"G_KARINF", "KARYAW_TGL", "PadL(KARYAW_ID,8,'0')+DToS(TANGGAL_1)"},
        {"G_PERSAL", "PER_DIV_SL", "PadL(PERKIR_ID,6,'0')+PadL(DIVISI_ID,3,'0')+PadL(SUBLED_ID,8,'0')"},
        {"G_PPHTER", "BLN_PTKP", "PadL(BULAN,2,'0')+PadL(PTKP,2,'0')+PadL(BATAS_1,12,'0')"},
        {"G_BUDGET", "PERKIR_DIV", "PadL(PERKIR_ID,6,'0')+PadL(DIVISI_ID,3,'0')"},
        {"G_PERINV", "PERKIR_DIV", "PadL(PERKIR_ID,6,'0')+PadL(DIVISI_ID,3,'0')"},
        {"G_PERKIR", "KODE", "Left(KODE,1)+'.'+Right(KODE,4)"},
        {"G_PERKIR", "NAMA_EN_MU", "Upper(NAMA_ENG)+PadL(MAUANG_ID,2,'0')"},
        {"G_SUBLED", "PER_NAMAEN", "PadL(PERKIR_ID,6,'0')+Upper(NAMA_ENG)"},
        {"G_JURREK", "JUDUL", "Upper(Left(JUDUL,50))+PadL(TANGGAL,2,'0')"},
        {"G_SECURI", "USER", "Upper(User)"},
    };
    for (const auto& c : cases) {
        bool found = false;
        const auto orders = idx.ORDERSOF(c.alias);
        for (const auto& o : *orders)
            if (o.ORDER() == c.tag) {
                found = true;
                EXPECT_EQ(o.KEY(), c.key) << c.alias << " " << c.tag;
            }
        // Without the flag, a tag missing from the table would pass, as the key comparison would
        // not run.
        EXPECT_TRUE(found) << c.alias << " " << c.tag;
    }
}

TEST_F(DbIndexTest, AccountTagsByType) {
    std::map<std::string, std::string> cond;
    // Looking up a missing tag in the map below yields an empty string, so it fails the comparison
    // instead of stopping the test.
    for (const auto& o : DBINDEX().INDEX_G_PERKIR()) cond[o.ORDER()] = o.FORCOND();
    const std::string base = "!Empty(FIELDGET(1)) .and. TGL_HAPUS==CToD('') .and. !Empty(KODE)";
    EXPECT_EQ(cond["ID"], base);
    EXPECT_EQ(cond["NAMA_MU_PS"], base + " .and. GOLONGAN == 1");
    EXPECT_EQ(cond["NAMA_EN_AT"], base + " .and. GOLONGAN == 3");
    EXPECT_EQ(cond["NAMA_MU_BN"], base + " .and. GOLONGAN == 5");
    // The parentheses are needed because .and. binds tighter than .or.: without them every group 5
    // row would enter, deleted ones and those without a code included.
    EXPECT_EQ(cond["KODE_CASH"], base + " .and. (GOLONGAN == 4 .or. GOLONGAN == 5)");
    EXPECT_EQ(cond["PERKIR_2"], base + " .and. PERKIR_2 > 0");
}

// The name is "Index_" followed by a table alias, in any case. A table without tags, a missing
// prefix and an empty alias each give an empty result, not an error.
TEST_F(DbIndexTest, LookupByRunTimeMethodName) {
    DBINDEX idx;
    auto a = idx.SEND("Index_G_JURNEX");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->size(), 7u);
    EXPECT_TRUE(idx.SEND("INDEX_g_subled"));
    EXPECT_FALSE(idx.SEND("Index_G_KONTRO"));
    EXPECT_FALSE(idx.SEND("G_JURNAL"));
    EXPECT_FALSE(idx.SEND("Index_"));
}

TEST_F(DbIndexTest, BuildEntryOfATable) {
    DBINDEX idx;
    auto f = INDEXFILEMAKE("G_JURNAL", "C:\\PT. Maju Jaya\\2024\\DU2DB", idx);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->FILE, "G_JURNAL");
    EXPECT_EQ(f->FILEDB, "G_JURNAL.DU2");
    EXPECT_EQ(f->PATH, "C:\\PT. Maju Jaya\\2024\\DU2DB\\");
    EXPECT_EQ(f->ORDER.size(), 8u);
    // A folder that already ends in a backslash must not get a second one; the path above had none
    // and gains it.
    EXPECT_EQ(INDEXFILEMAKE("G_JURNAL", "X\\", idx)->PATH, "X\\");
    // A table without index definitions gives no entry, so callers must test the result before
    // using it.
    EXPECT_FALSE(INDEXFILEMAKE("G_TABLID", "X", idx));
}
