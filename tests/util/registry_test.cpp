/*
 * Runs the registry classes against a store file in a temporary folder and checks how key names
 * are built, which root key applies, and what reads, writes and deletes return. The wrapper
 * objects hold a root key, a working sub-key and the last error, and the calls put the working
 * sub-key before the sub-key they are given. A read that fails returns an empty or zero value, or
 * the caller's default, so LASTERROR has to be looked at right after the call it belongs to. Some
 * tests write through create_key and set_value instead, to store values that the wrapper's own
 * writers do not produce.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "util/registry.h"

using namespace winreg;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    // The store is redirected before a test body touches a key. If the temporary folder could not
    // be made, the assertion ends the set-up before a file name is built from it.
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        set_store_file(tmp.filePath("Registry.ini").toStdString());
    }
    void TearDown() override { set_store_file(""); }
    // GoogleTest builds a new fixture for each test, so every test gets its own folder and starts
    // without the keys of the one before.
    QTemporaryDir tmp;
};

TEST_F(RegistryTest, FullSubkey) {
    // Backslashes are doubled in these literals. The last row is three backslashes, a, and two
    // more, and still comes out as plain "a"; backslashes between components stay, as in A\B\C.
    struct Case { const char* working; const char* sub; const char* full; } cases[] = {
        {"", " \\Setting\\ ", "Setting"},
        {"", "Setting", "Setting"},
        {"", "\\\\", ""},          // two backslashes: one, then empty: the root itself
        {"", "\\", ""},
        {"A", "B\\C\\", "A\\B\\C"},
        {"A", "", "A"},
        {"A", "\\\\", "A"},
        {"\\", "", "\\"},          // a single-backslash working key is kept as it is
        {" \\W\\ ", "x", "W\\x"},
        {"", "\\\\\\a\\\\", "a"},
    };
    for (const auto& c : cases) {
        _REGISTRY r;
        r.WORKING_SUBKEY(c.working);
        EXPECT_EQ(r.BUILD_FULL_SUBKEY(c.sub), c.full) << "'" << c.working << "' + '" << c.sub << "'";
    }
}

TEST_F(RegistryTest, RootAssignment) {
    _REGISTRY r;
    EXPECT_EQ(r.KEY(), HKEY_LOCAL_MACHINE);
    EXPECT_EQ(r.KEY(HKEY_USERS), HKEY_USERS);
    EXPECT_EQ(r.KEY(HKEY_PERFORMANCE_DATA), HKEY_LOCAL_MACHINE);
    // A valid root is set first, so the next line shows that an unknown number falls back to
    // HKEY_LOCAL_MACHINE and does not keep the previous root.
    r.KEY(HKEY_CURRENT_CONFIG);
    EXPECT_EQ(r.KEY(42u), HKEY_LOCAL_MACHINE);
    CLASS_HKCU cu;
    EXPECT_EQ(cu.KEY(), HKEY_CURRENT_USER);
    // The derived class pins its root: asking for another one is ignored without an error, as the
    // LASTERROR check below confirms.
    EXPECT_EQ(cu.KEY(HKEY_LOCAL_MACHINE), HKEY_CURRENT_USER);
    _REGISTRY& base = cu;
    EXPECT_EQ(base.KEY(HKEY_CLASSES_ROOT), HKEY_CURRENT_USER);  // also through the base
    EXPECT_EQ(CLASS_HKCR().KEY(), HKEY_CLASSES_ROOT);
    EXPECT_EQ(CLASS_HKLM().KEY(), HKEY_LOCAL_MACHINE);
    EXPECT_EQ(cu.LASTERROR(), 0);
}

TEST_F(RegistryTest, StringReadsAndWrites) {
    CLASS_HKCU r;
    EXPECT_EQ(r.GETSTRING("K", "V"), "");
    EXPECT_EQ(r.LASTERROR(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(r.GETVALUESTRING("K", "V", "dflt"), "dflt");
    EXPECT_EQ(r.WRITESTRING("K", "V", "text with blanks   "), 0);
    EXPECT_EQ(r.GETSTRING("K", "V"), "text with blanks");  // trailing blanks removed
    EXPECT_EQ(r.LASTERROR(), 0);
    // The key exists by now and only the value is missing, yet the error code is the same as for a
    // missing key.
    EXPECT_EQ(r.GETVALUESTRING("K", "missing", "dflt"), "dflt");
    EXPECT_EQ(r.LASTERROR(), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, LengthLimits) {
    CLASS_HKCU r;
    // Written texts are cut to 2046 characters.
    EXPECT_EQ(r.WRITESTRING("K", "Long", std::string(3000, 'x')), 0);
    EXPECT_EQ(r.GETSTRING("K", "Long"), std::string(2046, 'x'));
    // 2047 characters with the zero byte fill the buffer exactly; one more does not.
    Key k;
    // The long values are stored directly, because WRITESTRING would cut them to 2046 characters
    // before the reading limit is reached.
    ASSERT_EQ(create_key(HKEY_CURRENT_USER, "K", k), 0);
    ASSERT_EQ(set_value(k, "Fits", REG_SZ, std::string(2047, 'y') + '\0'), 0);
    // 2048 characters and the zero byte make 2049 bytes, one more than the 2048 that "Fits" takes
    // up.
    ASSERT_EQ(set_value(k, "TooLong", REG_SZ, std::string(2048, 'z') + '\0'), 0);
    EXPECT_EQ(r.GETSTRING("K", "Fits"), std::string(2047, 'y'));
    EXPECT_EQ(r.LASTERROR(), 0);
    EXPECT_EQ(r.GETSTRING("K", "TooLong"), "");
    EXPECT_EQ(r.LASTERROR(), ERROR_MORE_DATA);
    EXPECT_EQ(r.GETVALUESTRING("K", "TooLong", "dflt"), "dflt");
}

TEST_F(RegistryTest, TypeMismatch) {
    CLASS_HKCU r;
    r.WRITESTRING("K", "s3", "abc");     // 4 bytes with the zero byte
    r.WRITESTRING("K", "s4", "abcd");    // 5 bytes
    r.WRITEINT("K", "n", 7);
    Key k;
    ASSERT_EQ(create_key(HKEY_CURRENT_USER, "K", k), 0);
    ASSERT_EQ(set_value(k, "ex", REG_EXPAND_SZ, std::string("abc") + '\0'), 0);

    // value and rc are what GETINT returns and leaves in LASTERROR; viaDefault is what
    // GETVALUEDWORD gives with 99 as default. The error code decides, not the value: "s3" reads as
    // 0 with success, so 99 is not used.
    struct Case { const char* name; int32_t value; int32_t rc; int32_t viaDefault; } ints[] = {
        {"s3", 0, 0, 0},                   // fits the 4-byte variable: 0, success
        {"s4", 0, ERROR_MORE_DATA, 99},    // does not fit: failure, the default
        {"n", 7, 0, 7},
        {"missing", 0, ERROR_FILE_NOT_FOUND, 99},
    };
    for (const auto& c : ints) {
        EXPECT_EQ(r.GETINT("K", c.name), c.value) << c.name;
        EXPECT_EQ(r.LASTERROR(), c.rc) << c.name;
        EXPECT_EQ(r.GETVALUEDWORD("K", c.name, 99), c.viaDefault) << c.name;
    }
    EXPECT_EQ(r.GETSTRING("K", "n"), "");
    EXPECT_EQ(r.LASTERROR(), 0);
    // Reading a number as text counts as a success with an empty result, so the default does not
    // step in.
    EXPECT_EQ(r.GETVALUESTRING("K", "n", "dflt"), "");
    EXPECT_EQ(r.GETSTRING("K", "ex"), "");
    EXPECT_EQ(r.LASTERROR(), 0);
}

TEST_F(RegistryTest, NumbersAreFourBytes) {
    CLASS_HKCU r;
    EXPECT_EQ(r.WRITEWORD("K", "all", 0xFFFFFFFFu), 0);
    // The same 32 bits, all set, read back as a signed number are -1.
    EXPECT_EQ(r.GETINT("K", "all"), -1);
    EXPECT_EQ(r.WRITEINT("K", "neg", -123456), 0);
    EXPECT_EQ(r.GETWORD("K", "neg"), -123456);
}

TEST_F(RegistryTest, SubKeysCreateAndDelete) {
    CLASS_HKCU r;
    EXPECT_TRUE(r.GET_SUBKEY_VALUENAMES("Win").empty());
    // An empty list alone does not tell a missing key from one without sub-keys; the error code
    // does.
    EXPECT_EQ(r.LASTERROR(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(r.CREATEKEY("Win"), 0);
    r.WRITEINT("Win", "Left", 10);
    EXPECT_TRUE(r.GET_SUBKEY_VALUENAMES("Win").empty());  // values are not sub-keys
    EXPECT_EQ(r.LASTERROR(), 0);
    EXPECT_EQ(r.CREATEKEY("Win"), 0);  // exists: changes nothing
    EXPECT_EQ(r.GETINT("Win", "Left"), 10);
    r.WRITEINT("Win\\Edit1", "Value", 1);
    // Neither Combo nor Inner exists yet: the write creates the whole path.
    r.WRITESTRING("Win\\Combo\\Inner", "ValueStr", "x");
    EXPECT_EQ(r.CREATESUBKEY("Win\\Blank"), 0);
    // Only direct children are listed, so Inner is absent, and the names come sorted although
    // Edit1 was written first.
    EXPECT_EQ(r.GET_SUBKEY_VALUENAMES("Win"), (std::vector<std::string>{"Blank", "Combo", "Edit1"}));

    EXPECT_EQ(r.DELETEVALUE("Win", "Left"), 0);
    EXPECT_EQ(r.DELETEVALUENAME("Win", "Left"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(r.DELETEVALUE("Nope", "Left"), ERROR_FILE_NOT_FOUND);

    // Deleting the key takes everything below it along, which the read of Win\Edit1 then shows.
    EXPECT_EQ(r.DELETESUBKEY("Win"), 0);
    EXPECT_EQ(r.GETINT("Win\\Edit1", "Value"), 0);
    EXPECT_EQ(r.LASTERROR(), ERROR_FILE_NOT_FOUND);
    EXPECT_NE(r.DELETESUBKEY("Win"), 0);
    EXPECT_EQ(r.FLUSH(), 0);
}

TEST_F(RegistryTest, WorkingSubkeyPrefixesEveryOperation) {
    CLASS_HKCU r;
    r.WORKING_SUBKEY("Software\\Kavrel\\");
    EXPECT_EQ(r.WORKING_SUBKEY(), "Software\\Kavrel");
    r.WRITESTRING("NOLK\\Setting", "SelectedData", "D:\\Acc\\");
    // This object has no working sub-key, so it finds the value only under the full path and
    // proves where the prefixed write went.
    CLASS_HKCU plain;
    EXPECT_EQ(plain.GETSTRING("Software\\Kavrel\\NOLK\\Setting", "SelectedData"), "D:\\Acc\\");
    EXPECT_EQ(r.GET_SUBKEY_VALUENAMES(""), std::vector<std::string>{"NOLK"});
}

}  // namespace
