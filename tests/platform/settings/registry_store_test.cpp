/*
 * Exercises a file-backed imitation of the Windows registry calls: keys are made or opened under a
 * root, values are written and read back through them, and each call answers with a Windows error
 * code. The fixture points the process-wide store at a file in a temporary directory, so it has to
 * run before any key is touched. One test starts the test binary twice more, so that three
 * processes write to the same file at once.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <fstream>
#include <sstream>

#include "common/helper_skip.h"
#include "platform/settings/registry.h"

using namespace winreg;

namespace {

class RegistryStore : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        // Nothing here makes the folder `sub`, so the store itself must create it before its first
        // write.
        file = tmp.filePath("sub/Registry.ini").toStdString();
        set_store_file(file);
    }
    // The store setting outlives the fixture object, so it is changed here, before `tmp` is
    // destroyed and its directory removed.
    void TearDown() override { set_store_file(""); }
    // Returns the data and hands out type and result code through the pointers that are not null.
    // A caller that passes no `rc` sees a failure only as data that differs from what it expects.
    std::string read(const Key& k, const std::string& name, uint32_t* type = nullptr,
                     int32_t* rc = nullptr, uint32_t buffer = 2048) {
        uint32_t t = 0, size = 0;
        std::string data;
        int32_t r = query_value(k, name, t, data, size, buffer);
        if (type) *type = t;
        if (rc) *rc = r;
        return data;
    }
    QTemporaryDir tmp;
    std::string file;
};

TEST_F(RegistryStore, MissingKeyAndValueAreNotFound) {
    Key k;
    EXPECT_EQ(open_key(HKEY_CURRENT_USER, "Software\\Kavrel\\NOLK", k), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Kavrel\\NOLK", k), ERROR_SUCCESS);
    // Starts at a value that is not the expected code, so a result that was not handed out cannot
    // pass for one.
    int32_t rc = -1;
    read(k, "SelectedData", nullptr, &rc);
    EXPECT_EQ(rc, ERROR_FILE_NOT_FOUND);
    // The intermediate keys exist too, with no values.
    Key parent;
    EXPECT_EQ(open_key(HKEY_CURRENT_USER, "Software\\Kavrel", parent), ERROR_SUCCESS);
    // A root handle the store does not know is an error of its own, distinct from a key that is
    // missing under a known root.
    EXPECT_EQ(open_key(0x12345678u, "", parent), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryStore, ValuesRoundTripLosslessly) {
    Key k;
    ASSERT_EQ(create_key(HKEY_CURRENT_USER, "A\\B", k), 0);
    // The data is compared byte for byte, and the closing zero byte is part of it: rows that want
    // one add it themselves, and "NoZero" proves that the store does not append one. "Bin" and
    // "Num" give their lengths explicitly, because a literal with a leading zero byte would
    // otherwise be read as empty. The names and texts with separators, quotes, line ends and high
    // bytes have to be escaped in the file.
    struct Case { std::string name; uint32_t type; std::string data; } cases[] = {
        {"Plain", REG_SZ, std::string("C:\\Data\\PT ABC\\") + '\0'},
        {"Tricky", REG_SZ, std::string("  a, b; \"q\" = @x #y \\z \t\r\n\x80\x93\xFF  ") + '\0'},
        {"Empty", REG_SZ, std::string(1, '\0')},
        {"Num", REG_DWORD, std::string("\xFF\xFF\xFF\xFF", 4)},
        {"Expand", REG_EXPAND_SZ, std::string("%TEMP%") + '\0'},
        {"Bin", REG_BINARY, std::string("\0\x01\xFE", 3)},
        {"NoZero", REG_SZ, "abc"},
        {"a/b\\c%d", REG_SZ, std::string("slashes") + '\0'},
        {"", REG_SZ, std::string("default value") + '\0'},
    };
    for (const auto& c : cases) ASSERT_EQ(set_value(k, c.name, c.type, c.data), 0) << c.name;
    // Another open of the file (as another running copy would) reads the same bytes.
    Key again;
    // Opened in lower case although made as "A\\B"; the lookup of keys ignores case just as that
    // of values does.
    ASSERT_EQ(open_key(HKEY_CURRENT_USER, "a\\b", again), 0);
    for (const auto& c : cases) {
        uint32_t type = 0;
        int32_t rc = -1;
        EXPECT_EQ(read(again, c.name, &type, &rc), c.data) << c.name;
        EXPECT_EQ(rc, 0) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
    }
}

TEST_F(RegistryStore, NamesMatchWithoutRegardToCaseAndKeepFirstSpelling) {
    Key k;
    ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Kavrel\\NOLK\\Setting", k), 0);
    ASSERT_EQ(set_value(k, "SelectedData", REG_SZ, std::string("x") + '\0'), 0);
    // Replaces the value set one line above instead of adding a second one; the new data is kept,
    // the new spelling is not.
    ASSERT_EQ(set_value(k, "SELECTEDDATA", REG_SZ, std::string("y") + '\0'), 0);
    Key k2;
    ASSERT_EQ(open_key(HKEY_CURRENT_USER, "SOFTWARE\\kavrel\\nolk\\SETTING", k2), 0);
    EXPECT_EQ(read(k2, "selecteddata"), std::string("y") + '\0');
    std::string name;
    Key nolk;
    ASSERT_EQ(open_key(HKEY_CURRENT_USER, "Software\\Kavrel\\NOLK", nolk), 0);
    ASSERT_EQ(enum_key(nolk, 0, name, 2048), 0);
    EXPECT_EQ(name, "Setting");
    EXPECT_EQ(enum_key(nolk, 1, name, 2048), ERROR_NO_MORE_ITEMS);
    // Looks at the raw file, because a read through the store would match either spelling and
    // could not show which one was written.
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str().find("SELECTEDDATA"), std::string::npos);
}

TEST_F(RegistryStore, BufferTooSmallGivesMoreData) {
    Key k;
    ASSERT_EQ(create_key(HKEY_CURRENT_USER, "K", k), 0);
    ASSERT_EQ(set_value(k, "S", REG_SZ, std::string("12345") + '\0'), 0);
    uint32_t type = 0, size = 0;
    std::string data = "stale";
    // The value takes 6 bytes, five digits and the zero byte. With room for 4 the call still
    // reports type and full size, so a caller can retry with a larger buffer, but it clears the
    // stale data; room for exactly 6 is enough.
    EXPECT_EQ(query_value(k, "S", type, data, size, 4), ERROR_MORE_DATA);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 6u);
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(query_value(k, "S", type, data, size, 6), 0);
}

TEST_F(RegistryStore, EnumerationAndTreeDeletion) {
    Key k;
    for (const char* p : {"App\\zeta", "App\\Alpha\\Deep\\Deeper", "App\\beta", "Other"})
        ASSERT_EQ(create_key(HKEY_CURRENT_USER, p, k), 0);
    // `k` was overwritten on each round of the loop, so it now stands for "Other" and the value
    // lands there, outside the tree deleted below.
    ASSERT_EQ(set_value(k, "v", REG_DWORD, std::string(4, '\0')), 0);
    Key app;
    ASSERT_EQ(open_key(HKEY_CURRENT_USER, "App", app), 0);
    std::vector<std::string> names;
    std::string name;
    for (uint32_t i = 0; enum_key(app, i, name, 2048) == 0; ++i) names.push_back(name);
    // The keys come sorted by name, not in the order they were made (zeta was first). Deep and
    // Deeper are missing, as the enumeration goes one level down.
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "zeta"}));
    EXPECT_EQ(enum_key(app, 0, name, 5), ERROR_MORE_DATA);  // "Alpha" + zero byte

    EXPECT_EQ(delete_tree(HKEY_CURRENT_USER, "app\\alpha"), 0);
    EXPECT_EQ(open_key(HKEY_CURRENT_USER, "App\\Alpha\\Deep", k), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(open_key(HKEY_CURRENT_USER, "App\\beta", k), 0);
    // The key went with its whole subtree above, and deleting it a second time is reported, not
    // passed over.
    EXPECT_EQ(delete_tree(HKEY_CURRENT_USER, "App\\Alpha"), ERROR_FILE_NOT_FOUND);
    // Deleting the last sub-keys leaves the parent key in place.
    EXPECT_EQ(delete_tree(HKEY_CURRENT_USER, "App\\beta"), 0);
    EXPECT_EQ(delete_tree(HKEY_CURRENT_USER, "App\\zeta"), 0);
    EXPECT_EQ(open_key(HKEY_CURRENT_USER, "App", app), 0);
    EXPECT_EQ(enum_key(app, 0, name, 2048), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(open_key(HKEY_CURRENT_USER, "Other", k), 0);
    // Roots are separate trees.
    EXPECT_EQ(open_key(HKEY_LOCAL_MACHINE, "Other", k), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryStore, DeleteValueKeepsTheKey) {
    Key k;
    ASSERT_EQ(create_key(HKEY_CURRENT_USER, "K", k), 0);
    ASSERT_EQ(set_value(k, "only", REG_DWORD, std::string(4, '\0')), 0);
    EXPECT_EQ(delete_value(k, "ONLY"), 0);
    // The first deletion matched "only" in another case, so nothing is left to delete. The key
    // must still open below even though its last value is gone.
    EXPECT_EQ(delete_value(k, "only"), ERROR_FILE_NOT_FOUND);
    Key again;
    EXPECT_EQ(open_key(HKEY_CURRENT_USER, "K", again), 0);
    EXPECT_EQ(flush(HKEY_CURRENT_USER), 0);
}

TEST_F(RegistryStore, KeyDeletedMeanwhileFailsReads) {
    Key k;
    ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Gone", k), 0);
    ASSERT_EQ(set_value(k, "v", REG_SZ, std::string("x") + '\0'), 0);
    // `k` stays in hand while its key is deleted. Each later call has to look the key up again,
    // and a write must fail instead of quietly bringing the key back.
    ASSERT_EQ(delete_tree(HKEY_CURRENT_USER, "Gone"), 0);
    // Starts as success, so the check below fails if the read reports nothing.
    int32_t rc = 0;
    read(k, "v", nullptr, &rc);
    EXPECT_EQ(rc, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(set_value(k, "v", REG_SZ, std::string("x") + '\0'), ERROR_FILE_NOT_FOUND);
}

// Run as a child process by the test below (the test binary started again with a
// filter and the file to write in the environment).
TEST(RegistryStoreChild, WriteValues) {
    const char* file = std::getenv("KV_REGISTRY_CHILD_FILE");
    const char* prefix = std::getenv("KV_REGISTRY_CHILD_PREFIX");
    // An ordinary run of the whole binary reaches this test as well, without the two variables; it
    // must then step aside and not write anywhere.
    if (!file || !prefix) KV_HELPER_SKIP("helper of the two-process test");
    set_store_file(file);
    Key k;
    ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Kavrel\\NOLK\\Shared", k), 0);
    for (int i = 0; i < 40; ++i) {
        const std::string v = std::to_string(i);
        ASSERT_EQ(set_value(k, std::string(prefix) + v, REG_SZ, v + '\0'), 0);
    }
}

TEST_F(RegistryStore, RunningCopiesKeepEachOthersWrites) {
    const QString self = QCoreApplication::applicationFilePath();
    // QProcess cannot be copied, hence the pointers. If an assertion leaves the test early,
    // destroying them ends the children still running.
    std::vector<std::unique_ptr<QProcess>> children;
    for (const char* prefix : {"a", "b"}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KV_REGISTRY_CHILD_FILE", QString::fromStdString(file));
        env.insert("KV_REGISTRY_CHILD_PREFIX", prefix);
        p->setProcessEnvironment(env);
        p->start(self, {"--gtest_filter=RegistryStoreChild.WriteValues"});
        ASSERT_TRUE(p->waitForStarted());
        children.push_back(std::move(p));
    }
    // This process writes its own 40 values while the children are writing theirs, so there are
    // three writers on one key.
    Key k;
    ASSERT_EQ(create_key(HKEY_CURRENT_USER, "Software\\Kavrel\\NOLK\\Shared", k), 0);
    for (int i = 0; i < 40; ++i) {
        const std::string v = std::to_string(i);
        ASSERT_EQ(set_value(k, "p" + v, REG_SZ, v + '\0'), 0);
    }
    for (auto& p : children) {
        // Both children must have ended before the check, or values still to come would count as
        // lost.
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
    }
    // All 120 values, a0 to a39, b0 to b39 and p0 to p39, must be there. A writer that saved its
    // own older picture of the file would wipe out names the others had added since.
    for (const char* prefix : {"a", "b", "p"}) {
        for (int i = 0; i < 40; ++i) {
            const std::string v = std::to_string(i);
            int32_t rc = -1;
            EXPECT_EQ(read(k, prefix + v, nullptr, &rc), v + '\0') << prefix << v;
        }
    }
}

}  // namespace
