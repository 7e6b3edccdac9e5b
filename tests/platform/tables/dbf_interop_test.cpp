// Compatibility with independent DBF readers and writers from Debian packages
// (python3-dbfread, python3-dbf, libdbd-xbase-perl).
#include <fstream>

#include "platform/tables/workarea.h"
#include "tables_fixture.h"

namespace {

// The import probe and the scripts share this one path, so a module that pythonHas finds is also
// there for runPython.
const char* kPython = "/usr/bin/python3";

// Imports the module in a throwaway interpreter and looks only at the exit status, so a missing
// Python, like a missing module, gives false and the tests skip. The name goes into a quoted shell
// command and must be a plain module name.
bool pythonHas(const std::string& module) {
    std::string cmd = std::string(kPython) + " -c 'import " + module + "' 2>/dev/null";
    return runCommand(cmd, nullptr) == 0;
}

// Runs a Python script; returns its exit status, output in *out.
int runPython(const TempFolder& dir, const std::string& script, std::string* out) {
    const std::string file = dir.file("check.py");
    // The temporary stream closes at the end of this statement, so the whole script is on disk
    // before Python starts.
    std::ofstream(file) << script;
    // Python's stderr joins the output, so a traceback shows up in the failure message. The path
    // is not quoted and must hold no blanks.
    return runCommand(std::string(kPython) + " " + file + " 2>&1", out);
}

// 710 bytes over 60 lines, each ending in the Windows-1252 bytes for e acute and e grave.
// pyLongMemo builds the same text in Python, so change both together.
const std::string kLongMemo = [] {
    std::string s;
    for (int i = 0; i < 60; ++i) s += "baris " + std::to_string(i) + " \xE9\xE8\n";
    return s;
}();

// A table with every type we write and the boundary values.
// wideWidth: the width of CATATAN (python-dbf knows no character field wider
// than 255, so its test uses 254).
void writeSample(const std::string& path, int wideWidth = 1500) {
    // The order here fixes the field numbers 1 to 7 used by the put calls below.
    DbfTable::create(path, {{"KODE", 'C', 10, 0},
                            {"NILAI", 'N', 19, 4},
                            {"QTY", 'N', 5, 0},
                            {"TANGGAL", 'D', 8, 0},
                            {"AKTIF", 'L', 1, 0},
                            {"CATATAN", 'C', wideWidth, 0},
                            {"KET", 'M', 10, 0}});
    WorkAreas areas;
    WorkArea& wa = areas.open(path, "S");
    wa.append();
    wa.putString(1, "Caf\xE9 \x80");  // Windows-1252: e acute, euro sign
    // With four decimals this is -1234567890123.5000, exactly the 19 characters of the field.
    wa.putNumber(2, -1234567890123.5);
    // Sign and four digits fill all five characters.
    wa.putNumber(3, -9999);
    wa.putDate(4, Date::fromYmd(2024, 2, 29));
    wa.putLogical(5, true);
    // The closing Z sits in the field's last byte, so a reader that cuts the width short is
    // caught.
    wa.putString(6, std::string(size_t(wideWidth - 1), 'W') + "Z");
    wa.putString(7, kLongMemo);
    wa.append();
    wa.putString(1, "");
    // Also 19 characters with four decimals. Doubles of this size lie 1/64 apart, so .98 and a
    // text rounded to .9844 both read back as .984375, and the scripts can compare for equality.
    wa.putNumber(2, 99999999999999.98);
    wa.putNumber(3, 0);
    wa.putDate(4, Date());
    wa.putLogical(5, false);
    wa.putString(6, "short");
    wa.putString(7, "x");
    // The readers are other processes that open the file by its path, so the records must be
    // written out by the time this returns.
    wa.commit();
}

// Returns a Python expression, not the memo itself. The doubled backslashes leave the accents as
// escapes for Python to expand, which keeps the script file plain ASCII.
std::string pyLongMemo() {
    return "''.join('baris %d \\u00e9\\u00e8\\n' % i for i in range(60))";
}

}  // namespace

