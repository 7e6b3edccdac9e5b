#pragma once

// The index definitions: every tag of every indexed data table, with its key and FOR
// condition, defined once here. The index engine, pack, zap and the code lookups read
// them; nothing else states a key or a condition.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/access/dbcommon.h"
#include "platform/runtime/date.h"
#include "platform/runtime/object.h"
#include "platform/tables/expr.h"

// One index tag.
class INDEXORDER : public OBJECT {
public:
    INDEXORDER() = default;
    INDEXORDER(std::string order, std::string key, std::string forCond = {}, bool descend = false)
        : order_(std::move(order)), key_(std::move(key)), forCond_(std::move(forCond)), descend_(descend) {}

    const std::string& ORDER() const { return order_; }  // the tag name
    void ORDER(std::string s) { order_ = std::move(s); }
    const std::string& CORDER() const { return order_; }  // the same, under its other name
    const std::string& KEY() const { return key_; }       // key expression text
    void KEY(std::string s) {
        key_ = std::move(s);
        keyBlock_.reset();
    }
    const std::string& FORCOND() const { return forCond_; }  // FOR condition text, empty: none
    void FORCOND(std::string s) {
        forCond_ = std::move(s);
        forBlock_.reset();
    }
    bool DESCEND() const { return descend_; }
    void DESCEND(bool b) { descend_ = b; }
    // Tags are never unique.
    bool UNIQUE() const { return false; }

    // Compiles the key and the FOR condition against the table's fields (the
    // condition must be logical). Throws ExprError naming the expression.
    void COMPILE(const ExprSchema& schema);
    // The compiled blocks; null before COMPILE, and FORBLOCK also without a
    // condition. Copies of an order share its blocks: evaluate one order's
    // blocks from one thread at a time.
    const CompiledExpr* KEYBLOCK() const { return keyBlock_.get(); }
    const CompiledExpr* FORBLOCK() const { return forBlock_.get(); }

private:
    std::shared_ptr<const CompiledExpr> keyBlock_;
    std::shared_ptr<const CompiledExpr> forBlock_;
    std::string order_;
    std::string key_;
    std::string forCond_;
    bool descend_ = false;
};

// One table of an index build.
class INDEXFILE : public OBJECT {
public:
    std::string FILE;    // the alias, "G_JURNAL"
    std::string FILEDB;  // the table's file name, "G_JURNAL.DU2"
    std::string PATH;    // the tables folder with a trailing backslash
    std::vector<INDEXORDER> ORDER;
};

// The numbering scope (the control record's NO_SECARA: 0 yearly, 1 monthly, 2 daily)
// as the settings object holds it. The settings object installs the provider when it
// loads; the "NO" tag of the journals cannot be built without it.
void INDEXNOSECARAPROVIDERSET(std::function<int()> provider);

// The part of the "NO" tag's key that follows "Upper(NO)" for a numbering scope:
// "+PadL(Year(Tanggal),4,'0')", then "+PadL(Month(Tanggal),2,'0')" for scope 1 and 2,
// then "+PadL(Day(Tanggal),2,'0')" for scope 2; empty for any other scope.
std::string INDEX_NO_EXTRA(int noSecara);
std::string INDEX_NO_EXTRA();  // with the provider's scope
// The period suffix of a date for a numbering scope: "YYYY", "YYYYMM" or "YYYYMMDD";
// empty for any other scope.
std::string DB_NO_EXTRA(const Date& date, int noSecara);
std::string DB_NO_EXTRA(const Date& date);

class DBINDEX : public OBJECT {
public:
    DBINDEX() = default;                                // the scope comes from the provider
    explicit DBINDEX(int noSecara) : noSecara_(noSecara) {}

    std::vector<INDEXORDER> INDEX_G_AKTTTP() const;
    std::vector<INDEXORDER> INDEX_G_BANREK() const;
    std::vector<INDEXORDER> INDEX_G_BUDGET() const;
    std::vector<INDEXORDER> INDEX_G_DIVISI() const;
    std::vector<INDEXORDER> INDEX_G_GAJIAN() const;
    std::vector<INDEXORDER> INDEX_G_GAJTHR() const;
    std::vector<INDEXORDER> INDEX_G_JURNAL() const;
    std::vector<INDEXORDER> INDEX_G_JURNEX() const;
    std::vector<INDEXORDER> INDEX_G_JURREK() const;
    std::vector<INDEXORDER> INDEX_G_JURREX() const;
    std::vector<INDEXORDER> INDEX_G_KARYAW() const;
    std::vector<INDEXORDER> INDEX_G_KARINF() const;
    std::vector<INDEXORDER> INDEX_G_KURSMA() const;
    std::vector<INDEXORDER> INDEX_G_MAUANG() const;
    std::vector<INDEXORDER> INDEX_G_PCOCTR() const;
    std::vector<INDEXORDER> INDEX_G_PERKIR() const;
    std::vector<INDEXORDER> INDEX_G_PERINV() const;
    std::vector<INDEXORDER> INDEX_G_PERSAL() const;
    std::vector<INDEXORDER> INDEX_G_POTP04() const;
    std::vector<INDEXORDER> INDEX_G_POTP21() const;
    std::vector<INDEXORDER> INDEX_G_POTP23() const;
    std::vector<INDEXORDER> INDEX_G_PPHTER() const;
    std::vector<INDEXORDER> INDEX_G_SECURI() const;
    std::vector<INDEXORDER> INDEX_G_SUBLED() const;

    // The method named at run time: "Index_" + a table's base name ("Index_G_JURNAL",
    // case ignored). nullopt when there is no such method.
    std::optional<std::vector<INDEXORDER>> SEND(const std::string& methodName) const;
    // The orders of the table with this alias or base name ("G_JURNAL").
    std::optional<std::vector<INDEXORDER>> ORDERSOF(const std::string& alias) const;
    // The same with every key and condition compiled against the table's
    // definition. Throws ExprError when one does not compile.
    std::optional<std::vector<INDEXORDER>> COMPILEDORDERSOF(const std::string& alias) const;

private:
    int scope() const;
    std::optional<int> noSecara_;
};

// The 24 aliases of the indexed tables in build order. Built on the first call and
// kept; later calls return the stored list.
const std::vector<std::string>& INDEXES_FILES();

// The build entry of one table: FILE the alias, FILEDB alias + ".DU2", PATH the
// tables folder with a trailing backslash, ORDER the table's orders from `index`.
// nullopt for an alias that has no index definitions.
std::optional<INDEXFILE> INDEXFILEMAKE(const std::string& alias, const std::string& tablesFolder,
                                       const DBINDEX& index);
