#pragma once

// The data servers a grid shows: an interface over the current record, its fields,
// its orders and its notifications, with two implementations (the in-memory array
// server, gridarray.h, and the table server of the grids, gui/grid/bdbserver.h).
//
// Record numbers are 1-based and stay with their record under every order. Rows are
// 1-based positions in the current order; the grid's model asks for rows, the
// program's code works on the current record.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

namespace grid {

// A field value: N as an exact amount, C and M as Windows-1252 bytes, L, D.
using Value = std::variant<std::monostate, std::string, rt::Decimal, bool, Date>;

struct FieldInfo {
    std::string name;  // upper case
    char type = 'C';   // N C D L M
    int len = 10;
    int dec = 0;
};

// Typed reads of a value (empty values read as 0, "", false, the empty date).
rt::Decimal num(const Value& v);
std::string str(const Value& v);
bool logic(const Value& v);
Date date(const Value& v);
// The empty value of a field type.
Value blank(char type);

// The runtime's Transform of an exact amount by a picture.
std::string transform(rt::Decimal v, const std::string& picture);

// The picture of a numeric field: L nines (D = 0) or L - D - 1 nines, grouped by
// threes with ",", then "." and D nines.
std::string numeric_picture(int len, int dec);

// What a server tells its listeners.
enum class Notice {
    FieldChange,   // a field of the current record was written (name given)
    RecordChange,  // the current record moved
    Append,        // a record was appended (now current)
    Delete,        // the current record was removed
    Reorder,       // the order changed or was rebuilt
    Reset,         // everything may have changed (zap, notifications resumed)
};

// The five questions of ORDERINFO.
enum class OrderQuestion { Count, Number, Expression, Descending, Name };

class GridServer {
public:
    using Listener = std::function<void(Notice, const std::string& field)>;

    virtual ~GridServer() = default;

    // ---- fields (positions 1-based; 0 = no such field)
    virtual int FCOUNT() const = 0;
    virtual int FIELDPOS(std::string_view name) const = 0;
    virtual const FieldInfo& FIELDINFO(int pos) const = 0;
    virtual Value FIELDGET(int pos) const = 0;
    virtual bool FIELDPUT(int pos, const Value& value) = 0;
    Value FIELDGET(std::string_view name) const;
    bool FIELDPUT(std::string_view name, const Value& value);
    char FIELDTYPE(std::string_view name) const;
    // FIELDLEN by name or position: the field's length (0 for a missing field).
    int FIELDLEN(std::string_view name) const;
    int FIELDLEN(int pos) const;
    // FIELDPICTURE: the numeric picture, "" for other types; a field the server lacks
    // is a programming error (the missing-field handler runs, then FatalError).
    std::string FIELDPICTURE(std::string_view name) const;
    std::string FIELDPICTUREEX(int pos) const;

    // ---- position
    virtual uint32_t RECNO() const = 0;
    virtual uint32_t LASTREC() const = 0;
    virtual bool EOF_() const = 0;
    virtual bool BOF_() const = 0;
    virtual bool GOTO(uint32_t recno) = 0;
    virtual bool GOTOP() = 0;
    virtual bool GOBOTTOM() = 0;
    virtual bool SKIP(long n = 1) = 0;
    // Rows of the current order, and moving to a row (1-based).
    virtual uint32_t ROWCOUNT() = 0;
    virtual bool GOROW(uint32_t row) = 0;
    // The row of the current record (0 at EOF).
    virtual uint32_t ROWNO() = 0;
    // The record of a row and a field of any record, without moving the current
    // record and without notifications (what a grid paints).
    virtual uint32_t ROWRECNO(uint32_t row) = 0;
    virtual Value RECVALUE(uint32_t recno, int pos) = 0;

    // ---- orders (0 = natural order)
    virtual int ORDERCOUNT() const = 0;
    virtual int ORDERNUMBER() const = 0;
    virtual std::string ORDERKEY(int i) const = 0;
    virtual bool ORDERDESCEND(int i) const = 0;
    virtual std::string ORDERNAME(int i) const = 0;
    // ORDERINFO: the answer to one of the five questions (number of orders and
    // current order as a number, expression and name as text, descending as logical).
    Value ORDERINFO(OrderQuestion q, int i = 0) const;
    virtual bool SETORDER(int i) = 0;
    // Finds an order by name (0 when none).
    int ORDERBYNAME(std::string_view name) const;
    virtual bool SEEK(const Value& key, bool soft = false, bool last = false) = 0;
    virtual bool FOUND() const = 0;

    // ---- records
    virtual bool APPEND() = 0;
    virtual bool DELETE() = 0;
    virtual bool ZAP() = 0;
    virtual bool COMMIT() = 0;

    // ---- notifications: a suspended server tells nothing; resuming tells Reset.
    void SUSPENDNOTIFICATION() { ++suspended_; }
    void RESETNOTIFICATION();
    bool notifications_suspended() const { return suspended_ > 0; }
    int add_listener(Listener l);
    void remove_listener(int id);
    // Expires when the server goes: a grid that outlives its server (the server a
    // member of the grid's window, destroyed before the window's controls) lets go of
    // it without touching it.
    std::weak_ptr<void> lifetime() const { return lifetime_; }
    // What a window action may change of the server, taken before it (action_state.h):
    // the answer puts it back. Here the order and the record it stands on; a server
    // holding its rows itself keeps them too.
    virtual std::function<void()> keep_state();

protected:
    void notify(Notice n, const std::string& field = {});

private:
    int suspended_ = 0;
    int next_listener_ = 1;
    std::vector<std::pair<int, Listener>> listeners_;
    std::shared_ptr<void> lifetime_ = std::make_shared<char>(0);
};

// Called with the message before FIELDPICTURE ends the program on a missing field
// (the program's error box; none by default).
void set_missing_field_handler(std::function<void(const std::string& message)> handler);

}  // namespace grid
