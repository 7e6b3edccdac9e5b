// Fields by name: reads, writes, probes for optional fields, widths and
// pictures, the error remark (without the values of scrambled fields) and the
// record copies.
#include <fstream>

#include "access_fixture.h"
#include "db/access/append_lock.h"
#include "db/access/fieldaccess.h"
#include "db/access/workareas.h"
#include "util/errorlog.h"

namespace {

// Writes, reads, measures and copies fields of the selected work area by name, and checks the
// trace each write leaves. A write sets a remark with the field's name and, unless the field is
// confidential, its value; when the write fails, that remark goes to VOError.log and the call ends
// in ProgramEnd. Opening a table also selects it, so the last VOOPEN or an ALIASSELECT decides
// which table a call works on. The fixture appends one row and keeps it locked, because a write to
// an unlocked row of a shared table is refused.
class FieldAccessTest : public AccessTest {
protected:
    void SetUp() override {
        AccessTest::SetUp();
        create("G_PERKIR.DU2", {{"ID", 'N', 6, 0}, {"KODE", 'C', 5, 0}, {"SALDO", 'N', 19, 4},
                                {"RATE", 'N', 4, 2}, {"TGL", 'D', 8, 0}, {"AKTIF", 'L', 1, 0}});
        ASSERT_TRUE(VOOPEN("G_PERKIR.DU2", "G_PERKIR", {}, folder_, true));
        ASSERT_TRUE(VOAPPEND(nullptr, false, true));
    }
};

TEST_F(FieldAccessTest, WritesAndReadsByName) {
    EXPECT_EQ(VOFIELDPUT("KODE", std::string("11001")), FieldValue(std::string("11001")));
    VOFIELDPUT("SALDO", 1234.5);
    VOFIELDPUT("TGL", Date::fromYmd(2024, 3, 7));
    VOFIELDPUT("aktif", true);  // names without regard to case
    EXPECT_EQ(VOFIELDGET("KODE"), FieldValue(std::string("11001")));
    EXPECT_EQ(VOFIELDGET("SALDO"), FieldValue(1234.5));
    EXPECT_EQ(VOFIELDGET("TGL"), FieldValue(Date::fromYmd(2024, 3, 7)));
    EXPECT_EQ(VOFIELDGET("AKTIF"), FieldValue(true));
    // The remark keeps the last write only, with the name as the table spells it (AKTIF, though
    // written as aktif) and the logical value as .T.
    EXPECT_EQ(ERRORREMARKGET(), "Field : AKTIF  Value Put: .T.");
}

TEST_F(FieldAccessTest, ProbesForOptionalFields) {
    // With false as the second argument a missing field is no error: the read gives the default
    // passed, or an empty value without one, and no box is shown.
    EXPECT_EQ(VOFIELDGETEX("NOPE", false), FieldValue{});
    EXPECT_EQ(VOFIELDGETEX("NOPE", false, 7.0), FieldValue(7.0));
    EXPECT_EQ(VOFIELDPUTEX("NOPE", 1.0, false), FieldValue{});
    EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(FieldAccessTest, MissingFieldsEndTheProgramWithTheirTexts) {
    EXPECT_THROW(VOFIELDPUT("NOPE", 1.0), ProgramEnd);
    ASSERT_FALSE(boxes_.boxes.empty());
    // A search from position 0 that must also match at 0 is a test of the beginning; whatever
    // follows in the box is left open.
    EXPECT_EQ(boxes_.boxes.back().text.rfind("[Alias : G_PERKIR] -> FieldName \"NOPE\" not found <VOFieldPut> !", 0), 0u);
    // The program has ended for the code under test, so its state is reset and the table opened
    // again before the next missing field is tried.
    program_end_reset_for_tests();
    ASSERT_TRUE(VOOPEN("G_PERKIR.DU2", "G_PERKIR", {}, folder_, true));
    EXPECT_THROW(VOFIELDLEN("NOPE"), ProgramEnd);
    EXPECT_EQ(boxes_.boxes.back().text.rfind("[Alias : G_PERKIR] -> FieldName \"NOPE\" not found <VOFieldLen> !", 0), 0u);
    program_end_reset_for_tests();
    ASSERT_TRUE(VOOPEN("G_PERKIR.DU2", "G_PERKIR", {}, folder_, true));
    EXPECT_THROW(VOFIELDPICTURE("NOPE"), ProgramEnd);
    EXPECT_EQ(boxes_.boxes.back().text.rfind("[VOFieldPicture] Missing Field: \"NOPE\", Alias: \"G_PERKIR\"", 0), 0u);
}

TEST_F(FieldAccessTest, WidthsAndPictures) {
    EXPECT_EQ(VOFIELDLEN("SALDO"), 19);
    EXPECT_EQ(VOFIELDDECLEN("SALDO"), 4);
    // The width counts the point and the decimals: 19 less 1 less 4 leaves 14 whole digits,
    // grouped by commas. RATE with 4 and 2 leaves a single one, hence 9.99.
    EXPECT_EQ(VOFIELDPICTURE("SALDO"), "99,999,999,999,999.9999");
    EXPECT_EQ(VOFIELDPICTURE("ID"), "999,999");
    EXPECT_EQ(VOFIELDPICTURE("RATE"), "9.99");
    EXPECT_EQ(VOFIELDPICTURE("TGL"), "");
    EXPECT_EQ(VOFIELDPICTURE("KODE"), "");
}

TEST_F(FieldAccessTest, PadLeftToTheFieldWidth) {
    VOFIELDPUT("ID", 42.0);
    VOFIELDPUT("KODE", std::string("7"));
    // The number is set without leading blanks and filled up to the field width of 6.
    EXPECT_EQ(VOFIELDPADL("ID", '0'), "000042");
    EXPECT_EQ(VOFIELDPADL("KODE", '0'), "7    ");  // a character field is already full width
}

TEST_F(FieldAccessTest, RemarkOfScrambledFieldsCarriesNoValue) {
    // These tables are opened below under aliases that differ from their file names, so a
    // confidential field has to be recognised under such an alias too.
    create("G_SECURI.DU2", {{"ID", 'N', 3, 0}, {"USER", 'C', 10, 0}, {"SECURI", 'C', 80, 0}, {"PERKIR", 'C', 999, 0}});
    create("G_GAJIAN.DU2", {{"KARYAW_ID", 'N', 8, 0}, {"GAJI_POKOK", 'C', 10, 0}, {"CATATAN", 'C', 100, 0}});
    create("SELBAT_.DIR", {{"CUR_DIR", 'C', 150, 0}, {"PASSWORD", 'C', 21, 0}});
    create("G_POTP21.DU2", {{"ID", 'N', 8, 0}, {"DIVISI_ID", 'N', 3, 0}, {"NO", 'C', 20, 0},
                            {"BRUTO_01", 'N', 12, 0}, {"HASIL_01", 'N', 12, 0}, {"TARIF_01", 'N', 6, 2}});
    create("G_KARYAW.DU2", {{"ID", 'N', 8, 0}, {"NOKTP", 'C', 20, 0}, {"NPWP", 'C', 30, 0},
                            {"NAMA", 'C', 50, 0}, {"ALAMAT", 'C', 50, 0}, {"PTKP", 'N', 12, 0}});
    create("G_POTP23.DU2", {{"NO", 'C', 20, 0}, {"NPWP", 'C', 30, 0}, {"NAMA", 'C', 50, 0}, {"CATATAN", 'C', 50, 0}});
    struct Case {
        std::string file, alias, field, value;
        bool secret;
    };
    // Ordinary fields stand beside confidential ones of the same table, so hiding whole tables
    // would fail as surely as hiding nothing. The second NO follows the identity fields and shows
    // that a value appears again after hidden ones.
    const Case cases[] = {
        {"G_SECURI.DU2", "O_SECURI", "SECURI", "xK3#secretpw", true},
        {"G_SECURI.DU2", "O_SECURI", "PERKIR", "xAB", true},
        {"G_SECURI.DU2", "O_SECURI", "USER", "BUDI", false},
        {"G_GAJIAN.DU2", "O_GAJIAN", "GAJI_POKOK", "q 5000000", true},
        {"G_GAJIAN.DU2", "O_GAJIAN", "CATATAN", "bonus", false},
        {"SELBAT_.DIR", "MTDIR", "PASSWORD", "netpass", true},
        // Every amount of a pay or tax table, whatever its field type.
        {"G_POTP21.DU2", "O_POTP21", "BRUTO_01", "12345678", true},
        {"G_POTP21.DU2", "O_POTP21", "HASIL_01", "9876543", true},
        {"G_POTP21.DU2", "O_POTP21", "TARIF_01", "5", true},
        {"G_POTP21.DU2", "O_POTP21", "ID", "31", false},
        {"G_POTP21.DU2", "O_POTP21", "DIVISI_ID", "2", false},
        {"G_POTP21.DU2", "O_POTP21", "NO", "SP-01", false},
        {"G_KARYAW.DU2", "O_KARYAW", "PTKP", "54000000", true},
        // Who a person is: identity card, tax number, name, address.
        {"G_KARYAW.DU2", "O_KARYAW", "NOKTP", "3171234567890001", true},
        {"G_KARYAW.DU2", "O_KARYAW", "NPWP", "01.234.567.8-901.000", true},
        {"G_KARYAW.DU2", "O_KARYAW", "NAMA", "Budi Santoso", true},
        {"G_KARYAW.DU2", "O_KARYAW", "ALAMAT", "Jl. Melati 7", true},
        {"G_POTP21.DU2", "O_POTP21", "NO", "SP-02", false},
        {"G_POTP23.DU2", "O_POTP23", "NPWP", "02.345.678.9-012.000", true},
        {"G_POTP23.DU2", "O_POTP23", "NAMA", "PT Sinar", true},
        {"G_POTP23.DU2", "O_POTP23", "CATATAN", "jasa", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Several cases share a table: it is opened at its first case, gets its one row there, and
        // the later cases write to that same row.
        if (!ISOPENED(c.alias)) {
            ASSERT_TRUE(VOOPEN(c.file, c.alias, {}, folder_, true));
        }
        // A table opened by an earlier case is no longer the selected one, since other tables were
        // opened after it.
        ALIASSELECT sel(c.alias);
        if (CURRENTAREA()->lastRec() == 0) {
            ASSERT_TRUE(VOAPPEND(nullptr, false, true));
        }
        // The values are listed as text; the type in the table's structure decides whether one is
        // written as a number or as characters.
        const int pos = CURRENTAREA()->fieldPos(c.field);
        if (CURRENTAREA()->field(pos).type == 'N')
            VOFIELDPUT(c.field, std::stod(c.value));
        else
            VOFIELDPUT(c.field, c.value);
        if (c.secret) {
            // Compared whole, so that even an empty value label after the name would fail.
            EXPECT_EQ(ERRORREMARKGET(), "Field : " + c.field);
        } else if (CURRENTAREA()->field(pos).type == 'N') {
            // a number shows as the runtime shows numbers
            EXPECT_EQ(ERRORREMARKGET().rfind("Field : " + c.field + "  Value Put: " + c.value, 0), 0u)
                << ERRORREMARKGET();
        } else {
            EXPECT_EQ(ERRORREMARKGET(), "Field : " + c.field + "  Value Put: " + c.value);
        }
    }
}

TEST_F(FieldAccessTest, CopyByEqualNamesSkipsExceptionsAndMissingFields) {
    create("SRC.DBF", {{"KODE", 'C', 5, 0}, {"SALDO", 'N', 19, 4}, {"OTHER", 'C', 3, 0}});
    ASSERT_TRUE(VOOPEN("SRC.DBF", "SRC", {}, folder_, true));
    ASSERT_TRUE(VOAPPEND(nullptr, false, true));
    VOFIELDPUT("KODE", std::string("A1"));
    VOFIELDPUT("SALDO", 99.0);
    // The same file as the fixture's, opened a second time under another alias. The append gives
    // DST a fresh row, and DST stays selected as the target of the copy.
    ASSERT_TRUE(VOOPEN("G_PERKIR.DU2", "DST", {}, folder_, true));
    ASSERT_TRUE(VOAPPEND(nullptr, false, true));
    VOFIELDPUT("ID", 5.0);
    // The list names the fields to leave out, not those to copy. OTHER exists in the source alone
    // and ID in the target alone; neither stops the copy.
    EXPECT_TRUE(VOFIELDGETPUT("SRC", {"SALDO"}));
    EXPECT_EQ(VOFIELDGET("KODE"), FieldValue(std::string("A1   ")));
    EXPECT_EQ(VOFIELDGET("SALDO"), FieldValue(0.0));  // left out
    EXPECT_EQ(VOFIELDGET("ID"), FieldValue(5.0));     // the source lacks it: untouched
}

TEST_F(FieldAccessTest, ValueTooWideGoesToTheErrorHandlerNamingFieldAndValue) {
    EXPECT_THROW(VOFIELDPUT("RATE", 123.0), ProgramEnd);  // N 4.2 holds at most 9.99
    // The failed write has thrown by now, and the log is read from disk to see what the error
    // handler wrote.
    std::ifstream log(nativeFile("VOError.log"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Field : RATE  Value Put: 123"), std::string::npos);
}

// A pay amount too wide for its field ends in the error log: the field is named, its
// value is not, nor the value of the amount written before it.
TEST_F(FieldAccessTest, AFailedPayWriteLeavesNoAmountInTheLog) {
    create("G_POTP21.DU2", {{"ID", 'N', 8, 0}, {"BRUTO_01", 'N', 12, 0}, {"HASIL_01", 'N', 12, 0}});
    ASSERT_TRUE(VOOPEN("G_POTP21.DU2", "G_POTP21", {}, folder_, true));
    ASSERT_TRUE(VOAPPEND(nullptr, false, true));
    // A valid amount goes first: its remark is the one that could still be around when the next
    // write fails.
    VOFIELDPUT("HASIL_01", 4455667.0);
    EXPECT_THROW(VOFIELDPUT("BRUTO_01", 12345678901234.0), ProgramEnd);  // N 12 holds 12 digits
    EXPECT_THROW(VOFIELDPUTDEC("BRUTO_01", rt::Decimal::parse("98765432109876").value()), ProgramEnd);
    std::ifstream log(nativeFile("VOError.log"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Field : BRUTO_01"), std::string::npos);
    // The shorter 12345678 is the beginning of the first amount and catches a value that was
    // logged cut off.
    for (const char* amount : {"12345678901234", "12345678", "98765432109876", "4455667"})
        EXPECT_EQ(text.find(amount), std::string::npos) << amount;
    // No write in this test is to an ordinary field, so the label itself must be absent.
    EXPECT_EQ(text.find("Value Put"), std::string::npos);
}

// A write refused to an employee's or a withholding slip's identity field (here: to a
// shared record nobody locked) names the field in the log, never the person.
TEST_F(FieldAccessTest, ARefusedIdentityWriteLeavesNoPersonInTheLog) {
    create("G_KARYAW.DU2", {{"ID", 'N', 8, 0}, {"NOKTP", 'C', 20, 0}, {"NPWP", 'C', 30, 0}, {"NAMA", 'C', 30, 0},
                            {"ALAMAT", 'C', 50, 0}});
    create("G_POTP21.DU2", {{"NO", 'C', 20, 0}, {"NOKTP", 'C', 20, 0}, {"NPWP", 'C', 30, 0}, {"NAMA", 'C', 50, 0},
                            {"ALAMAT", 'C', 50, 0}});
    struct Case {
        const char* file;
        const char* alias;
        const char* field;
        const char* value;
    };
    const Case cases[] = {
        {"G_KARYAW.DU2", "G_KARYAW", "NOKTP", "3171234567890001"},
        {"G_KARYAW.DU2", "G_KARYAW", "NPWP", "01.234.567.8-901.000"},
        {"G_KARYAW.DU2", "G_KARYAW", "NAMA", "Budi Santoso"},
        {"G_KARYAW.DU2", "G_KARYAW", "ALAMAT", "Jl. Melati 7"},
        {"G_POTP21.DU2", "G_POTP21", "NOKTP", "3171234567890002"},
        {"G_POTP21.DU2", "G_POTP21", "NPWP", "01.234.567.8-902.000"},
        {"G_POTP21.DU2", "G_POTP21", "NAMA", "Siti Aminah"},
        {"G_POTP21.DU2", "G_POTP21", "ALAMAT", "Jl. Mawar 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Asked anew for each case, as the failed write before it ended the program. A table not
        // open is opened and given a row of its own.
        if (!ISOPENED(c.alias)) {
            ASSERT_TRUE(VOOPEN(c.file, c.alias, {}, folder_, true));
            ASSERT_TRUE(VOAPPEND(nullptr, false, true));
            // The append leaves its row locked, and with that lock the write below would go
            // through instead of being refused.
            ASSERT_TRUE(VOUNLOCKDB());
        }
        ALIASSELECT sel(c.alias);
        EXPECT_THROW(VOFIELDPUT(c.field, std::string(c.value)), ProgramEnd);  // the record is not locked
    }
    std::ifstream log(nativeFile("VOError.log"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // Checked after all the writes, so a value that any of them put in the log is found, whichever
    // case wrote it.
    for (const Case& c : cases) {
        EXPECT_NE(text.find(std::string("Field : ") + c.field), std::string::npos) << c.field;
        EXPECT_EQ(text.find(c.value), std::string::npos) << c.value;
    }
    EXPECT_EQ(text.find("Value Put"), std::string::npos);
}

TEST_F(FieldAccessTest, AmountsAreWrittenAndReadExactly) {
    // With its point the amount takes 19 characters, exactly the width of SALDO, so it tests the
    // full field as well as the precision.
    const rt::Decimal big = rt::Decimal::parse("12345678901234.5678").value();  // 18 digits: more than a double holds
    EXPECT_EQ(VOFIELDPUTDEC("SALDO", big), big);
    EXPECT_EQ(VOFIELDGETDEC("saldo"), big);
    EXPECT_EQ(ERRORREMARKGET(), "Field : SALDO  Value Put: 12345678901234,5678");  // shown as the runtime shows numbers
    // As a double, 1.005 lies slightly below the half and would round to 1.00; the decimal keeps
    // the exact half and gives 1.01.
    VOFIELDPUTDEC("RATE", rt::Decimal::parse("1.005").value());  // N 4.2: half away from zero
    EXPECT_EQ(VOFIELDGETDEC("RATE"), rt::Decimal::parse("1.01").value());
    EXPECT_THROW(VOFIELDPUTDEC("RATE", rt::Decimal(123)), ProgramEnd);  // too wide: the error handler, as VOFIELDPUT
    std::ifstream log(nativeFile("VOError.log"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Field : RATE  Value Put: 123"), std::string::npos);
}

TEST_F(FieldAccessTest, CopyByListRenamesAndRefusesMissingNames) {
    create("OLD.DBF", {{"KODE_LAMA", 'C', 5, 0}, {"ID", 'N', 6, 0}});
    ASSERT_TRUE(VOOPEN("OLD.DBF", "KVUPDATE", {}, folder_, true));
    ASSERT_TRUE(VOAPPEND(nullptr, false, true));
    VOFIELDPUT("KODE_LAMA", std::string("B2"));
    VOFIELDPUT("ID", 77.0);
    ASSERT_TRUE(VOOPEN("G_PERKIR.DU2", "NEW", {}, folder_, true));
    ASSERT_TRUE(VOAPPEND(nullptr, false, true));
    // Each pair holds the source name, then the target name: KODE_LAMA of the old table fills KODE
    // of the new one.
    EXPECT_TRUE(VOFIELDGETPUTEX2("KVUPDATE", {{"KODE_LAMA", "KODE"}}, 0));
    // A list with a single name uses it on both sides.
    EXPECT_TRUE(VOFIELDGETPUTEX("KVUPDATE", {{"ID"}}));
    EXPECT_EQ(VOFIELDGET("KODE"), FieldValue(std::string("B2   ")));
    EXPECT_EQ(VOFIELDGET("ID"), FieldValue(77.0));
    // KODE exists in the target but not in the source. A name asked for in a list must be there,
    // whereas the copy by equal names passes over such a field.
    EXPECT_THROW(VOFIELDGETPUTEX("KVUPDATE", {{"KODE"}}), ProgramEnd);
}

}  // namespace
