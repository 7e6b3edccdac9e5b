/*
 * Checks which index tags a code lookup searches, what key SEARCHGETVALUE takes from the current
 * row, and how the last picks are stored. The lookups run against a window that records every pass
 * instead of searching, while SEARCHGETVALUE works on a real table with a built index. Language,
 * index provider and stored picks are global, so the tests that change them put them back at the
 * end.
 */
#include <gtest/gtest.h>

#include "db/access/dbcodelookup.h"
#include "maint_fixture.h"

using namespace mainttest;

namespace {

struct Pass {
    std::string alias, tag, value;
    int searchNo;
    bool operator==(const Pass&) const = default;
};

class RecordingSearch : public DATASEARCHWINDOW {
public:
    bool DATASEARCH1(const std::string& alias, const std::string& tag, const std::string& value,
                     int searchNo) override {
        passes.push_back({alias, tag, value, searchNo});
        // Reports success every time. The lookups with two tags still make both passes, so a hit
        // on the first does not stop the second.
        return true;
    }
    std::vector<std::string> tags() const {
        std::vector<std::string> v;
        for (const auto& p : passes) v.push_back(p.tag);
        return v;
    }
    std::vector<Pass> passes;
};

using Lookup = void (*)(DATASEARCHWINDOW&, const std::string&, int, const std::string&, int);

TEST(CodeLookups, TagsByKindAndLanguage) {
    const uint16_t lang = LANGUAGEGET();
    struct Case {
        Lookup fn;
        int kind;
        int language;
        std::vector<std::string> tags;
    };
    // Kind 8 searches code and name, and the language chooses the name tag. Kind 7 searches the
    // code alone, except in DATASEARCHEXPERKIR, which does nothing for it. The other kinds listed
    // make no pass.
    const Case cases[] = {
        {DATASEARCHEXPERKIR, 8, 2, {"KODE", "NAMA_EN_MU"}}, {DATASEARCHEXPERKIR, 8, 1, {"KODE", "NAMA_MU"}},
        {DATASEARCHEXPERKIR, 7, 1, {}},                      {DATASEARCHEXPERKIR, 3, 2, {}},
        {DATASEARCHEXSUBLED, 8, 2, {"PER_KODE", "PER_NAMAEN"}}, {DATASEARCHEXSUBLED, 8, 1, {"PER_KODE", "PER_NAMA"}},
        {DATASEARCHEXSUBLED, 7, 2, {"PER_KODE"}},            {DATASEARCHEXSUBLED, 9, 1, {}},
        {DATASEARCHEXPCOCTR, 8, 2, {"KODE", "NAMA_ENG"}},    {DATASEARCHEXPCOCTR, 8, 1, {"KODE", "NAMA"}},
        {DATASEARCHEXPCOCTR, 7, 1, {"KODE"}},                {DATASEARCHEXPCOCTR, 0, 2, {}},
    };
    for (const auto& c : cases) {
        LANGUAGESET(c.language);
        RecordingSearch w;
        c.fn(w, "O_X", c.kind, "ab", 42);
        EXPECT_EQ(w.tags(), c.tags) << c.kind << " " << c.language;
        // The expected pass borrows its tag from p, as the tags were compared above. What is
        // checked here is that alias, value and search number arrive unchanged.
        for (const auto& p : w.passes) EXPECT_EQ(p, (Pass{"O_X", p.tag, "ab", 42}));
    }
    LANGUAGESET(lang);
}

TEST(CodeLookups, EveryTagTheLookupsNameIsDefined) {
    // The provider is in place before the index definitions are asked for, and is removed at the
    // end so that it does not reach into other tests.
    INDEXNOSECARAPROVIDERSET([] { return 1; });
    for (const char* alias : {"G_PERKIR", "G_SUBLED", "G_PCOCTR"}) {
        const auto orders = DBINDEX().ORDERSOF(alias);
        ASSERT_TRUE(orders);
        for (const auto& tag : DATASEARCHTAGS(alias)) {
            // Ties two separate lists together: a tag renamed in the index definitions but not in
            // the lookups would fail here instead of at a user's search.
            EXPECT_TRUE(std::any_of(orders->begin(), orders->end(), [&](const INDEXORDER& o) { return o.ORDER() == tag; }))
                << alias << " " << tag;
        }
    }
    INDEXNOSECARAPROVIDERSET(nullptr);
}

class SearchValueTest : public MaintTest {
protected:
    void SetUp() override {
        MaintTest::SetUp();
        makeTable("G_PCOCTR", 2, [](Row& r, uint32_t i) {
            // The codes are stored in lower case, so an upper-case result shows that the value
            // comes from the index key and not from the field.
            r.num("ID", i).text("KODE", i == 1 ? "ka450" : "kb100").text("NAMA", "Nama");
        });
        buildIndex("G_PCOCTR");
        a_ = &openArea("G_PCOCTR", OpenMode::Shared);
    }
    WorkArea* a_ = nullptr;
};

TEST_F(SearchValueTest, KeyCutToTheSearchTextInUpperCase) {
    ASSERT_TRUE(cdx_set_order(*a_, "KODE"));
    // In KODE order the top is "ka450", the row the three cases below read.
    a_->goTop();
    struct Case {
        std::string search, expected;
    };
    // "ka" must give a key starting with KA. "ka450x" is longer than the code, so it gives KA450
    // and at most six characters. The alias is passed in lower case and is still found.
    for (const Case& c : {Case{"ka", "KA"}, Case{"ka450x", "KA450"}, Case{"", ""}}) {
        const DBVALUE v = SEARCHGETVALUE("g_pcoctr", "KODE", std::string(c.search));
        ASSERT_TRUE(std::holds_alternative<std::string>(v));
        EXPECT_EQ(std::get<std::string>(v).substr(0, c.expected.size()), c.expected) << c.search;
        EXPECT_LE(std::get<std::string>(v).size(), std::max<size_t>(c.search.size(), 5)) << c.search;
    }
    // A numeric key with a numeric value: the key itself. The order stays set.
    a_->goTo(2);
    const DBVALUE n = SEARCHGETVALUE("G_PCOCTR", "ID", 2.0);
    ASSERT_TRUE(std::holds_alternative<double>(n));
    EXPECT_DOUBLE_EQ(std::get<double>(n), 2.0);
    // SEARCHGETVALUE switched from KODE to ID and leaves it so; a caller that needs its former
    // order has to set it again.
    EXPECT_EQ(a_->orderName(), "ID");
}

TEST_F(SearchValueTest, EndOfFileIsNil) {
    // One past the last record is end of file. There is no key to read there, whether the search
    // value is text or a number.
    a_->goTo(a_->lastRec() + 1);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(SEARCHGETVALUE("G_PCOCTR", "KODE", std::string("ka"))));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(SEARCHGETVALUE("G_PCOCTR", "ID", 1.0)));
}

