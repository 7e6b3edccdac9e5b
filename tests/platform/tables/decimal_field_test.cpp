// Exact amounts written to and read from numeric fields.

#include <cstring>

#include "platform/runtime/decimal.h"
#include "platform/tables/workarea.h"
#include "tables_fixture.h"

namespace {

using rt::Decimal;

Decimal D(const char* text) { return Decimal::parse(text).value(); }

TEST(DecimalField, AnAmountIsStoredAsItsOwnTextAndReadBackExactly) {
    TempFolder dir;
    const std::string path = dir.file("G_NILAI.DU2");
    DbfTable::create(path, {{"NILAI", 'N', 19, 4}, {"HARGA", 'N', 10, 2}, {"QTY", 'N', 5, 0}});
    struct Case { const char* in; const char* nilai; const char* harga; const char* qty; } cases[] = {
        {"99999999999999.9999", "99999999999999.9999", nullptr, nullptr},  // the largest N 19.4
        {"-9999999999999.9999", "-9999999999999.9999", nullptr, nullptr},
        {"1851913563062.4568", "1851913563062.4568", nullptr, nullptr},  // beyond a double's 15 digits
        {"0.1", "0.1000", "0.10", "0"},
        {"12.345", "12.3450", "12.35", "12"},  // half away from zero
        {"-12.345", "-12.3450", "-12.35", "-12"},
        {"-0.5", "-0.5000", "-0.50", "-1"},
        {"-0.004", "-0.0040", "0.00", "0"},  // no "-0.00"
    };
    auto right = [](const char* text, size_t width) { return std::string(width - std::strlen(text), ' ') + text; };
    WorkAreas areas;
    WorkArea& wa = areas.open(path, "G_NILAI");
    for (const auto& c : cases) {
        wa.append();
        EXPECT_EQ(wa.getDecimal(1), Decimal());  // a blank field reads 0
        const Decimal v = D(c.in);
        wa.putDecimal(1, v);
        EXPECT_EQ(std::string(wa.rawField(1)), right(c.nilai, 19)) << c.in;
        EXPECT_EQ(wa.getDecimal(1), v) << c.in;
        if (c.harga) {
            wa.putDecimal(2, v);
            EXPECT_EQ(std::string(wa.rawField(2)), right(c.harga, 10)) << c.in;
            wa.putDecimal(3, v);
            EXPECT_EQ(std::string(wa.rawField(3)), right(c.qty, 5)) << c.in;
        }
    }
    // written and read back through the file
    wa.commit();
    wa.goTo(3);
    EXPECT_EQ(wa.getDecimal(1), D("1851913563062.4568"));
    EXPECT_EQ(wa.getNumber(1), 1851913563062.4568);  // the runtime number reads the same text

    // too wide is refused and leaves the field as it was
    EXPECT_THROW(wa.putDecimal(1, D("100000000000000")), DbfError);
    EXPECT_THROW(wa.putDecimal(3, D("100000")), DbfError);
    EXPECT_THROW(wa.putDecimal(2, D("9999999.995")), DbfError);  // rounds to 10000000.00
    EXPECT_EQ(wa.getDecimal(1), D("1851913563062.4568"));
}

TEST(DecimalField, ReadsWhatOtherWritersStore) {
    TempFolder dir;
    const std::string path = dir.file("X.DBF");
    DbfTable::create(path, {{"N", 'N', 20, 6}, {"C", 'C', 2, 0}, {"BIG", 'N', 20, 0}});
    WorkAreas areas;
    WorkArea& wa = areas.open(path, "X");
    wa.append();
    struct Case { double stored; const char* read; } cases[] = {
        {1.23456789, "1.2346"},  // six decimals in the field, rounded once to four
        {-1.00005, "-1.0001"},
        {0, "0.0000"},
    };
    for (const auto& c : cases) {
        wa.putNumber(1, c.stored);
        EXPECT_EQ(wa.getDecimal(1).text(), c.read) << c.stored;
    }
    wa.putNumber(1, 9999999999999.0);
    EXPECT_EQ(wa.getDecimal(1), D("9999999999999"));
    // beyond the amount range is the engine's error, not a wrapped value
    wa.putNumber(3, 1e19);
    EXPECT_THROW(wa.getDecimal(3), DbfError);
    wa.putString(2, "12");
    EXPECT_THROW(wa.getDecimal(2), DbfError);  // not a numeric field
}

}  // namespace
