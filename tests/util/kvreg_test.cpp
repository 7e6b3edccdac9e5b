/*
 * Checks the KVREG functions, which read and write values below a key named after the application.
 * Each test gets its own store file in a temporary folder, so values do not pass from one test to
 * the next. SetUp names the store and the application before it creates the registry objects, and
 * TearDown destroys the objects before it lets go of the store.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "util/globals.h"
#include "util/kvreg.h"
#include "util/registry.h"

namespace {

class KvRegTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a folder there is no place for the store, so the test stops here.
        ASSERT_TRUE(tmp.isValid());
        winreg::set_store_file(tmp.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
    }
    void TearDown() override {
        registry_objects_destroy();
        winreg::set_store_file("");
        globals_reset_for_tests();
    }
    QTemporaryDir tmp;
};

TEST_F(KvRegTest, SelectedDataRoundTripUnderTheApplicationKey) {
    EXPECT_EQ(KVREGGETSTRINGEX("Setting", "SelectedData", ""), "");
    EXPECT_FALSE(KVREGSUCCESS());
    // The default alone does not tell a missing value from a stored one; the success flag and the
    // error code, here 2, do.
    EXPECT_EQ(KVREGLASTERROR(), 2);
    EXPECT_EQ(KVREGWRITESTRING("Setting", "SelectedData", "D:\\Acc\\PT ABC\\"), 0);
    EXPECT_TRUE(KVREGSUCCESS());
    EXPECT_EQ(KVREGGETSTRINGEX("Setting", "SelectedData", ""), "D:\\Acc\\PT ABC\\");
    CLASS_HKCU direct;
    // Reads by the full key, which shows that the application name stands just above the section.
    EXPECT_EQ(direct.GETSTRING("Software\\Kavrel\\NOLK\\Setting", "SelectedData"), "D:\\Acc\\PT ABC\\");
    // Another application name is another key.
    APPLICATIONNAMESET("PTX");
    EXPECT_EQ(KVREGGETSTRINGEX("Setting", "SelectedData", "none"), "none");
}

TEST_F(KvRegTest, ShapesAndDefaults) {
    KVREGWRITEDWORD("S", "two", 2);
    // A number other than 0 reads as true, not just 1.
    EXPECT_TRUE(KVREGGETLOGICEX("S", "two", false));
    EXPECT_TRUE(KVREGGETLOGICEX("S", "missing", true));
    EXPECT_FALSE(KVREGGETLOGICEX("S", "missing", false));
    KVREGWRITELOGIC("S", "flag", true);
    EXPECT_EQ(KVREGGETDWORD("S", "flag"), 1u);

    EXPECT_EQ(KVREGWRITESHORT("S", "short", -2), 0);
    EXPECT_EQ(KVREGGETSHORT("S", "short"), -2);
    // -2 is stored as the 16 bits 0xFFFE without its sign, so a wider read gives 65534; the short
    // read above gets the sign back.
    EXPECT_EQ(KVREGGETINT("S", "short"), 65534);

    KVREGWRITEWORD("S", "word", 40000);
    EXPECT_EQ(KVREGGETWORDEX("S", "word", 7), 40000);
    EXPECT_EQ(KVREGGETWORDEX("S", "nothing", 7), 7);

    KVREGWRITEDWORD("S", "big", 65537);
    // 65537 is 0x10001, and a word read keeps the low 16 bits: 1.
    EXPECT_EQ(KVREGGETWORD("S", "big"), 1);
    KVREGWRITEDWORD("S", "ffff", 65535);
    EXPECT_EQ(KVREGGETWORD("S", "ffff"), 65535);
    EXPECT_EQ(KVREGGETSHORT("S", "ffff"), -1);

    KVREGWRITEDWORD("S", "max", 0xFFFFFFFFu);
    EXPECT_EQ(KVREGGETDWORDEX("S", "max", 3), 0xFFFFFFFFu);
    // The same 32 bits read as signed give -1. The value exists, so the default 3 is not used.
    EXPECT_EQ(KVREGGETINTEX("S", "max", 3), -1);
}

TEST_F(KvRegTest, NumberReadOfText) {
    KVREGWRITESTRING("S", "n42", "42");
    KVREGWRITESTRING("S", "forty", "forty");
    EXPECT_EQ(KVREGGETINTEX("S", "n42", 9), 0);     // short text: success, 0
    EXPECT_EQ(KVREGGETINTEX("S", "forty", 9), 9);   // too long for 4 bytes: default
    // The code belongs to the last read, so no other registry call may come between.
    EXPECT_EQ(KVREGLASTERROR(), 234);
}

TEST_F(KvRegTest, DeleteKeyRemovesControlsBelowAndWholeApplicationKey) {
    KVREGWRITEINT("WINJURNAL", "Left", 1);
    // This key lies below WINJURNAL and must go with it, while Setting beside it must stay.
    KVREGWRITESTRING("WINJURNAL\\EditKode", "ValueStr", "A");
    KVREGWRITEINT("Setting", "x", 1);
    EXPECT_EQ(KVREGDELETEKEY("WINJURNAL"), 0);
    EXPECT_EQ(KVREGGETINTEX("WINJURNAL", "Left", -5), -5);
    EXPECT_EQ(KVREGGETSTRINGEX("WINJURNAL\\EditKode", "ValueStr", "gone"), "gone");
    EXPECT_EQ(KVREGGETINTEX("Setting", "x", -5), 1);
    // With no section named, the delete takes the application's whole key, so Setting is lost too.
    // A key can be created again afterwards.
    EXPECT_EQ(KVREGDELETEKEY(""), 0);
    EXPECT_EQ(KVREGGETINTEX("Setting", "x", -5), -5);
    EXPECT_EQ(KVREGCREATEKEY("Again"), 0);
}

TEST_F(KvRegTest, BeforeTheRegistryObjectExists) {
    // Written while the object exists, so that the read at the end can show whether the delete in
    // between did anything.
    KVREGWRITEINT("S", "v", 5);
    registry_objects_destroy();
    // Without the object a write still answers 0, as a successful one does, so 0 does not prove
    // that anything was stored.
    EXPECT_EQ(KVREGWRITEINT("S", "w", 5), 0);
    EXPECT_EQ(KVREGGETINT("S", "v"), 0);
    EXPECT_EQ(KVREGGETSTRING("S", "v"), "");
    EXPECT_EQ(KVREGLASTERROR(), 0);
    EXPECT_EQ(KVREGDELETEKEY(""), 0);
    registry_objects_create();
    EXPECT_EQ(KVREGGETINT("S", "v"), 5);  // nothing was deleted
    EXPECT_EQ(KVREGGETINTEX("S", "w", -1), -1);  // nothing was written
}

}  // namespace
