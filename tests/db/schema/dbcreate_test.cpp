/*
 * Creates real table files in a temporary folder and checks what lands on disk. INITDBCREATE
 * builds a table from a definition, VOCREATE from a literal structure, and the result is read back
 * through DbfTable or, for widths, straight from the header bytes. Refusals show up in two ways: a
 * bad structure throws FatalError, while a bad file name or a failed creation returns false and
 * leaves one message box in the recorder.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "db/schema/dbcreate.h"
#include "db/schema/initdb_tables.h"
#include "platform/runtime/fatal.h"
#include "platform/tables/dbf.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector, for which descriptorBytes falls through to
// its not-found pair.
std::vector<uint8_t> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void touch(const std::string& path, const std::string& text = "x") {
    std::ofstream(path, std::ios::binary) << text;
}

// The raw length and decimals bytes of a field's descriptor in a table file.
std::pair<int, int> descriptorBytes(const std::string& path, const std::string& name) {
    const auto b = bytesOf(path);
    // Descriptors start after the 32-byte header and take 32 bytes each, up to the 0x0D
    // terminator. The size test comes first so that a short file is not read past its end.
    for (size_t off = 32; off + 32 <= b.size() && b[off] != 0x0D; off += 32) {
        // The name takes up to 11 bytes padded with NUL, so it is cut at the first NUL before
        // comparing.
        std::string n(reinterpret_cast<const char*>(&b[off]), 11);
        n = n.substr(0, n.find('\0'));
        if (n == name) return {b[off + 16], b[off + 17]};
    }
    // The two values are bytes from 0 to 255, so -1 cannot be mistaken for a stored width.
    return {-1, -1};
}

class DbCreateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString();
    }
    std::string at(const std::string& name) const { return folder + "/" + name; }
    QTemporaryDir dir;
    std::string folder;
    kv::MsgBoxRecorder rec;
    // Must stay declared after rec: members are built in order and destroyed in reverse, so the
    // recorder outlives the scope that refers to it.
    kv::MsgBoxRecorder::Scope use{rec};
};

TEST_F(DbCreateTest, EveryDefinitionCreatesATableWhoseStructureEqualsIt) {
    const std::string winFolder = windows_path(folder);
    for (const auto& def : INITDB_ALLTABLES()) {
        SCOPED_TRACE(def->FILENAME());
        // The folder goes in as a Windows path, while the file is opened again by its native path,
        // so this also covers the path conversion.
        ASSERT_TRUE(INITDBCREATE(nullptr, winFolder, *def));
        auto t = DbfTable::open(at(def->FILENAME()));
        const auto s = t->structure();
        ASSERT_EQ(s.size(), def->TABLESTRUCT().size());
        for (size_t i = 0; i < s.size(); ++i) {
            const FIELDDESC& d = def->TABLESTRUCT()[i];
            EXPECT_EQ(s[i].name, d.name);
            EXPECT_EQ(std::string(1, s[i].type), d.type);
            // The length compared here is the whole width, so for a wide character field the
            // reader must have joined both descriptor bytes again.
            EXPECT_EQ(s[i].length, d.len) << d.name;
            EXPECT_EQ(s[i].decimals, d.dec) << d.name;
        }
        EXPECT_FALSE(t->hasMemo());
        EXPECT_EQ(t->recordCount(), 0u);
    }
    EXPECT_TRUE(rec.boxes.empty());
    // Wide character fields keep the high byte of the width in the decimals byte.
    EXPECT_EQ(descriptorBytes(at("G_JURNAL.DU2"), "CATATAN"), std::make_pair(220, 5));
    // 1500 is 5 x 256 + 220, so the length byte holds 220 and the decimals byte 5.
    EXPECT_EQ(descriptorBytes(at("G_JURNEX.DU2"), "CATATAN"), std::make_pair(220, 5));
    EXPECT_EQ(descriptorBytes(at("G_SECURI.DU2"), "PERKIR"), std::make_pair(999 & 0xFF, 999 >> 8));
    // On a numeric field the second byte is the real number of decimals, here 0, and the width of
    // 12 fits in one byte.
    EXPECT_EQ(descriptorBytes(at("G_KONTRO.DU2"), "MAX_PPH_4"), std::make_pair(12, 0));
}

TEST_F(DbCreateTest, ListTablesAreCreatedUnderTheirFileNames) {
    INITDB_SELBATDIR m;
    // Setting the name on the object decides which file is created, while the four-column
    // structure stays the same.
    m.FILENAME("NOLKMAP.DIR");
    ASSERT_TRUE(INITDBCREATE(nullptr, folder, m));
    EXPECT_EQ(DbfTable::open(at("NOLKMAP.DIR"))->structure().size(), 4u);
    ASSERT_TRUE(INITDBCREATE(nullptr, folder, INITDB_NOLKDIR()));
    EXPECT_EQ(DbfTable::open(at("NOLK.DIR"))->fields().at(0).length, 150);
}

TEST_F(DbCreateTest, ReplacingATableErasesItsIndexButNothingOutsideItsName) {
    // A folder name with a dot: the companions come from the file name's last dot.
    fs::create_directory(at("PT. Maju Jaya"));
    const std::string table = at("PT. Maju Jaya") + "/G_A.DU2";
    ASSERT_TRUE(VOCREATE(nullptr, table, {{"OLD", "C", 5, 0}}));
    touch(at("PT. Maju Jaya") + "/G_A.CDX");
    touch(at("PT. Maju Jaya") + "/G_A.FPT");
    // Cutting the whole path at its first dot would give PT.CDX and PT.FPT beside the folder.
    // These two files must survive the replacement.
    touch(at("PT.CDX"), "not ours");
    touch(at("PT.FPT"), "not ours");

    // The first creation used the native path and this one the Windows form of the same path; both
    // must reach the same file for the replacement to happen.
    ASSERT_TRUE(VOCREATE(nullptr, windows_path(table), {{"NEW", "N", 10, 2}, {"WHEN", "D", 8, 0}}));
    const auto s = DbfTable::open(table)->structure();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].name, "NEW");
    EXPECT_FALSE(fs::exists(at("PT. Maju Jaya") + "/G_A.CDX"));
    EXPECT_FALSE(fs::exists(at("PT. Maju Jaya") + "/G_A.FPT"));
    EXPECT_TRUE(fs::exists(at("PT.CDX")));
    EXPECT_TRUE(fs::exists(at("PT.FPT")));
}

TEST_F(DbCreateTest, ABadStructureTouchesNoFile) {
    const std::string table = at("G_B.DU2");
    ASSERT_TRUE(VOCREATE(nullptr, table, {{"KEEP", "C", 5, 0}}));
    touch(at("G_B.CDX"), "index");
    const auto before = bytesOf(table);
    // The duplicate name must be found before anything is erased or written. If the check came
    // later, the old table or its index would already be gone when the exception leaves VOCREATE.
    EXPECT_THROW(VOCREATE(nullptr, table, {{"A", "C", 5, 0}, {"A", "N", 3, 0}}), FatalError);
    EXPECT_EQ(bytesOf(table), before);
    EXPECT_TRUE(fs::exists(at("G_B.CDX")));
}

TEST_F(DbCreateTest, InvalidFileNamesAreRefused) {
    // One example for each refused shape: a network share, a blank inside the file name, and a
    // path without a drive or root.
    const std::vector<std::string> bad = {"\\\\server\\share\\X.DBF", windows_path(folder) + "\\G A.DU2",
                                          "rel\\X.DBF"};
    for (const auto& p : bad) {
        // Clearing the recorder on each turn lets the check below demand exactly one box per name.
        rec.clear();
        EXPECT_FALSE(VOCREATE(nullptr, p, {{"A", "C", 5, 0}})) << p;
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].text, "[VOCreate] Invalid File Name : " + p + " !");
    }
    EXPECT_FALSE(fs::exists(at("G A.DU2")));
}

TEST_F(DbCreateTest, ACreationFailureIsReportedWithThePath) {
    const std::string p = windows_path(folder) + "\\NOFOLDER\\G_C.DU2";
    EXPECT_FALSE(VOCREATE(nullptr, p, {{"A", "C", 5, 0}}));
    ASSERT_EQ(rec.boxes.size(), 1u);
    // Finding the text at position 0 makes this a starts-with check. The error text after the
    // prefix varies with the platform and is left open.
    EXPECT_EQ(rec.boxes[0].text.rfind("[VOCreate:lRetCode] Failed creating file : " + p + " !\r\nDOS Error: ", 0), 0u);
}

TEST(CompanionPath, ExtensionOfTheFileNameOnly) {
    EXPECT_EQ(COMPANIONPATH("D:\\PT. Maju\\G_A.DU2", "CDX"), "D:\\PT. Maju\\G_A.CDX");
    EXPECT_EQ(COMPANIONPATH("D:\\PT. Maju\\G_A", "FPT"), "D:\\PT. Maju\\G_A.FPT");
    // Two traps in one path: the dot in the folder name is ignored, and of the two dots in the
    // file name the last one counts.
    EXPECT_EQ(COMPANIONPATH("/a.b/c.d.DBF", "CDX"), "/a.b/c.d.CDX");
    EXPECT_EQ(COMPANIONPATH("X.DBF", "BAK"), "X.BAK");
}

}  // namespace
