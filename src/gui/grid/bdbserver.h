#pragma once

// The table server of the grids: a grid's data server over one table, in a work
// area of its own. Orders are the table's index tags (switched by name, never
// created); an append stamps the row the way the access layer does. Rows are read
// on demand: a grid over a large table opens and goes to its last row without
// reading every record.

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>

#include "db/access/dbserver.h"
#include "platform/grid/gridserver.h"
#include "platform/tables/expr.h"

class _BDBSERVER : public grid::GridServer {
public:
    // Opens the table (system path) as DBSERVER does; throws DbfError when it cannot.
    _BDBSERVER(const std::string& path, bool shared, bool readOnly = false, const std::string& alias = {});
    ~_BDBSERVER() override;

    DBSERVER& table() { return *db_; }

    int FCOUNT() const override { return static_cast<int>(fields_.size()); }
    int FIELDPOS(std::string_view name) const override;
    const grid::FieldInfo& FIELDINFO(int pos) const override;
    using GridServer::FIELDGET;
    using GridServer::FIELDPUT;
    grid::Value FIELDGET(int pos) const override;
    // A shared table takes writes only on a locked record (FALSE otherwise).
    bool FIELDPUT(int pos, const grid::Value& value) override;
    // FIELDTRANSFORM3: the field's value by its picture with the suffix, or the zero
    // text right-aligned in the same width for a zero value.
    std::string FIELDTRANSFORM3(std::string_view field, const std::string& suffix, const std::string& zeroText);

    uint32_t RECNO() const override { return db_->RECNO(); }
    uint32_t LASTREC() const override { return db_->LASTREC(); }
    bool EOF_() const override { return db_->EOF_(); }
    bool BOF_() const override;
    bool GOTO(uint32_t recno) override;
    bool GOTOP() override;
    bool GOBOTTOM() override;
    bool SKIP(long n = 1) override;
    uint32_t ROWCOUNT() override;
    bool GOROW(uint32_t row) override;
    uint32_t ROWNO() override;
    uint32_t ROWRECNO(uint32_t row) override;
    grid::Value RECVALUE(uint32_t recno, int pos) override;

    int ORDERCOUNT() const override;
    int ORDERNUMBER() const override;
    // The work area the server reads stands where it stood again by the areas' own
    // putting back (AreaPositions); asking its order here would read the index.
    std::function<void()> keep_state() override { return [] {}; }
    std::string ORDERKEY(int i) const override;
    bool ORDERDESCEND(int i) const override { (void)i; return false; }
    std::string ORDERNAME(int i) const override;
    bool SETORDER(int i) override;
    bool SEEK(const grid::Value& key, bool soft = false, bool last = false) override;
    bool FOUND() const override;

    // APPEND: the table server's append; the new row gets DBF_VLD and IMP_OWNID where
    // the table has them. A failed append stamps nothing.
    bool APPEND() override;
    bool DELETE() override;
    bool ZAP() override;
    bool COMMIT() override { return db_->COMMIT(); }

    // SETFILTER: only the records for which the condition holds are the server's rows;
    // the moves, the rows and the seeks pass the others by. A condition text is an
    // expression of the table's fields written into the program (never typed or read
    // text: see the expression compiler); an empty text clears the filter. A text that
    // does not compile leaves the filter as it was and answers FALSE. The object form
    // asks the predicate on every record, the server standing on it.
    bool SETFILTER(const std::string& condition);
    void SETFILTER(std::function<bool(_BDBSERVER&)> predicate);
    bool FILTERED() const { return filterExpr_ != nullptr || static_cast<bool>(filterFn_); }
    std::string FILTER() const;
    // Reads the rows again after writes that may change which records the filter takes.
    void REFILTER();

    // How many records were read from the file to answer the grid (for tests and
    // the benchmark).
    uint64_t records_read() const { return reads_; }

private:
    // The filtered rows: the records that pass, in the current order, read once.
    const std::vector<uint32_t>& filtered_rows();
    uint32_t filtered_row_of(uint32_t recno);  // 0 when the record is not a row
    bool passes();                             // the current record passes the filter
    bool filtered_stand_on_row(long row);      // 1-based; outside: EOF
    std::unique_ptr<CompiledExpr> filterExpr_;
    std::function<bool(_BDBSERVER&)> filterFn_;
    bool filterBuilt_ = false;
    bool filterBof_ = false;
    std::vector<uint32_t> filterRows_;
    std::vector<std::pair<uint32_t, uint32_t>> filterIndex_;  // (record, row), by record

    grid::Value read_current(int pos) const;
    // Moves the work area to a row without notifications; FALSE when outside.
    bool move_to_row(uint32_t row);
    void forget_rows();
    std::unique_ptr<DBSERVER> db_;
    std::vector<grid::FieldInfo> fields_;
    // Rows of the current order met so far: row -> record (a walk from the nearest).
    std::unordered_map<uint32_t, uint32_t> rowRecno_;
    std::unordered_map<uint32_t, uint32_t> recnoRow_;  // and back: record -> row
    std::optional<uint32_t> rowCount_;
    void remember_row(uint32_t row, uint32_t recno);
    uint32_t walkRow_ = 0, walkRecno_ = 0;  // the last row the walk stood on
    // Records read lately: record -> its values.
    std::unordered_map<uint32_t, std::vector<grid::Value>> cache_;
    std::list<uint32_t> cacheOrder_;
    uint64_t reads_ = 0;
};
