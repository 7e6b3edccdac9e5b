/*
 * Pins the table definitions that data files are created and rebuilt from: field counts,
 * positions, widths, and the rules that fill or rename fields when an old table is brought up to
 * date. Definitions are built directly or through INITDB_CREATE and inspected in memory, without
 * touching a file. Fill rules come as constant values or as method names, which SENDFILLMETHOD
 * runs against an old row, played here by MapRow. Definitions with scrambled constants need a
 * scrambler installed before their rules are read.
 */
#include <gtest/gtest.h>

#include <set>

#include "db/schema/dbstruct.h"
#include "db/schema/initdb_tables.h"
#include "db/schema/slip4_rates.h"
#include "platform/runtime/fatal.h"
#include "scrambler_double.h"

namespace {

// Gives the 1-based position, with 0 for a missing field, so a removed field shows up as a
// mismatch in the position tests.
int position(const INITDBTABLE& t, const std::string& name) {
    const auto& s = t.TABLESTRUCT();
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].name == name) return static_cast<int>(i) + 1;
    return 0;
}

}  // namespace

TEST(InitDbTables, FieldCountsFileNamesAndAliasesInRegistrationOrder) {
    const std::vector<std::pair<std::string, size_t>> expected = {
        {"TABLID", 2},  {"KONTRO", 166}, {"SAVKON", 46}, {"PPHTER", 5},  {"AKTTTP", 35}, {"BANREK", 21},
        {"BUDGET", 21}, {"DIVISI", 20},  {"GAJIAN", 64}, {"GAJTHR", 20}, {"JURREK", 22}, {"JURREX", 10},
        {"JURNAL", 20}, {"JURNEX", 15},  {"KARYAW", 59}, {"KARINF", 18}, {"KURSMA", 15}, {"MAUANG", 17},
        {"PCOCTR", 17}, {"PERKIR", 29},  {"PERSAL", 6},  {"PERINV", 21}, {"POTP04", 138}, {"POTP21", 56},
        {"POTP23", 44}, {"SUBLED", 6},   {"SECURI", 20}};
    const auto all = INITDB_ALLTABLES();
    ASSERT_EQ(all.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& [code, count] = expected[i];
        SCOPED_TRACE(code);
        // The codes and the definitions are two lists that must run in the same order, since they
        // are paired by index.
        EXPECT_EQ(INITDB_CODES()[i], code);
        EXPECT_EQ(all[i]->TABLESTRUCT().size(), count);
        EXPECT_EQ(all[i]->FILENAME(), "G_" + code + ".DU2");
        EXPECT_EQ(all[i]->TABLEALIAS(), "G_" + code);
        EXPECT_TRUE(all[i]->CREATEIFNOTEXIST());
        // Only the users table rewrites a stored field on every rebuild: its security
        // text loses any password it still holds.
        if (code == "SECURI") {
            ASSERT_EQ(all[i]->FIELDSFILLFORCE().size(), 1u);
            EXPECT_EQ(all[i]->FIELDSFILLFORCE()[0].field, "SECURI");
            EXPECT_EQ(all[i]->FIELDSFILLFORCE()[0].method, "FIELD_SECURI");
        } else {
            EXPECT_TRUE(all[i]->FIELDSFILLFORCE().empty());
        }
        EXPECT_TRUE(all[i]->EXTRAOPENDB().empty());
    }
}

TEST(InitDbTables, EveryDefinitionPassesTheStructureCheck) {
    for (const auto& t : INITDB_ALLTABLES()) {
        SCOPED_TRACE(t->FILENAME());
        // An empty message means the structure passes, so a failure prints the broken rule itself.
        EXPECT_EQ(VOVALIDDBSTRUCTMESSAGE(t->FILENAME(), t->TABLESTRUCT()), "");
        for (const auto& f : t->TABLESTRUCT()) EXPECT_NE(f.type, "M") << f.name;  // no memo file
    }
    EXPECT_EQ(VOVALIDDBSTRUCTMESSAGE("NOLK.DIR", INITDB_NOLKDIR().TABLESTRUCT()), "");
    EXPECT_EQ(VOVALIDDBSTRUCTMESSAGE("SELBAT_.DIR", INITDB_SELBATDIR().TABLESTRUCT()), "");
}

