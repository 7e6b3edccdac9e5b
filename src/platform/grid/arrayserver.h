#pragma once

// The in-memory array server of the grids: typed fields N C D L M kept column by
// column (an amount is 8 bytes), records numbered 1.. in the order appended, orders
// built in memory. There is no expression interpreter: an order's key is a field,
// named by the expression text Server:FieldGet("X") that caption-click sorting
// writes, or a function of the record given by the program.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/grid/gridserver.h"

class BARRAYSERVER : public grid::GridServer {
public:
    // The fields in order ({name, type, length, decimals}).
    explicit BARRAYSERVER(std::vector<grid::FieldInfo> fields);
    ~BARRAYSERVER() override;

    // The expression text of a field's order and its reading (the field name, or
    // nullopt for any other text).
    static std::string field_order_expression(std::string_view field);
    static std::optional<std::string> field_of_expression(std::string_view expression);

    int FCOUNT() const override { return static_cast<int>(fields_.size()); }
    // The rows, the order and the record it stands on.
    std::function<void()> keep_state() override;
    int FIELDPOS(std::string_view name) const override;
    const grid::FieldInfo& FIELDINFO(int pos) const override;
    using GridServer::FIELDGET;
    using GridServer::FIELDPUT;
    grid::Value FIELDGET(int pos) const override;
    bool FIELDPUT(int pos, const grid::Value& value) override;
    // Fast typed reads of any record (no move): for the model and the rules.
    rt::Decimal num_at(uint32_t recno, int pos) const;
    // The stored numbers of an N, L or D field, one per record from record 1 (amounts
    // in ten-thousandths, logicals 0/1, dates as Julian days); null for text fields.
    const int64_t* raw_numbers(int pos) const;
    grid::Value value_at(uint32_t recno, int pos) const;
    // RETALLSTRUCT: the fields as a table structure ({name, type, length, decimals}
    // in field order), so that a table with the same fields can be created from the
    // server. A field whose name equals an entry of the exclusion list, both taken in
    // upper case, is left out; an empty list keeps every field.
    std::vector<grid::FieldInfo> RETALLSTRUCT(const std::vector<std::string>& exclude = {}) const;

    uint32_t RECNO() const override { return eof_ ? LASTREC() + 1 : recno_; }
    uint32_t LASTREC() const override { return count_; }
    bool EOF_() const override { return eof_; }
    bool BOF_() const override { return bof_; }
    bool GOTO(uint32_t recno) override;
    bool GOTOP() override;
    bool GOBOTTOM() override;
    bool SKIP(long n = 1) override;
    uint32_t ROWCOUNT() override;
    bool GOROW(uint32_t row) override;
    uint32_t ROWNO() override;
    // The record of a row of the current order (0 when outside), without moving.
    uint32_t record_of_row(uint32_t row);
    uint32_t ROWRECNO(uint32_t row) override { return record_of_row(row); }
    grid::Value RECVALUE(uint32_t recno, int pos) override { return value_at(recno, pos); }

    int ORDERCOUNT() const override { return static_cast<int>(orders_.size()); }
    int ORDERNUMBER() const override { return current_; }
    std::string ORDERKEY(int i) const override;
    bool ORDERDESCEND(int i) const override;
    std::string ORDERNAME(int i) const override;
    bool SETORDER(int i) override;
    // CREATEORDER: a new order (number ORDERCOUNT()+1) on the key the expression
    // names; FALSE for an expression that names no field. The current order stays.
    bool CREATEORDER(const std::string& expression, bool descending = false, const std::string& name = {});
    // An order on a key function of the record number; its expression text is the
    // given one, for recognition only.
    using KeyFunction = std::function<grid::Value(const BARRAYSERVER&, uint32_t recno)>;
    bool CREATEKEYORDER(const std::string& expression, KeyFunction key, bool descending = false,
                     const std::string& name = {});
    // CLEARORDER: removes order i (the later ones move down by one); the current
    // order becomes the natural one when it was i.
    bool CLEARORDER(int i);
    // SEEK in the current order: equal keys (text keys: the key as a prefix of the
    // record's value); soft stands on the next greater key; last on the last equal.
    bool SEEK(const grid::Value& key, bool soft = false, bool last = false) override;
    bool FOUND() const override { return found_; }

    // APPEND: a blank record at the end, current. DELETE: removes the current record
    // for good (later record numbers move down by one, as array rows do). ZAP: none.
    bool APPEND() override;
    bool DELETE() override;
    bool ZAP() override;
    bool COMMIT() override { return true; }

    // Bulk filling without notifications per record (the view is told once, Reset).
    void reserve(uint32_t records);

private:
    struct Column;
    struct Order;
    void rebuild(Order& o);
    Order* current_order();
    const Order* current_order() const;
    void invalidate_orders();
    int compare(const Order& o, uint32_t a, uint32_t b) const;
    grid::Value key_of(const Order& o, uint32_t recno) const;
    void stand_on(uint32_t recno);

    std::vector<grid::FieldInfo> fields_;
    std::unordered_map<std::string, int> positions_;  // upper-case name -> 1-based position
    // Each column is shared with the states kept of this server (keep_state): taking
    // one copies no rows; a column is copied when it is first written while kept.
    Column& writable(size_t index);
    std::vector<std::shared_ptr<Column>> columns_;
    uint32_t count_ = 0;
    std::vector<std::unique_ptr<Order>> orders_;
    int current_ = 0;
    uint32_t recno_ = 0;
    bool eof_ = true;
    bool bof_ = true;
    bool found_ = false;
};
