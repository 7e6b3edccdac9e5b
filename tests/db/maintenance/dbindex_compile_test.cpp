// Every key and FOR condition of the index definitions compiles against its table's
// own structure, for every numbering scope, and evaluates as an index build needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/schema/dbindex.h"
#include "db/schema/initdb_tables.h"
#include "platform/tables/expr.h"

namespace {

// An empty type becomes '?' here, where f.type[0] on an empty string would give a NUL character.
SimpleExprSchema schemaOf(const INITDBTABLE& def, const std::string& alias) {
    std::vector<ExprField> fields;
    for (const FIELDDESC& f : def.TABLESTRUCT())
        fields.push_back({f.name, f.type.empty() ? '?' : f.type[0], f.len, f.dec, 0});
    return SimpleExprSchema(std::move(fields), true, alias);
}

}  // namespace

TEST(DbIndexExpressions, EveryTagCompilesAgainstItsTable) {
    int tags = 0;
    for (int scope = 0; scope <= 2; ++scope) {
        const DBINDEX index(scope);
        for (const std::string& alias : INDEXES_FILES()) {
            SCOPED_TRACE(alias + " scope " + std::to_string(scope));
            const auto def = INITDB_CREATE(alias);
            ASSERT_NE(def, nullptr);
            const SimpleExprSchema schema = schemaOf(*def, alias);
            const auto orders = index.ORDERSOF(alias);
            ASSERT_TRUE(orders.has_value());
            // Spaces throughout, the deletion flag byte included, so the record counts as not
            // deleted and a false condition below can come only from its empty fields.
            const std::string blank(static_cast<size_t>(schema.recordLength()), ' ');
            for (const INDEXORDER& o : *orders) {
                SCOPED_TRACE(o.ORDER() + ": " + o.KEY() + " FOR " + o.FORCOND());
                std::string error;
                const auto key = CompiledExpr::tryCompile(o.KEY(), schema, &error);
                ASSERT_NE(key, nullptr) << error;
                EXPECT_GT(key->keyLength(), 0);
                if (key->type() == ExprType::Character) {
                    // The evaluated text must fill keyLength() even when its fields are blank,
                    // because index entries have one fixed width. Keys of other types are checked
                    // for a positive length only.
                    EXPECT_EQ(key->evalKeyChars({blank.data(), 1}).size(),
                              static_cast<size_t>(key->keyLength()));
                }
                if (!o.FORCOND().empty()) {
                    // A condition that does not compile shows up as an exception, not as a null
                    // result as with tryCompile, so it is turned into a test failure here.
                    ASSERT_NO_THROW({
                        const CompiledExpr cond = CompiledExpr::compileCondition(o.FORCOND(), schema);
                        // A blank record has an empty first field: no tag takes it.
                        EXPECT_FALSE(cond.matches({blank.data(), 1}));
                    });
                }
                ++tags;
            }
        }
    }
    // Guards against loops that ran over nothing: 24 tables at three scopes already give 72 tags
    // if each table has one.
    EXPECT_GT(tags, 60);
}

TEST(DbIndexExpressions, JournalKeysHaveTheirDocumentedLengths) {
    const DBINDEX index(2);
    const auto def = INITDB_CREATE("G_JURNEX");
    const SimpleExprSchema schema = schemaOf(*def, "G_JURNEX");
    const auto orders = index.ORDERSOF("G_JURNEX");
    ASSERT_TRUE(orders.has_value());
    int checked = 0;
    for (const INDEXORDER& o : *orders) {
        if (o.ORDER() == "PER_TGL_NO") {
            // In key order: PERKIR_ID padded to 6, SUBLED_ID padded to 8, the date as YYYYMMDD,
            // and the 8 characters of JURN_NO.
            EXPECT_EQ(CompiledExpr::compile(o.KEY(), schema).keyLength(), 30);  // 6 + 8 + 8 + 8
            ++checked;
        }
        if (o.ORDER() == "PCO_TGL_NO") {
            EXPECT_EQ(CompiledExpr::compile(o.KEY(), schema).keyLength(), 21);  // 5 + 8 + 8
            ++checked;
        }
    }
    // Without this count a renamed tag would match neither branch and the test would pass
    // unchecked.
    EXPECT_EQ(checked, 2);
}