TEST(DbfInterop, DbfreadReadsWhatWeWrite) {
    if (!pythonHas("dbfread")) GTEST_SKIP() << "python3-dbfread is not installed";
    TempFolder dir;
    const std::string path = dir.file("SAMPLE.DBF");
    writeSample(path);
    std::string script = R"(
import sys, datetime
from decimal import Decimal
from dbfread import DBF
t = DBF(sys.argv[1] if len(sys.argv) > 1 else ')" + path + R"(', encoding='cp1252', char_decode_errors='strict')
rows = list(t)
fields = [(f.name, f.type, f.length, f.decimal_count) for f in t.fields]
problems = []
def check(what, got, want):
    if got != want:
        problems.append('%s: got %r want %r' % (what, got, want))
check('fields', [f[:2] for f in fields], [('KODE','C'),('NILAI','N'),('QTY','N'),('TANGGAL','D'),('AKTIF','L'),('CATATAN','C'),('KET','M')])
check('count', len(rows), 2)
r = rows[0]
check('kode', r['KODE'], 'Caf\u00e9 \u20ac')
check('nilai', r['NILAI'], -1234567890123.5)
check('qty', r['QTY'], -9999)
check('tanggal', r['TANGGAL'], datetime.date(2024, 2, 29))
check('aktif', r['AKTIF'], True)
check('catatan', r['CATATAN'], 'W' * 1499 + 'Z')
check('ket', r['KET'], )" + pyLongMemo() + R"()
r = rows[1]
check('kode2', r['KODE'], '')
check('nilai2', r['NILAI'], 99999999999999.98)
check('qty2', r['QTY'], 0)
check('tanggal2', r['TANGGAL'], None)
check('aktif2', r['AKTIF'], False)
check('catatan2', r['CATATAN'], 'short')
check('ket2', r['KET'], 'x')
print('\n'.join(problems))
sys.exit(1 if problems else 0)
)";
    std::string out;
    EXPECT_EQ(runPython(dir, script, &out), 0) << out;
}

TEST(DbfInterop, PythonDbfReadsWhatWeWrite) {
    if (!pythonHas("dbf")) GTEST_SKIP() << "python3-dbf is not installed";
    TempFolder dir;
    const std::string path = dir.file("SAMPLE.DBF");
    writeSample(path, 254);
    // Character fields are stripped on the right before comparing, so padding does not count. The
    // blank date is checked only for being false.
    std::string script = R"(
import sys, datetime
import dbf
t = dbf.Table(')" + path + R"(', codepage='cp1252')
t.open(dbf.READ_ONLY)
problems = []
def check(what, got, want):
    if got != want:
        problems.append('%s: got %r want %r' % (what, got, want))
check('count', len(t), 2)
r = t[0]
check('kode', r.kode.rstrip(), 'Caf\u00e9 \u20ac')
check('nilai', float(r.nilai), -1234567890123.5)
check('qty', r.qty, -9999)
check('tanggal', r.tanggal, datetime.date(2024, 2, 29))
check('aktif', bool(r.aktif), True)
check('catatan', r.catatan.rstrip(), 'W' * 253 + 'Z')
check('ket', r.ket, )" + pyLongMemo() + R"()
r = t[1]
check('kode2', r.kode.rstrip(), '')
check('nilai2', float(r.nilai), 99999999999999.98)
check('tanggal2', bool(r.tanggal), False)
check('aktif2', bool(r.aktif), False)
check('ket2', r.ket, 'x')
t.close()
print('\n'.join(problems))
sys.exit(1 if problems else 0)
)";
    std::string out;
    EXPECT_EQ(runPython(dir, script, &out), 0) << out;
}

