// The array server of the grids: typed fields, stable record numbers under every
// order, caption-sort orders flipped and cleared, soft and last seeks, append,
// delete and zap, suspended notifications, field pictures.

#include <gtest/gtest.h>

#include <functional>

#include "platform/grid/arrayserver.h"
#include "platform/runtime/fatal.h"

namespace {

rt::Decimal dec(const char* s) { return *rt::Decimal::parse(s); }

// Five records: CODE, AMOUNT, DAY, OK.
std::unique_ptr<BARRAYSERVER> sample() {
    auto s = std::make_unique<BARRAYSERVER>(std::vector<grid::FieldInfo>{
        {"code", 'C', 6, 0}, {"AMOUNT", 'N', 19, 4}, {"DAY", 'D', 8, 0}, {"OK", 'L', 1, 0}});
    const char* codes[] = {"C3", "A1", "B2", "A1", "D4"};
    const char* amounts[] = {"30", "-5.5", "10", "7", "0.0001"};
    for (int i = 0; i < 5; ++i) {
        s->APPEND();
        s->FIELDPUT("CODE", std::string(codes[i]));
        s->FIELDPUT("AMOUNT", dec(amounts[i]));
        s->FIELDPUT("DAY", Date::fromYmd(2026, 1, 5 - i));
        s->FIELDPUT("OK", i % 2 == 0);
    }
    return s;
}

std::vector<uint32_t> walk(BARRAYSERVER& s) {
    std::vector<uint32_t> r;
    for (s.GOTOP(); !s.EOF_(); s.SKIP(1)) r.push_back(s.RECNO());
    return r;
}

// The state a window action keeps of the server shares its rows; each way of writing
// them after it leaves the kept rows whole, so putting it back gives the server's rows,
// position and order as they were (and a sort on them still in step).
TEST(ArrayServer, AKeptStateComesBackWhateverWroteTheRowsMeanwhile) {
    const std::vector<std::pair<const char*, std::function<void(BARRAYSERVER&)>>> writes = {
        {"FIELDPUT", [](BARRAYSERVER& s) { s.GOTO(2); s.FIELDPUT("CODE", std::string("ZZ")); }},
        {"APPEND", [](BARRAYSERVER& s) { s.APPEND(); s.FIELDPUT("CODE", std::string("NEW")); }},
        {"DELETE", [](BARRAYSERVER& s) { s.GOTO(1); s.DELETE(); }},
        {"ZAP and refill", [](BARRAYSERVER& s) {
             s.ZAP();
             s.reserve(2);
             s.APPEND();
             s.FIELDPUT("CODE", std::string("ONE"));
         }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        auto s = sample();
        ASSERT_TRUE(s->CREATEORDER(BARRAYSERVER::field_order_expression("CODE")));
        s->SETORDER(1);
        s->GOTO(3);
        const std::function<void()> back = s->keep_state();
        write(*s);
        back();
        EXPECT_EQ(s->LASTREC(), 5u);
        EXPECT_EQ(s->RECNO(), 3u);
        EXPECT_EQ(s->ORDERNUMBER(), 1);
        const char* codes[] = {"C3", "A1", "B2", "A1", "D4"};
        for (uint32_t r = 1; r <= 5; ++r) EXPECT_EQ(grid::str(s->RECVALUE(r, 1)), codes[r - 1]) << r;
        EXPECT_EQ(walk(*s), (std::vector<uint32_t>{2, 4, 3, 1, 5}));
        // Written again after it was put back: the kept state's rows are not the server's.
        s->GOTO(1);
        s->FIELDPUT("CODE", std::string("Q"));
        back();
        EXPECT_EQ(grid::str(s->RECVALUE(1, 1)), "C3");
    }
}

TEST(ArrayServer, TypedFieldsAndBlankValues) {
    auto s = sample();
    EXPECT_EQ(s->FCOUNT(), 4);
    EXPECT_EQ(s->FIELDPOS("code"), 1);
    EXPECT_EQ(s->FIELDPOS("NONE"), 0);
    s->GOTO(2);
    EXPECT_EQ(grid::num(s->FIELDGET("AMOUNT")), dec("-5.5"));
    EXPECT_EQ(grid::str(s->FIELDGET("CODE")), "A1");
    EXPECT_EQ(grid::date(s->FIELDGET("DAY")), Date::fromYmd(2026, 1, 4));
    EXPECT_FALSE(grid::logic(s->FIELDGET("OK")));
    s->APPEND();
    EXPECT_EQ(s->RECNO(), 6u);
    EXPECT_TRUE(std::holds_alternative<rt::Decimal>(s->FIELDGET("AMOUNT")));
    EXPECT_TRUE(grid::date(s->FIELDGET("DAY")).empty());
    EXPECT_FALSE(s->FIELDPUT("NONE", std::string("x")));
}

TEST(ArrayServer, OrdersKeepRecordNumbers) {
    auto s = sample();
    ASSERT_TRUE(s->CREATEORDER(BARRAYSERVER::field_order_expression("AMOUNT")));
    EXPECT_EQ(s->ORDERCOUNT(), 1);
    EXPECT_EQ(s->ORDERNUMBER(), 0);  // creating does not select
    EXPECT_EQ(walk(*s), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    s->SETORDER(1);
    EXPECT_EQ(walk(*s), (std::vector<uint32_t>{2, 5, 4, 3, 1}));
    s->GOTO(3);  // AMOUNT 10 stands fourth
    EXPECT_EQ(s->ROWNO(), 4u);
    EXPECT_EQ(grid::num(s->FIELDGET("AMOUNT")), dec("10"));
    // A text order keeps equal keys in record order.
    s->CREATEORDER(BARRAYSERVER::field_order_expression("CODE"), true);
    s->SETORDER(2);
    EXPECT_EQ(walk(*s), (std::vector<uint32_t>{5, 1, 3, 2, 4}));
    // A key write re-sorts; the record keeps its number.
    s->GOTO(5);
    s->FIELDPUT("CODE", std::string("A0"));
    EXPECT_EQ(s->RECNO(), 5u);
    EXPECT_EQ(walk(*s), (std::vector<uint32_t>{1, 3, 2, 4, 5}));
}

TEST(ArrayServer, OrderQuestionsAndClearing) {
    auto s = sample();
    const std::string e = BARRAYSERVER::field_order_expression("CODE");
    EXPECT_EQ(e, "Server:FieldGet(\"CODE\")");
    EXPECT_EQ(BARRAYSERVER::field_of_expression(e), "CODE");
    EXPECT_FALSE(BARRAYSERVER::field_of_expression("CODE+DAY"));
    EXPECT_FALSE(s->CREATEORDER("Server:FieldGet(\"NOPE\")"));
    s->CREATEORDER(e);
    s->CREATEORDER(BARRAYSERVER::field_order_expression("AMOUNT"), true);
    s->SETORDER(2);
    EXPECT_EQ(grid::num(s->ORDERINFO(grid::OrderQuestion::Count)), rt::Decimal(2));
    EXPECT_EQ(grid::num(s->ORDERINFO(grid::OrderQuestion::Number)), rt::Decimal(2));
    EXPECT_EQ(grid::str(s->ORDERINFO(grid::OrderQuestion::Expression, 1)), e);
    EXPECT_TRUE(grid::logic(s->ORDERINFO(grid::OrderQuestion::Descending, 2)));
    EXPECT_EQ(grid::str(s->ORDERINFO(grid::OrderQuestion::Name, 2)), "AMOUNT");
    // Clearing an earlier order moves the current one down.
    s->CLEARORDER(1);
    EXPECT_EQ(s->ORDERNUMBER(), 1);
    EXPECT_EQ(walk(*s), (std::vector<uint32_t>{1, 3, 4, 5, 2}));
    s->CLEARORDER(1);
    EXPECT_EQ(s->ORDERNUMBER(), 0);
    EXPECT_EQ(walk(*s), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
}

TEST(ArrayServer, KeyFunctionOrder) {
    auto s = sample();
    // Order by the absolute amount.
    s->CREATEKEYORDER("ABS(AMOUNT)", [](const BARRAYSERVER& a, uint32_t r) -> grid::Value {
        return a.num_at(r, 2).abs();
    });
    s->SETORDER(1);
    EXPECT_EQ(walk(*s), (std::vector<uint32_t>{5, 2, 4, 3, 1}));
}

TEST(ArrayServer, KeyFunctionOrderFollowsFieldsWrittenAfterTheOrderWasMade) {
    auto s = std::make_unique<BARRAYSERVER>(std::vector<grid::FieldInfo>{{"NAME", 'C', 10, 0}});
    s->CREATEKEYORDER("Upper(Server:NAME)", [](const BARRAYSERVER& a, uint32_t r) -> grid::Value {
        std::string t = grid::str(a.value_at(r, 1));
        for (char& c : t) c = char(std::toupper(static_cast<unsigned char>(c)));
        return t;
    });
    s->SETORDER(1);
    // filled while the order is current: each row appended blank, then named
    for (const char* n : {"kas", "Bank", "hutang"}) {
        s->APPEND();
        s->FIELDPUT("NAME", std::string(n));
    }
    EXPECT_EQ(walk(*s), (std::vector<uint32_t>{2, 3, 1}));
    EXPECT_TRUE(s->SEEK(std::string("HU")));
    EXPECT_EQ(s->RECNO(), 3u);
}

TEST(ArrayServer, SeekSoftAndLast) {
    auto s = sample();
    s->CREATEORDER(BARRAYSERVER::field_order_expression("CODE"));
    EXPECT_FALSE(s->SEEK(std::string("A1")));  // natural order cannot seek
    s->SETORDER(1);
    struct Case { const char* key; bool soft; bool last; bool found; uint32_t recno; bool eof; };
    const Case cases[] = {
        {"A1", false, false, true, 2, false},
        {"A1", false, true, true, 4, false},
        {"A", false, false, true, 2, false},  // a shorter key matches the beginning
        {"B", false, true, true, 3, false},
        {"B9", false, false, false, 0, true},
        {"B9", true, false, false, 1, false},  // soft: the next greater key
        {"Z", true, false, false, 0, true},
        {"", false, false, true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(s->SEEK(std::string(c.key), c.soft, c.last), c.found);
        EXPECT_EQ(s->FOUND(), c.found);
        EXPECT_EQ(s->EOF_(), c.eof);
        if (!c.eof) {
            EXPECT_EQ(s->RECNO(), c.recno);
        }
    }
    s->CREATEORDER(BARRAYSERVER::field_order_expression("AMOUNT"));
    s->SETORDER(2);
    EXPECT_TRUE(s->SEEK(dec("7")));
    EXPECT_EQ(s->RECNO(), 4u);
    EXPECT_FALSE(s->SEEK(dec("8"), true));
    EXPECT_EQ(s->RECNO(), 3u);
}

TEST(ArrayServer, SkipBoundaries) {
    auto s = sample();
    s->GOTOP();
    EXPECT_FALSE(s->SKIP(-1));
    EXPECT_TRUE(s->BOF_());
    EXPECT_EQ(s->RECNO(), 1u);
    s->GOBOTTOM();
    EXPECT_EQ(s->RECNO(), 5u);
    EXPECT_FALSE(s->SKIP(1));
    EXPECT_TRUE(s->EOF_());
    EXPECT_EQ(s->RECNO(), 6u);  // LASTREC + 1 at the end
    EXPECT_TRUE(s->SKIP(-2));
    EXPECT_EQ(s->RECNO(), 4u);
    EXPECT_FALSE(s->GOTO(9));
    EXPECT_TRUE(s->EOF_());
}

TEST(ArrayServer, DeleteAndZap) {
    auto s = sample();
    s->CREATEORDER(BARRAYSERVER::field_order_expression("AMOUNT"));
    s->SETORDER(1);
    s->GOTO(3);
    ASSERT_TRUE(s->DELETE());
    EXPECT_EQ(s->LASTREC(), 4u);
    EXPECT_EQ(s->RECNO(), 3u);  // the next record moved into its place
    EXPECT_EQ(grid::str(s->FIELDGET("CODE")), "A1");
    EXPECT_EQ(walk(*s), (std::vector<uint32_t>{2, 4, 3, 1}));
    s->GOBOTTOM();
    s->GOTO(4);
    s->DELETE();
    EXPECT_EQ(s->RECNO(), 3u);  // the last one went: the new last one
    s->ZAP();
    EXPECT_EQ(s->LASTREC(), 0u);
    EXPECT_TRUE(s->EOF_());
    EXPECT_FALSE(s->DELETE());
    EXPECT_FALSE(s->GOTOP());
    EXPECT_EQ(walk(*s), std::vector<uint32_t>{});
}

TEST(ArrayServer, SuspendedNotificationsTellOnceAtTheEnd) {
    auto s = sample();
    std::vector<std::pair<grid::Notice, std::string>> seen;
    const int id = s->add_listener([&](grid::Notice n, const std::string& f) { seen.emplace_back(n, f); });
    s->GOTO(1);
    s->FIELDPUT("CODE", std::string("X"));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].first, grid::Notice::FieldChange);
    EXPECT_EQ(seen[1].second, "CODE");
    seen.clear();
    s->SUSPENDNOTIFICATION();
    s->SUSPENDNOTIFICATION();
    s->GOTO(2);
    s->FIELDPUT("CODE", std::string("Y"));
    s->APPEND();
    s->RESETNOTIFICATION();
    EXPECT_TRUE(seen.empty());  // still suspended once
    s->RESETNOTIFICATION();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, grid::Notice::Reset);
    s->RESETNOTIFICATION();  // not suspended: nothing
    EXPECT_EQ(seen.size(), 1u);
    s->remove_listener(id);
    s->GOTO(1);
    EXPECT_EQ(seen.size(), 1u);
}

TEST(ArrayServer, FieldPictures) {
    BARRAYSERVER s({{"A", 'N', 19, 4}, {"B", 'N', 5, 0}, {"C", 'N', 6, 2}, {"D", 'N', 3, 0},
                    {"E", 'N', 4, 0}, {"F", 'N', 7, 2}, {"G", 'C', 10, 0}, {"H", 'D', 8, 0}, {"I", 'N', 5, 4}});
    const char* expected[] = {"99,999,999,999,999.9999", "99,999", "999.99", "999", "9,999", "9,999.99", "", "", ".9999"};
    for (int i = 0; i < 9; ++i) {
        const std::string name(1, static_cast<char>('A' + i));
        EXPECT_EQ(s.FIELDPICTURE(name), expected[i]) << name;
    }
    EXPECT_EQ(s.FIELDLEN("G"), 10);
    EXPECT_EQ(s.FIELDLEN(1), 19);
    EXPECT_EQ(s.FIELDLEN("NONE"), 0);
    std::string told;
    grid::set_missing_field_handler([&](const std::string& m) { told = m; });
    EXPECT_THROW(s.FIELDPICTURE("NONE"), FatalError);
    EXPECT_EQ(told, "[FieldPicture] Missing Field: \"NONE\"");
    grid::set_missing_field_handler(nullptr);
}

}  // namespace

// The field list as a table structure: every field in order with its type, length
// and decimals; exclusions matched whatever their case; no fields, no rows.
TEST(ArrayServer, FieldListWithExclusions) {
    BARRAYSERVER s({{"id", 'N', 10, 0}, {"Kode", 'C', 12, 0}, {"SALDO", 'N', 19, 4}, {"TGL", 'D', 8, 0},
                    {"OK", 'L', 1, 0}});
    auto names = [](const std::vector<grid::FieldInfo>& f) {
        std::string out;
        for (const auto& x : f) out += (out.empty() ? "" : ",") + x.name;
        return out;
    };
    const auto all = s.RETALLSTRUCT();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[2].name, "SALDO");
    EXPECT_EQ(all[2].type, 'N');
    EXPECT_EQ(all[2].len, 19);
    EXPECT_EQ(all[2].dec, 4);
    EXPECT_EQ(all[3].type, 'D');
    EXPECT_EQ(all[1].len, 12);
    struct Case {
        std::vector<std::string> exclude;
        const char* kept;
    };
    const Case cases[] = {
        {{}, "ID,KODE,SALDO,TGL,OK"},
        {{"id"}, "KODE,SALDO,TGL,OK"},
        {{"KODE", "ok"}, "ID,SALDO,TGL"},
        {{"kOdE"}, "ID,SALDO,TGL,OK"},
        {{"SAL"}, "ID,KODE,SALDO,TGL,OK"},      // a prefix is not the name
        {{"SALDOX", ""}, "ID,KODE,SALDO,TGL,OK"},
        {{"ID", "KODE", "SALDO", "TGL", "OK"}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(names(s.RETALLSTRUCT(c.exclude)), c.kept) << c.kept;
    BARRAYSERVER none({});
    EXPECT_TRUE(none.RETALLSTRUCT().empty());
    EXPECT_TRUE(none.RETALLSTRUCT({"ID"}).empty());
}