TEST(InitDbTables, WideCharacterFieldsAreStatedWhole) {
    // The four tables share CATATAN at one width. The definition states the full 1500; splitting
    // it into two bytes is left to the file writer.
    for (const char* code : {"JURNAL", "JURNEX", "JURREK", "JURREX"}) {
        auto t = INITDB_CREATE(code);
        EXPECT_EQ(*t->FINDFIELD("CATATAN"), (FIELDDESC{"CATATAN", "C", 1500, 0})) << code;
    }
    EXPECT_EQ(*INITDB_SECURI().FINDFIELD("PERKIR"), (FIELDDESC{"PERKIR", "C", 999, 0}));
}

TEST(InitDbTables, TopBracketLimitHoldsTheSeededTenDigitValue) {
    // 5,000,000,000 needs ten digits; both tables carry the same width.
    EXPECT_EQ(*INITDB_KONTRO().FINDFIELD("MAX_PPH_4"), (FIELDDESC{"MAX_PPH_4", "N", 12, 0}));
    EXPECT_EQ(*INITDB_SAVKON().FINDFIELD("MAX_PPH_4"), (FIELDDESC{"MAX_PPH_4", "N", 12, 0}));
    // The bracket below keeps nine digits, so the widening to 12 applies to MAX_PPH_4 and not to
    // the whole group.
    EXPECT_EQ(INITDB_KONTRO().GETFIELDLEN("MAX_PPH_3"), 9);
}

TEST(InitDbTables, MonthlyRateCopiesMatchTheControlRecordFieldByField) {
    INITDB_KONTRO k;
    INITDB_SAVKON s;
    const int first = position(k, "JKK");
    // Positions 51 to 90 are the 40 fields compared below. Pinning both ends means a field added
    // or removed between them is noticed here first.
    ASSERT_EQ(first, 51);
    ASSERT_EQ(position(k, "PPH_NPWPEX"), 90);
    EXPECT_EQ(s.TABLESTRUCT()[0], (FIELDDESC{"BULAN", "N", 2, 0}));
    // BULAN fills index 0 of the copy, so its index 1 + i pairs with index 50 + i of the control
    // record: i = 0 is JKK and i = 39 is PPH_NPWPEX.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(s.TABLESTRUCT()[1 + i], k.TABLESTRUCT()[first - 1 + i]) << i;
}

TEST(InitDbTables, StoredPositionsOfLandmarkFields) {
    struct Case {
        const char* code;
        const char* field;
        int pos;
    };
    // Positions are 1-based and counted over the whole structure. One inserted field shifts all
    // later ones, so a few landmarks per table are enough to notice a change of order.
    const Case cases[] = {
        {"KONTRO", "NO_SECARA", 30}, {"KONTRO", "KODE_NAEN", 39}, {"KONTRO", "POT_NONPJK", 50},
        {"KONTRO", "MAX_PPH_4", 89}, {"KONTRO", "SSP_04_23", 101}, {"KONTRO", "SSP_4_12", 125},
        {"KONTRO", "UBAH_OLEH", 126}, {"KONTRO", "JAM_KUNCI", 131}, {"POTP04", "HASIL_01", 57},
        {"POTP04", "HASIL_23", 79}, {"POTP04", "PAJAK_01", 103}, {"POTP04", "CATATAN", 126},
        {"GAJIAN", "LEMBUR", 22}, {"GAJIAN", "TOTAL_TUNJ", 34}, {"GAJIAN", "PPH_21_M2", 50},
        {"GAJIAN", "INPUT_OLEH", 53}, {"KARYAW", "USERLEVEL", 22}, {"KARYAW", "INPUT", 47},
        {"POTP21", "TARIF_01", 32}, {"POTP21", "CATATAN", 44}, {"POTP23", "NON_PLUS", 31},
        {"AKTTTP", "INPUT", 23}, {"PERINV", "UBAH_OLEH", 15}, {"BUDGET", "TGL_HAPUS", 21},
        {"BANREK", "DBF_VLD", 21}, {"JURNAL", "DBF_VLD", 20}, {"JURNEX", "DBF_VLD", 15},
        {"GAJTHR", "PPH_21_MAN", 8}, {"PERKIR", "KOR_FISKAL", 16}, {"JURREK", "AUTO_JURN3", 10},
    };
    // The code must be a registered one, because INITDB_CREATE gives a null pointer for an unknown
    // code and the result is dereferenced at once.
    for (const auto& c : cases) EXPECT_EQ(position(*INITDB_CREATE(c.code), c.field), c.pos) << c.code << " " << c.field;
    // A template line has the journal line's fields 2 to 9.
    INITDB_JURNEX jx;
    INITDB_JURREX rx;
    // Indexes 1 to 8 are the fields 2 to 9. Comparing whole descriptors covers name, type, length
    // and decimals together.
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(jx.TABLESTRUCT()[i], rx.TABLESTRUCT()[i]);
}