TEST_F(SearchValueTest, MissingOrderEndsTheProgram) {
    EXPECT_THROW(SEARCHGETVALUE("G_PCOCTR", "NOTAG", std::string("x")), FatalError);
    // An alias that is not open is as fatal as an unknown order.
    EXPECT_THROW(SEARCHGETVALUE("G_NONE", "KODE", std::string("x")), FatalError);
}

TEST(PickSelection, StoredCopies) {
    // The stored picks are global, so they are emptied first and the getters below start from a
    // known state.
    EXPECT_EQ(LVSINGLESELECTSET(0), 0);
    EXPECT_TRUE(LVMULTISELECTSET({}).empty());
    EXPECT_EQ(LVSINGLESELECTGET(), 0);
    EXPECT_TRUE(LVMULTISELECTGET().empty());
    std::vector<int32_t> picked{7, 3, 9};
    EXPECT_EQ(LVMULTISELECTSET(picked), picked);
    EXPECT_EQ(LVSINGLESELECTSET(7), 7);
    picked.push_back(11);  // the caller's array changes afterwards
    EXPECT_EQ(LVMULTISELECTGET(), (std::vector<int32_t>{7, 3, 9}));
    EXPECT_EQ(LVSINGLESELECTGET(), 7);
    LVSINGLESELECTSET(0);
    LVMULTISELECTSET({});
}

}  // namespace
