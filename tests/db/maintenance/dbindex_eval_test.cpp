/*
 * Runs the compiled index keys and FOR conditions against hand-made record images and compares the
 * results with literal key texts. A test takes a table's orders from COMPILEDORDERSOF, fills a Rec
 * built on the same table's definition, then asks whether a tag takes the row and which key it
 * gets. The record layout comes from the definition's own expression schema, so no table file is
 * opened. Most rows start as an accepted one and have a single field spoiled, which ties a changed
 * answer to that field.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "db/schema/dbindex.h"
#include "db/schema/initdb_tables.h"

namespace {

// A record image of a definition: blanks, then the given fields written as the table
// file keeps them (text padded, numbers right-aligned, dates YYYYMMDD, logicals T/F).
class Rec {
public:
    // buf_ is sized from schema_, so schema_ must stay declared before it: members are initialised
    // in declaration order.
    explicit Rec(const INITDBTABLE& def) : schema_(INITDBEXPRSCHEMA(def)), buf_(schema_.recordLength(), ' ') {}
    // Text longer than the field is cut first, so the padding length cannot go below zero and the
    // replacement keeps the record length. In a numeric field 10 wide, "42" becomes eight spaces
    // and "42"; in a text field the spaces follow. An empty text blanks the field, which is how
    // the tests make a missing date or code.
    Rec& set(const std::string& name, const std::string& text) {
        const ExprField& f = field(name);
        std::string v = text.substr(0, f.length);
        if (f.type == 'N') v = std::string(f.length - v.size(), ' ') + v;
        else v += std::string(f.length - v.size(), ' ');
        buf_.replace(f.offset, f.length, v);
        return *this;
    }
    // A value too wide for the field prints longer than its width and then loses its last digits
    // in set(): 12345 in a field of width 3 and no decimals is stored as "123". Test values must
    // therefore fit.
    Rec& num(const std::string& name, double value) {
        const ExprField& f = field(name);
        char b[64];
        std::snprintf(b, sizeof b, "%*.*f", f.length, f.decimals, value);
        return set(name, b);
    }
    Rec& date(const std::string& name, int y, int m, int d) { return set(name, Date::fromYmd(y, m, d).dtos()); }
    Rec& logical(const std::string& name, bool b) { return set(name, b ? "T" : "F"); }
    Rec& deletedFlag() {
        buf_[0] = '*';
        return *this;
    }
    // The result points into buf_, so it must not outlive this Rec.
    ExprRecord rec() const { return {buf_.data(), 1}; }

private:
    const ExprField& field(const std::string& name) const {
        const int i = schema_.fieldIndex(name);
        EXPECT_GE(i, 0) << name;
        return schema_.field(i);
    }
    SimpleExprSchema schema_;
    std::string buf_;
};

// The reference points into the caller's vector, which must outlive it. An unknown name records a
// failure and returns the first order so that the test can go on, so the vector must not be empty.
const INDEXORDER& tag(const std::vector<INDEXORDER>& orders, const std::string& name) {
    for (const auto& o : orders)
        if (o.ORDER() == name) return o;
    ADD_FAILURE() << "no tag " << name;
    return orders.front();
}

// An order without a condition has no block and takes every row.
bool in(const INDEXORDER& o, const Rec& r) { return !o.FORBLOCK() || o.FORBLOCK()->matches(r.rec()); }
// KEYBLOCK() is dereferenced unchecked, so the order must have been compiled.
std::string key(const INDEXORDER& o, const Rec& r) { return o.KEYBLOCK()->evalAsText(r.rec()); }

}  // namespace

TEST(DbIndexCompiled, EveryKeyAndConditionCompilesAgainstItsDefinition) {
    for (int scope = 0; scope <= 2; ++scope) {
        DBINDEX idx(scope);
        for (const auto& alias : INDEXES_FILES()) {
            SCOPED_TRACE(alias);
            std::optional<std::vector<INDEXORDER>> orders;
            // Caught here so that the failure names the expression that did not compile, which an
            // escaped exception would not show.
            try {
                orders = idx.COMPILEDORDERSOF(alias);
            } catch (const ExprError& e) {
                FAIL() << e.what() << " in " << e.expression();
            }
            ASSERT_TRUE(orders);
            for (const auto& o : *orders) {
                ASSERT_NE(o.KEYBLOCK(), nullptr) << o.ORDER();
                ASSERT_NE(o.FORBLOCK(), nullptr) << o.ORDER();  // every tag has a condition
                EXPECT_EQ(o.FORBLOCK()->type(), ExprType::Logical);
                // A text key is bounded (the compound index has a key length limit).
                EXPECT_LE(o.KEYBLOCK()->keyLength(), 240) << o.ORDER();
            }
        }
    }
}

// A block left behind after its text changed would go on evaluating the old expression. Each
// setter drops its own block, and COMPILE builds them again from the current texts.
TEST(DbIndexCompiled, SettingATextDropsItsBlock) {
    auto orders = *DBINDEX(0).COMPILEDORDERSOF("G_DIVISI");
    INDEXORDER o = orders[0];
    ASSERT_NE(o.KEYBLOCK(), nullptr);
    o.KEY("NAMA");
    EXPECT_EQ(o.KEYBLOCK(), nullptr);
    o.FORCOND("");
    EXPECT_EQ(o.FORBLOCK(), nullptr);
    INITDB_DIVISI def;
    o.COMPILE(INITDBEXPRSCHEMA(def));
    EXPECT_NE(o.KEYBLOCK(), nullptr);
    EXPECT_EQ(o.FORBLOCK(), nullptr);  // no condition, no block
}

TEST(DbIndexCompiled, JournalRowsInAndOutOfTheTags) {
    INITDB_JURNAL def;
    auto j = *DBINDEX(1).COMPILEDORDERSOF("G_JURNAL");
    // Fills what the journal conditions look at: a date, the DBF_VLD mark, a division above 0 and
    // a number not starting with '#', with the deletion date left blank. Each call gives a fresh
    // row, so the variants below do not affect one another.
    auto good = [&] {
        Rec r(def);
        r.num("ID", 42).num("DIVISI_ID", 2).set("NO", "abc01").date("TANGGAL", 2024, 3, 7).set("CATATAN", "Sewa");
        r.set("DBF_VLD", DBF_VLD_MARK);
        return r;
    };
    const Rec ok = good();
    for (const auto& o : j) EXPECT_TRUE(in(o, ok)) << o.ORDER();
    // NO is uppercased and keeps its full width of 10, then scope 1 adds year and month: "ABC01"
    // plus five spaces plus "202403".
    EXPECT_EQ(key(tag(j, "NO"), ok), "ABC01     202403");
    // Month 3 as "03", then ID 42 padded with zeros to 15 digits.
    EXPECT_EQ(key(tag(j, "IDBLN"), ok), "03000000000000042");
    EXPECT_EQ(key(tag(j, "TGL_NO"), ok), "20240307ABC01     ");

    Rec system = good();
    system.set("NO", "#03");
    // IDBLN leaves out numbers that start with '#'; the plain ID tag has no such condition.
    EXPECT_FALSE(in(tag(j, "IDBLN"), system));
    EXPECT_TRUE(in(tag(j, "ID"), system));

    Rec deleted = good();
    // Deletion here means a filled TGL_HAPUS, not the record's deletion flag.
    deleted.date("TGL_HAPUS", 2024, 3, 8);
    Rec unmarked = good();
    unmarked.set("DBF_VLD", "");
    Rec undated = good();
    undated.set("TANGGAL", "");
    Rec noDivision = good();
    noDivision.num("DIVISI_ID", 0);
    // Each spoiled row still has ID 42, which satisfies ID_ALL; the other tags share the
    // conditions on deletion date, mark and TANGGAL, so one spoiled field drops the row from all
    // of them.
    for (const auto& o : j) {
        // The order over every ID keeps them all (the record-ID issuer looks there).
        const bool all = o.ORDER() == "ID_ALL";
        EXPECT_EQ(in(o, deleted), all) << o.ORDER();
        EXPECT_EQ(in(o, unmarked), all) << o.ORDER();
        EXPECT_EQ(in(o, undated), all) << o.ORDER();
    }
    EXPECT_FALSE(in(tag(j, "DIVISI_ID"), noDivision));
    EXPECT_TRUE(in(tag(j, "TANGGAL"), noDivision));

    // The same number in two months: one key with a yearly scope, two with a monthly one.
    Rec april = good();
    april.date("TANGGAL", 2024, 4, 1);
    auto yearly = *DBINDEX(0).COMPILEDORDERSOF("G_JURNAL");
    // Both keys are "ABC01     2024"; with scope 1 they end in 202403 and 202404.
    EXPECT_EQ(key(tag(yearly, "NO"), ok), key(tag(yearly, "NO"), april));
    EXPECT_NE(key(tag(j, "NO"), ok), key(tag(j, "NO"), april));
    auto daily = *DBINDEX(2).COMPILEDORDERSOF("G_JURNAL");
    EXPECT_EQ(key(tag(daily, "NO"), ok), "ABC01     20240307");
}

TEST(DbIndexCompiled, MasterDataKeys) {
    INITDB_PERKIR pdef;
    auto p = *DBINDEX(0).COMPILEDORDERSOF("G_PERKIR");
    Rec acc(pdef);
    acc.num("ID", 7).set("KODE", "10001").set("NAMA", "Kas Besar").set("NAMA_ENG", "Petty cash").num("MAUANG_ID", 1);
    acc.num("GOLONGAN", 4);
    // The first character, a dot, then the last four: "10001" gives "1" + "." + "0001".
    EXPECT_EQ(key(tag(p, "KODE"), acc), "1.0001");
    // The name fills the first 50 characters, so the two currency digits start at offset 50 and
    // end the key.
    EXPECT_EQ(key(tag(p, "NAMA_MU"), acc).substr(50), "01");
    EXPECT_EQ(key(tag(p, "NAMA_MU"), acc).substr(0, 9), "KAS BESAR");
    // Group 4 is one of the two groups KODE_CASH takes, while NAMA_MU_PS wants group 1. PERKIR_1
    // was left blank, so its own tag skips the row.
    EXPECT_TRUE(in(tag(p, "KODE_CASH"), acc));
    EXPECT_FALSE(in(tag(p, "NAMA_MU_PS"), acc));
    EXPECT_FALSE(in(tag(p, "PERKIR_1"), acc));
    Rec noCode = acc;
    noCode.set("KODE", "");
    EXPECT_FALSE(in(tag(p, "ID"), noCode));

    INITDB_KURSMA kdef;
    auto k = *DBINDEX(0).COMPILEDORDERSOF("G_KURSMA");
    Rec rate(kdef);
    rate.num("MAUANG_ID", 3).num("BULAN", 5).num("KURS", 15000);
    EXPECT_EQ(key(tag(k, "MU_BULAN"), rate), "0305");

    INITDB_SECURI sdef;
    auto s = *DBINDEX(0).COMPILEDORDERSOF("G_SECURI");
    Rec gone(sdef);
    gone.num("ID", 2).set("USER", "budi").date("TGL_HAPUS", 2024, 1, 2);
    EXPECT_TRUE(in(tag(s, "ID"), gone));  // deleted users keep their ID order entry
    EXPECT_FALSE(in(tag(s, "USER"), gone));

    INITDB_BUDGET bdef;
    auto b = *DBINDEX(0).COMPILEDORDERSOF("G_BUDGET");
    Rec budget(bdef);
    budget.num("PERKIR_ID", 12).num("DIVISI_ID", 0).date("TGL_HAPUS", 2024, 1, 2);
    EXPECT_TRUE(in(tag(b, "PERKIR_ID"), budget));  // the budget tags keep deleted rows
    EXPECT_FALSE(in(tag(b, "DIVISI_ID"), budget));
    // 12 padded to six digits and 0 padded to three. Division 0 still forms a key here, although
    // the DIVISI_ID tag refuses it.
    EXPECT_EQ(key(tag(b, "PERKIR_DIV"), budget), "000012000");

    INITDB_PPHTER tdef;
    auto t = *DBINDEX(0).COMPILEDORDERSOF("G_PPHTER");
    Rec bracket(tdef);
    bracket.num("BULAN", 1).num("PTKP", 6).num("BATAS_1", 5400001).num("BATAS_2", 5650000).num("TARIF", 0.25);
    // "01" + "06" + "000005400001": the month, PTKP and BATAS_1 padded to 12 digits. BATAS_2 and
    // TARIF do not enter the key.
    EXPECT_EQ(key(tag(t, "BLN_PTKP"), bracket), "0106000005400001");
    Rec noMonth = bracket;
    noMonth.set("BULAN", "");
    EXPECT_FALSE(in(tag(t, "BLN_PTKP"), noMonth));
}

TEST(DbIndexCompiled, SlipTagsAndTheTaxNumberCondition) {
    INITDB_POTP23 d23;
    INITDB_POTP21 d21;
    auto t23 = *DBINDEX(0).COMPILEDORDERSOF("G_POTP23");
    auto t21 = *DBINDEX(0).COMPILEDORDERSOF("G_POTP21");
    Rec s23(d23);
    s23.set("NO", "bp-1").set("CATATAN", std::string(40, 'x'));
    Rec s21(d21);
    s21.set("NO", "bp-1");
    EXPECT_FALSE(in(tag(t23, "NPWP"), s23));  // PPh 23 lists only slips with a tax number
    EXPECT_TRUE(in(tag(t21, "NPWP"), s21));   // PPh 21 lists every slip
    // Forty characters go in, but the key holds only 30, uppercased.
    EXPECT_EQ(key(tag(t23, "CATATAN"), s23), std::string(30, 'X'));
    EXPECT_EQ(key(tag(t23, "NO"), s23), "BP-1" + std::string(16, ' '));
}