TEST(InitDbTables, CreateByCodeAliasOrFileName) {
    // Lookup ignores case and accepts the bare code, the alias with its G_ prefix, or the full
    // file name.
    EXPECT_EQ(INITDB_CREATE("jurnal")->FILENAME(), "G_JURNAL.DU2");
    EXPECT_EQ(INITDB_CREATE("G_PERKIR")->FILENAME(), "G_PERKIR.DU2");
    EXPECT_EQ(INITDB_CREATE("g_securi.du2")->FILENAME(), "G_SECURI.DU2");
    EXPECT_EQ(INITDB_CREATE("NOSUCH"), nullptr);
}

TEST(InitDbTables, ListTablesBesideTheProgram) {
    INITDB_NOLKDIR n;
    EXPECT_EQ(n.FILENAME(), "NOLK.DIR");
    EXPECT_EQ(n.TABLEALIAS(), "MTDIR");
    EXPECT_EQ(n.TABLESTRUCT(), (TABLESTRUCTARRAY{{"CUR_DIR", "C", 150, 0}}));
    INITDB_SELBATDIR m;
    EXPECT_EQ(m.FILENAME(), "SELBAT_.DIR");
    EXPECT_EQ(m.TABLEALIAS(), "MTDIR");
    EXPECT_EQ(m.TABLESTRUCT(), (TABLESTRUCTARRAY{{"CUR_DIR", "C", 150, 0},
                                                 {"MAP_DRV", "C", 2, 0},
                                                 {"USER_NAME", "C", 20, 0},
                                                 {"PASSWORD", "C", 21, 0}}));
    // With an argument FILENAME replaces the default name, so one definition can serve list files
    // with different names.
    m.FILENAME("NOLKMAP.DIR");
    EXPECT_EQ(m.FILENAME(), "NOLKMAP.DIR");
}

TEST(InitDbTables, ControlRecordFillRulesInOrder) {
    INITDB_KONTRO k;
    const auto& r = k.FIELDSFILLWITH();
    // Then the proposed final-tax rates and the cooperative threshold (slip4_rates.h).
    // (a seed of 0 is the empty field and needs no rule).
    size_t seeded = 0;
    // Counts the rates with a nonzero seed, because a fill value of 0 is not recorded as a rule.
    for (const SLIP4RATE& t : SLIP4RATES()) seeded += t.seed != 0;
    // The total is 29 fixed rules at indexes 0 to 28, one per seeded rate, one for KOP4_BATAS and
    // one for PPH23_NPW. The rates begin at index 29 and the two single rules close the list.
    ASSERT_EQ(r.size(), 29u + seeded + 1 + 1);
    EXPECT_EQ(r[29].field, "TRF4_0101");
    EXPECT_EQ(std::get<double>(r[29].value), 20.0);
    EXPECT_EQ(r[r.size() - 2].field, "KOP4_BATAS");
    EXPECT_EQ(r[0].field, "START_BLN");
    EXPECT_EQ(std::get<double>(r[0].value), 1.0);
    EXPECT_EQ(r[1].field, "TTD_DAERAH");
    EXPECT_EQ(std::get<std::string>(r[1].value), "Batam");
    EXPECT_EQ(r[2].field, "SSP_25_01");
    EXPECT_EQ(r[13].field, "SSP_25_12");
    EXPECT_EQ(r[14].field, "SSP_4_01");
    EXPECT_EQ(r[25].field, "SSP_4_12");
    // Indexes 2 to 25 are two runs of twelve, SSP_25_01 to 12 and SSP_4_01 to 12. The -1 is a real
    // value and is recorded, unlike 0.
    for (int i = 2; i <= 25; ++i) EXPECT_EQ(std::get<double>(r[i].value), -1.0);
    EXPECT_EQ(r[26].field, "PERS_BULAN");
    EXPECT_EQ(std::get<bool>(r[26].value), true);
    EXPECT_EQ(r[27].field, "JP_1");
    EXPECT_EQ(std::get<double>(r[27].value), 2.0);
    EXPECT_EQ(r[28].field, "JP_2");
    EXPECT_EQ(std::get<double>(r[28].value), 1.0);
    // An older record takes the PPh 21 surcharge it held for PPh 23.
    EXPECT_EQ(r.back().field, "PPH23_NPW");
    EXPECT_EQ(r.back().method, "FIELD_PPH23_NPW");
    // The rule holds its method as text, so the compiler cannot check it. This confirms that the
    // definition can run it.
    EXPECT_TRUE(k.HASFILLMETHOD(r.back().method));
    EXPECT_TRUE(k.FIELDSCHANGENAME().empty());
    // Every rule names a field of the definition.
    for (const auto& t : INITDB_ALLTABLES()) {
        // The target is the new name and must exist in the definition. The old name is expected in
        // old files and is not checked.
        for (const auto& rule : t->FIELDSCHANGENAME()) EXPECT_NE(t->FINDFIELD(rule.target), nullptr) << rule.target;
        if (t->FILENAME() == "G_SECURI.DU2" || t->FILENAME() == "G_KARYAW.DU2" || t->FILENAME() == "G_GAJIAN.DU2")
            continue;  // scrambled values need the scrambler
        for (const auto& rule : t->FIELDSFILLWITH()) EXPECT_NE(t->FINDFIELD(rule.field), nullptr) << rule.field;
    }
}

