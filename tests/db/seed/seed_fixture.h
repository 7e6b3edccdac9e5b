/*
 * Gives each test a temporary folder of its own and resets the global state that the seeding and
 * upgrade code reads. SeedFolderTest points the current directory at that folder and installs the
 * doubles before the test body runs. Tables are made first, with createCurrent or createTable,
 * because appendRows opens a file that has to exist. The results are then checked through readAll,
 * which gives rows by field name, or through snapshot and names, which show the folder itself.
 */
#pragma once

// Shared pieces of the seeding and upgrade tests: a temporary tables folder, the
// scrambler double, tables built from edited definitions, and reading rows back.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "../schema/scrambler_double.h"
#include "db/schema/dbcreate.h"
#include "db/upgrade/dbfolderhold.h"
#include "db/schema/initdb_tables.h"
#include "db/access/seedtable.h"
#include "platform/tables/dbf.h"
#include "platform/tables/workarea.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/msgbox_recorder.h"
#include "util/passhash.h"
#include "util/paths.h"

namespace seedtest {

// Password hashes at the lowest cost while it lives.
struct PasshashCheap {
    PasshashCheap() { passhash_set_cost_for_tests(1, 8192); }
    ~PasshashCheap() { passhash_reset_cost(); }
};

namespace fs = std::filesystem;

// A file that can't be opened yields an empty vector, the same as a file of zero length.
inline std::vector<uint8_t> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file of a folder with its bytes.
inline std::map<std::string, std::vector<uint8_t>> snapshot(const std::string& folder) {
    // Two snapshots compare equal only if no file was added, removed or changed; subfolders are
    // left out.
    std::map<std::string, std::vector<uint8_t>> m;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file()) m[e.path().filename().string()] = bytesOf(e.path().string());
    return m;
}

inline std::vector<std::string> names(const std::string& folder) {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(folder)) v.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before a test compares them.
    // Subfolders count here, unlike in snapshot.
    std::sort(v.begin(), v.end());
    return v;
}

// All rows of a table: field name -> value, plus "_DELETED".
using Row = std::map<std::string, FieldValue>;
inline std::vector<Row> readAll(const std::string& path) {
    std::vector<Row> rows;
    // A separate set of work areas leaves the record positions in the global set alone.
    WorkAreas areas;
    WorkArea& a = areas.open(path, "READBACK", {OpenMode::Shared, true});
    // Record numbers start at 1, so record 1 becomes rows[0]. Deleted records stay in the result.
    for (uint32_t r = 1; r <= a.lastRec(); ++r) {
        a.goTo(r);
        Row row;
        for (int i = 1; i <= a.fieldCount(); ++i) row[a.field(i).name] = a.fieldGet(i);
        row["_DELETED"] = a.deleted();
        rows.push_back(row);
    }
    return rows;
}

// These getters throw when the field is missing or holds another type, so a wrong column fails the
// test instead of reading as zero.
inline double num(const Row& r, const std::string& f) { return std::get<double>(r.at(f)); }
inline std::string str(const Row& r, const std::string& f) { return std::get<std::string>(r.at(f)); }
inline bool lgc(const Row& r, const std::string& f) { return std::get<bool>(r.at(f)); }
inline std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

class SeedFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString();
        win = windows_path(folder);
        scrambler.install();
        DIR_CURRENT_SET(win + "\\");
        LISTDBFILESSET({});
        DBUPGRADEWAITS() = {2000, 300, 20};
    }
    void TearDown() override {
        // Work areas close before the holds are released and the directory is cleared. The folder
        // is removed later, when the member dir is destroyed.
        WorkAreas::global().closeAll();
        DBFOLDERHOLD::global().RELEASE();
        DBFOLDERHOLD::global().TURNRELEASE();
        DIR_CURRENT_SET("");
        DBUPGRADEWAITS() = {};
    }
    std::string at(const std::string& name) const { return native_path(win + "\\" + name); }
    bool has(const std::string& name) const { return DBFILEEXISTS(win, name); }

    // Creates a table of the folder from a definition, with its structure edited.
    void createTable(const INITDBTABLE& def, TABLESTRUCTARRAY structure) {
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(VOCREATE(nullptr, win + "\\" + def.FILENAME(), structure));
    }
    void createCurrent(const std::string& code) {
        auto d = INITDB_CREATE(code);
        ASSERT_TRUE(INITDBCREATE(nullptr, win, *d));
    }
    // Appends rows to a table of the folder.
    void appendRows(const std::string& file, const std::vector<DBRECORD>& rows, const std::vector<bool>& deleted = {}) {
        WorkAreas areas;
        WorkArea& a = areas.open(at(file), "FIXTURE", {OpenMode::Exclusive, false});
        for (size_t i = 0; i < rows.size(); ++i) {
            DBAPPENDRECORD(a, rows[i]);
            // The flags may be fewer than the rows: with three rows and {false, true}, only the
            // second is deleted.
            if (i < deleted.size() && deleted[i]) a.deleteRecord();
        }
        a.commit(true);
    }
    // Every data table at the current structure, with a control record of `versi`.
    void currentDataSet(double versi) {
        for (const auto& code : INITDB_CODES()) createCurrent(code);
        appendRows("G_KONTRO.DU2", {{{"VERSI", DBVALUE(versi)}, {"NAMA", DBVALUE(std::string("PT Uji"))}}});
        appendRows("G_SECURI.DU2", {{{"ID", DBVALUE(1.0)}, {"USER", DBVALUE(std::string("Admin"))}}});
    }

    QTemporaryDir dir;
    std::string folder, win;
    PasshashCheap cheap;
    ScramblerDouble scrambler;
    kv::MsgBoxRecorder rec;
    // Declared after rec because it refers to it; destruction runs in reverse, so the scope ends
    // first.
    kv::MsgBoxRecorder::Scope use{rec};
};

}  // namespace seedtest
