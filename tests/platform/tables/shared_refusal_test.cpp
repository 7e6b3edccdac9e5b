// An index left half-changed by a killed writer while another workstation has the
// table open: that workstation's writes are refused and stay refused (never taken
// for written) until it gives them up.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <set>
#include <stdexcept>

#include "platform/tables/cdx_index.h"
#include "platform/tables/posix_io.h"
#include "platform/tables/workarea.h"
#include "tables_fixture.h"

namespace {

const std::vector<FieldSpec> kFields = {{"ID", 'N', 8, 0}, {"NAMA", 'C', 12, 0}};
const std::vector<CdxOrderSpec> kTags = {
    {"ID", "ID", "!Deleted()", false, false},
    {"NAMA", "Upper(NAMA)", "!Empty(NAMA)", false, false},
};

void makeTable(const std::string& path, int rows) {
    DbfTable::create(path, kFields);
    WorkAreas areas;
    WorkArea& wa = areas.open(path, "T", {OpenMode::Exclusive, false});
    for (int i = 1; i <= rows; ++i) {
        wa.append();
        wa.putNumber(1, i);
        wa.putString(2, "N" + std::to_string(i));
    }
    wa.commit();
    CdxIndex::createFile(wa.table(), CdxIndex::structuralPath(path), kTags);
}

// A workstation appending rows 101.. in one batch dies after `rows` of them reached
// the table: the index keeps the dead writer's mark, the table holds rows its index
// lacks.
void killWriterInsideABatch(const std::string& path, int rows) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        WorkAreas areas;
        WorkArea& wa = areas.open(path, "K", {OpenMode::Shared, false});
        cdx_open_structural(wa);
        WorkArea::Batch batch(wa);
        for (int i = 0; i < rows; ++i) {
            wa.append(false);
            wa.putNumber(1, 101 + i);
            wa.putString(2, "NEW" + std::to_string(i));
        }
        wa.flush();
        ::raise(SIGKILL);
        ::_exit(3);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
}

std::string nameInFile(const std::string& path, uint32_t recno) {
    auto t = DbfTable::open(path, {OpenMode::Shared, true});
    std::vector<uint8_t> rec(size_t(t->recordLength()));
    t->readRecord(recno, rec.data());
    return std::string(reinterpret_cast<char*>(rec.data()) + 9, 12);
}

}  // namespace

// A change the half-changed index refuses stays pending: every commit throws again,
// the file keeps the old value, and only the caller giving up (letting go of the
// record's lock) ends it, with the buffer showing the file again.
TEST(SharedRefusal, ARefusedChangeIsNeverTakenForWritten) {
    TempFolder dir;
    const std::string path = dir.file("W.DBF");
    makeTable(path, 30);
    WorkAreas areas;
    WorkArea& other = areas.open(path, "O", {OpenMode::Shared, false});
    cdx_open_structural(other);
    killWriterInsideABatch(path, 3);

    struct Case {
        const char* what;
        std::function<void(WorkArea&)> change;
    };
    const std::vector<Case> cases = {
        {"field write", [](WorkArea& a) { a.putString(2, "CHANGED"); }},
        {"key write", [](WorkArea& a) { a.putNumber(1, 777); }},
        {"delete", [](WorkArea& a) { a.deleteRecord(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        other.goTo(4);
        ASSERT_TRUE(other.lockRecord());
        c.change(other);
        EXPECT_THROW(other.commit(), CdxRefused);
        try {
            other.commit();
            ADD_FAILURE() << "the second commit took the refused change for written";
        } catch (const CdxRefused& e) {
            EXPECT_NE(e.indonesian().find("setengah tertulis"), std::string::npos);
        }
        EXPECT_EQ(nameInFile(path, 4), "N4          ");
        EXPECT_THROW(other.goTo(5), CdxRefused);  // the pending change is not dropped by a move
        EXPECT_EQ(other.recno(), 4u);
        // The caller gives up with the record's lock: told once more, the lock goes, and
        // the buffer shows the record as the file holds it.
        EXPECT_THROW(other.unlockAll(), CdxRefused);
        EXPECT_FALSE(other.recordLocked(4));
        EXPECT_FALSE(other.deleted());
        EXPECT_EQ(other.getString(2), "N4          ");
        EXPECT_EQ(other.getNumber(1), 4.0);
        EXPECT_NO_THROW(other.commit());
    }
    EXPECT_THROW(other.append(true), CdxRefused);
    EXPECT_EQ(other.table().recordCount(), 33u);
    // Given up, the area moves again.
    EXPECT_NO_THROW(other.goTo(5));
    EXPECT_EQ(other.getNumber(1), 5.0);
}