TEST(InitDbTables, TemplateAndSlipRules) {
    INITDB_JURREK j;
    ASSERT_EQ(j.FIELDSFILLWITH().size(), 2u);
    EXPECT_EQ(j.FIELDSFILLWITH()[0].field, "AUTO_JURN2");
    EXPECT_EQ(std::get<double>(j.FIELDSFILLWITH()[0].value), 1.0);
    EXPECT_EQ(std::get<double>(j.FIELDSFILLWITH()[1].value), 12.0);

    INITDB_POTP04 p;
    // One rule for each of PAJAK_01 to PAJAK_23, so index 6 belongs to number 07.
    ASSERT_EQ(p.FIELDSFILLWITH().size(), 23u);
    EXPECT_EQ(p.FIELDSFILLWITH()[6].field, "PAJAK_07");
    EXPECT_EQ(p.FIELDSFILLWITH()[6].method, "FIELD_PAJAK_07");
    for (const auto& r : p.FIELDSFILLWITH()) EXPECT_TRUE(p.HASFILLMETHOD(r.method)) << r.method;

    INITDB_GAJTHR t;
    ASSERT_EQ(t.FIELDSFILLWITH().size(), 1u);
    EXPECT_EQ(t.FIELDSFILLWITH()[0].method, "FIELD_PPH_21_M2");
}

TEST(InitDbTables, ScrambledZeroFillsAreMadeOncePerDefinition) {
    ScramblerDouble sd;
    // The callbacks refer to this object and its destructor removes them, so it must stay in scope
    // while any scrambled rule is read.
    sd.install();
    INITDB_GAJIAN g;
    // Building the definition must not call the scrambler, so that definitions can be made before
    // one is installed.
    EXPECT_EQ(sd.encryptCalls, 0);  // nothing is scrambled before the rules are read
    const auto& r = g.FIELDSFILLWITH();
    ASSERT_EQ(r.size(), 11u);
    const char* names[] = {"TUNJ_01", "TUNJ_02", "TUNJ_03", "TUNJ_04", "TUNJ_05",
                           "POT_01",  "POT_02",  "POT_03",  "JP_1",    "JP_2"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(r[i].field, names[i]);
        const auto& text = std::get<std::string>(r[i].value);
        // The plain text is a zero right-aligned in nine characters, and scrambling adds one in
        // front, which fills the ten-character field exactly.
        EXPECT_EQ(text.size(), 10u);  // the field's full width
        EXPECT_EQ(DBPASSDECRYPT(text), "        0");
    }
    EXPECT_EQ(r[10].field, "PPH_21_M2");
    EXPECT_EQ(r[10].method, "FIELD_PPH_21_M2");
    EXPECT_EQ(sd.encryptCalls, 10);
    g.FIELDSFILLWITH();
    // The second read reuses the stored rules. Building them again would raise the count to 20 and
    // could append the rules twice.
    EXPECT_EQ(sd.encryptCalls, 10);  // the same text for every row
    EXPECT_EQ(g.FIELDSCHANGENAME(), (std::vector<FIELDCHANGENAME>{{"BASIC_AST", "BASIC_JP", true},
                                                                  {"BASIC_ASTP", "BASIC_JPP", true}}));

    INITDB_KARYAW k;
    EXPECT_EQ(k.FIELDSFILLWITH().size(), 8u);
    EXPECT_EQ(k.FIELDSCHANGENAME().size(), 2u);

    INITDB_SECURI s;
    ASSERT_EQ(s.FIELDSFILLWITH().size(), 2u);
    const auto& perkir = std::get<std::string>(s.FIELDSFILLWITH()[0].value);
    EXPECT_EQ(perkir.size(), 999u);
    // 998 blanks plus the one added character give the field's full width of 999.
    EXPECT_EQ(DBPASSDECRYPT(perkir), std::string(998, ' '));
    EXPECT_EQ(s.FIELDSFILLWITH()[1].field, "PASSHASH");
    EXPECT_EQ(s.FIELDSFILLWITH()[1].method, "FIELD_PASSHASH");
}

