/*
 * Tests the base class that the table definitions build on: its defaults, the recording of fill
 * and rename rules, field widths, and cutting out part of a structure under new names. The methods
 * that add rules return true even when they skip a rule, so the tests look at the stored lists.
 * Asking for an unknown field's width is fatal, while an unknown field in a partial structure is
 * passed over.
 */
#include <gtest/gtest.h>

#include "db/schema/initdb_tables.h"
#include "db/schema/initdbtable.h"
#include "platform/runtime/fatal.h"

TEST(InitDbTable, NewDefinitionHasDefaults) {
    INITDBTABLE t;
    EXPECT_TRUE(t.CREATEIFNOTEXIST());
    EXPECT_TRUE(t.FIELDSCHANGENAME().empty());
    EXPECT_TRUE(t.FIELDSFILLWITH().empty());
    EXPECT_TRUE(t.FIELDSFILLFORCE().empty());
    EXPECT_TRUE(t.EXTRAOPENDB().empty());
    EXPECT_TRUE(t.TABLESTRUCT().empty());
}

TEST(InitDbTable, EmptyFillValuesAreNotRecorded) {
    INITDBTABLE t;
    // One empty value of each kind: unset, number, logical, text, blank text and date. A newly
    // added field already holds its empty value, so a rule for it would have nothing to do.
    const std::vector<DBVALUE> empties = {DBVALUE(), DBVALUE(0.0), DBVALUE(false), DBVALUE(std::string()),
                                          DBVALUE(std::string("   ")), DBVALUE(Date())};
    for (const auto& v : empties) EXPECT_TRUE(t.ADDFIELDFILLWITH("F", v));
    // A rule with no field name is skipped too, even with a value worth storing, and so is one
    // with an empty method name.
    EXPECT_TRUE(t.ADDFIELDFILLWITH("", DBVALUE(5.0)));
    EXPECT_TRUE(t.ADDFIELDFILLWITH("F", SYMBOL{""}));
    EXPECT_TRUE(t.FIELDSFILLWITH().empty());

    t.ADDFIELDFILLWITH("A", DBVALUE(-1.0));
    // The text "0" is not blank and is kept, while the number 0 above was dropped: emptiness
    // depends on the type.
    t.ADDFIELDFILLWITH("B", "0");
    t.ADDFIELDFILLWITH("C", DBVALUE(Date::fromYmd(2024, 1, 31)));
    t.ADDFIELDFILLWITH("D", SYMBOL{"FIELD_D"});
    ASSERT_EQ(t.FIELDSFILLWITH().size(), 4u);
    EXPECT_EQ(std::get<double>(t.FIELDSFILLWITH()[0].value), -1.0);
    EXPECT_EQ(std::get<std::string>(t.FIELDSFILLWITH()[1].value), "0");
    EXPECT_EQ(t.FIELDSFILLWITH()[3].method, "FIELD_D");

    EXPECT_TRUE(t.ADDFIELDFILLFORCE("F", SYMBOL{}));
    EXPECT_TRUE(t.ADDFIELDFILLFORCE("F", SYMBOL{"FIELD_F"}));
    EXPECT_EQ(t.FIELDSFILLFORCE().size(), 1u);
}

TEST(InitDbTable, RenameRuleNeedsBothNames) {
    INITDBTABLE t;
    EXPECT_TRUE(t.ADDFIELDCHANGENAME("", "B", true));
    EXPECT_TRUE(t.ADDFIELDCHANGENAME("A", "", true));
    EXPECT_TRUE(t.FIELDSCHANGENAME().empty());
    // The third value is stored with the pair and, unlike the names, does not decide whether the
    // rule is kept.
    EXPECT_TRUE(t.ADDFIELDCHANGENAME("A", "B", false));
    EXPECT_EQ(t.FIELDSCHANGENAME(), (std::vector<FIELDCHANGENAME>{{"A", "B", false}}));
}

TEST(InitDbTable, FieldLengthIsTheWholeWidth) {
    EXPECT_EQ(INITDB_JURNEX().GETFIELDLEN("NILAI"), 19);
    EXPECT_EQ(INITDB_JURNAL().GETFIELDLEN("CATATAN"), 1500);
    EXPECT_EQ(INITDB_SECURI().GETFIELDLEN("PERKIR"), 999);
    EXPECT_EQ(INITDB_PERKIR().GETFIELDLEN("nama"), 50);  // case ignored
    EXPECT_EQ(INITDBGETFIELDLEN(INITDB_MAUANG(), "ID"), 2);
}

TEST(InitDbTable, FieldLengthOfAMissingFieldEndsTheProgram) {
    INITDB_PERKIR p;
    // Case is ignored in the test above, but the name must match in full: NAM does not find NAMA,
    // and a trailing blank makes a different name.
    for (const char* bad : {"NAM", "NAMA ", "NOSUCH"}) {  // no prefix match, blanks kept
        try {
            p.GETFIELDLEN(bad);
            ADD_FAILURE() << bad;
        } catch (const FatalError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(std::string("Invalid field request: ") + bad, 0), 0u);
        }
    }
}

TEST(InitDbTable, PartialStructureUnderNewNames) {
    INITDB_PERKIR p;
    // Asking for no fields gives an empty structure, not the whole table.
    EXPECT_TRUE(p.GETFILESTRUCT({}, {}).empty());
    // names of another count: own names, names not checked
    EXPECT_EQ(p.GETFILESTRUCT({"KODE", "NOSUCH", "nama"}, {"X"}),
              (TABLESTRUCTARRAY{{"KODE", "C", 5, 0}, {"NAMA", "C", 50, 0}}));
    // a blank new name keeps the field's own name; others are trimmed
    EXPECT_EQ(p.GETFILESTRUCT({"KODE", "NAMA"}, {"   ", "  NM_IND "}),
              (TABLESTRUCTARRAY{{"KODE", "C", 5, 0}, {"NM_IND", "C", 50, 0}}));
    // a missing field shortens the result and the names stay paired by position
    EXPECT_EQ(INITDBGETFILESTRUCT(p, {"NOSUCH", "ID"}, {"A", "B"}), (TABLESTRUCTARRAY{{"B", "N", 6, 0}}));
}

TEST(InitDbTable, PartialStructureRefusesLongNames) {
    INITDB_PERKIR p;
    try {
        // The limit applies to the new name. Eleven characters end in FatalError, whose text names
        // both the field and the table file.
        p.GETFILESTRUCT({"KODE"}, {"ELEVENCHARS"});
        FAIL();
    } catch (const FatalError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "[InitDBTable:GetFileStruct] Fieldname invalid, length more than 10 characters (ELEVENCHARS) !\r\n"
                  "G_PERKIR.DU2");
    }
    // Ten characters is the longest name accepted, matching the structure check.
    EXPECT_EQ(p.GETFILESTRUCT({"KODE"}, {"TENCHARSXX"})[0].name, "TENCHARSXX");
}

TEST(InitDbTable, ValTextRules) {
    EXPECT_EQ(DBVAL("  123"), 123);
    EXPECT_EQ(DBVAL("-1"), -1);
    // Parsing skips leading blanks and stops at the first character that cannot belong to the
    // number. Text without digits, such as a lone minus, gives 0.
    EXPECT_EQ(DBVAL(" 12.5xyz"), 12.5);
    EXPECT_EQ(DBVAL("abc"), 0);
    EXPECT_EQ(DBVAL(""), 0);
    EXPECT_EQ(DBVAL("-"), 0);
}