TEST(DbfInterop, WeReadWhatPythonDbfWrites) {
    if (!pythonHas("dbf")) GTEST_SKIP() << "python3-dbf is not installed";
    // Each dbf_type is paired with the version value that our reader must report for it.
    struct Kind { const char* type; uint8_t version; } kinds[] = {{"db3", 0x83}, {"fp", 0xF5}, {"vfp", 0x30}};
    for (const Kind& k : kinds) {
        // A fresh folder each round, as every kind writes the same file name.
        TempFolder dir;
        const std::string path = dir.file("THEIRS.DBF");
        std::string script = R"(
import datetime, dbf
t = dbf.Table(')" + path + R"(', 'NAME C(20); AMOUNT N(12,2); DAY D; FLAG L; NOTES M', dbf_type=')" +
                             k.type + R"(', codepage='cp1252')
t.open(dbf.READ_WRITE)
t.append(('Caf\u00e9 \u20ac', -1234.56, datetime.date(2023, 12, 31), True, 'memo ' * 40))
t.append(('second', 0, None, False, ''))
t.close()
)";
        std::string out;
        ASSERT_EQ(runPython(dir, script, &out), 0) << k.type << ": " << out;
        WorkAreas areas;
        WorkArea& wa = areas.open(path, "THEIRS", {OpenMode::Shared, true});
        EXPECT_EQ(wa.table().version(), k.version) << k.type;
        ASSERT_EQ(wa.lastRec(), 2u) << k.type;
        wa.goTop();
        // getString keeps the padding: 6 bytes of text and 14 blanks make up C(20).
        EXPECT_EQ(wa.getString(wa.fieldPos("NAME")), std::string("Caf\xE9 \x80") + std::string(14, ' ')) << k.type;
        EXPECT_DOUBLE_EQ(wa.getNumber(wa.fieldPos("AMOUNT")), -1234.56) << k.type;
        EXPECT_EQ(wa.getDate(wa.fieldPos("DAY")), Date::fromYmd(2023, 12, 31)) << k.type;
        EXPECT_TRUE(wa.getLogical(wa.fieldPos("FLAG"))) << k.type;
        std::string memo;
        for (int i = 0; i < 40; ++i) memo += "memo ";
        // The memo is 200 bytes and ends in a blank, which must survive, unlike padding in a
        // character field.
        EXPECT_EQ(wa.getString(wa.fieldPos("NOTES")), memo) << k.type;
        wa.skip();
        EXPECT_TRUE(wa.getDate(wa.fieldPos("DAY")).empty()) << k.type;
        EXPECT_FALSE(wa.getLogical(wa.fieldPos("FLAG"))) << k.type;
    }
}

TEST(DbfInterop, DbfDumpListsOurTables) {
    if (runCommand("command -v dbf_dump >/dev/null 2>&1", nullptr) != 0) GTEST_SKIP() << "dbf_dump is not installed";
    TempFolder dir;
    const std::string path = dir.file("SAMPLE.DBF");
    writeSample(path);
    std::string out;
    ASSERT_EQ(runCommand("dbf_dump --fs '|' " + path + " 2>&1", &out), 0) << out;
    // dbf_dump prints numbers as Perl does and logicals as 1 / 0
    EXPECT_NE(out.find("Caf\xE9 \x80|-1234567890123.5|-9999|20240229|1|" + std::string(1499, 'W') + "Z|baris 0"),
              std::string::npos)
        << out;
    // The second record from QTY on: 0, an empty date, false, then the two texts. The match starts
    // after NILAI, so that number's printed form does not matter.
    EXPECT_NE(out.find("|0||0|short|x"), std::string::npos) << out;
    // The memo's last line, showing that the dump did not stop at its first line break.
    EXPECT_NE(out.find("baris 59"), std::string::npos) << out;
}

TEST(DbfInterop, WeReadVisualFoxProNumericAndTimeTypes) {
    if (!pythonHas("dbf")) GTEST_SKIP() << "python3-dbf is not installed";
    TempFolder dir;
    const std::string path = dir.file("VFP.DBF");
    std::string script = R"(
import datetime, dbf
t = dbf.Table(')" + path + R"(', 'I I; B B; T T; Y Y; F F(10,3); N N(6,0)', dbf_type='vfp')
t.open(dbf.READ_WRITE)
t.append((-123456, 2.5e-3, datetime.datetime(2024, 3, 7, 13, 45, 10), 12345.6789, -1.125, 42))
t.close()
)";
    std::string out;
    ASSERT_EQ(runPython(dir, script, &out), 0) << out;
    WorkAreas areas;
    WorkArea& wa = areas.open(path, "VFP", {OpenMode::Shared, true});
    EXPECT_EQ(wa.table().version(), 0x30);
    wa.goTop();
    EXPECT_EQ(wa.getNumber(wa.fieldPos("I")), -123456);
    EXPECT_DOUBLE_EQ(wa.getNumber(wa.fieldPos("B")), 2.5e-3);
    // T holds a date and a time; only the day is compared here, not 13:45:10.
    EXPECT_EQ(wa.getDate(wa.fieldPos("T")), Date::fromYmd(2024, 3, 7));
    // Currency is stored as an integer scaled by 10,000, here 123456789, so four decimals survive
    // exactly.
    EXPECT_DOUBLE_EQ(wa.getNumber(wa.fieldPos("Y")), 12345.6789);
    EXPECT_DOUBLE_EQ(wa.getNumber(wa.fieldPos("F")), -1.125);
    EXPECT_EQ(wa.getNumber(wa.fieldPos("N")), 42);
    // The generic getter must also give the scaled value as a double, not as another alternative
    // of the variant.
    EXPECT_TRUE(std::holds_alternative<double>(wa.fieldGet("Y")));
}