TEST(InitDbTables, ScrambledFillWithoutScramblerEndsTheProgram) {
    // This relies on no scrambler being installed, which holds because each double clears the
    // callbacks when it is destroyed.
    INITDB_SECURI s;  // building it needs no scrambler
    EXPECT_EQ(s.GETFIELDLEN("PERKIR"), 999);
    EXPECT_THROW(s.FIELDSFILLWITH(), FatalError);
}

TEST(InitDbTables, ManualTaxFlagFollowsTheStoredManualAmount) {
    ScramblerDouble sd;
    sd.install();
    struct Case {
        std::string plain;
        bool expected;
    };
    // The flag is false for a negative amount and true otherwise. Empty text and text without a
    // number read as 0 and so give true, and -0.5 shows that the sign decides, not the value -1
    // alone.
    const Case cases[] = {
        {"       -1", false}, {"        0", true}, {"   150000", true}, {"", true}, {"abc", true}, {"  -0.5", false}};
    INITDB_GAJIAN g;
    INITDB_GAJTHR t;
    for (const auto& c : cases) {
        MapRow row;
        row.fields["PPH_21_MAN"] = DBPASSENCRYPT(c.plain);
        // Two tables carry the same method, so each row is sent through both and they must agree.
        EXPECT_EQ(std::get<bool>(g.SENDFILLMETHOD("FIELD_PPH_21_M2", row)), c.expected) << "'" << c.plain << "'";
        EXPECT_EQ(std::get<bool>(t.SENDFILLMETHOD("FIELD_PPH_21_M2", row)), c.expected) << "'" << c.plain << "'";
    }
    MapRow noManual;  // an old table without PPH_21_MAN as well
    // A missing field gives false, while an empty one gives true in the cases above. The two must
    // not be treated alike.
    EXPECT_FALSE(std::get<bool>(g.FIELD_PPH_21_M2(noManual)));
    // An unregistered method name is fatal rather than ignored.
    EXPECT_THROW(g.SENDFILLMETHOD("FIELD_NOSUCH", noManual), FatalError);
}

TEST(InitDbTables, FinalTaxFillTruncatesTowardZero) {
    INITDB_POTP04 p;
    struct Case {
        int nn;
        double hasil;
        double tarif;
        double expected;
    };
    // The result is HASIL x TARIF / 100 with the fraction cut off. Rounding would turn 1.5 into 2,
    // and rounding down would turn -10.9 into -11; the expected values are 1 and -10.
    const Case cases[] = {
        {7, 1234567, 2.50, 30864},  // 30,864.175
        {1, 0, 20, 0},
        {2, -1090, 1.00, -10},      // -10.9
        {11, 100, 0.29, 0},         // 0.29
        {23, 2000000, 10, 200000},
        {5, 1000, 0.15, 1},         // 1.5
    };
    for (const auto& c : cases) {
        MapRow row;
        char h[16], t[16];
        // Two digits with a leading zero, as in the stored names: number 7 reads HASIL_07 and
        // TARIF_07 and is run by FIELD_PAJAK_07.
        std::snprintf(h, sizeof h, "HASIL_%02d", c.nn);
        std::snprintf(t, sizeof t, "TARIF_%02d", c.nn);
        row.fields[h] = c.hasil;
        row.fields[t] = c.tarif;
        char m[24];
        std::snprintf(m, sizeof m, "FIELD_PAJAK_%02d", c.nn);
        EXPECT_EQ(std::get<double>(p.SENDFILLMETHOD(m, row)), c.expected) << m;
    }
    MapRow empty;
    // Both source fields are absent here and count as 0, so a row from a table without them gets 0
    // rather than an error.
    EXPECT_EQ(std::get<double>(p.SENDFILLMETHOD("FIELD_PAJAK_01", empty)), 0.0);
    // The accepted numbers are 01 to 23, and both neighbours of that range are refused.
    EXPECT_FALSE(p.HASFILLMETHOD("FIELD_PAJAK_24"));
    EXPECT_FALSE(p.HASFILLMETHOD("FIELD_PAJAK_00"));
}
