#include "gui/grid/bdbserver.h"

#include <algorithm>
#include <climits>

#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/cdx_index.h"
#include "util/hold_refusal.h"

namespace {

constexpr size_t kCachedRecords = 512;

FieldValue to_field_value(const grid::Value& v) {
    if (auto d = std::get_if<rt::Decimal>(&v)) return d->to_double();
    if (auto s = std::get_if<std::string>(&v)) return *s;
    if (auto b = std::get_if<bool>(&v)) return *b;
    if (auto dt = std::get_if<Date>(&v)) return *dt;
    return std::monostate{};
}

bool numeric_type(char t) { return t == 'N' || t == 'F' || t == 'I' || t == 'B' || t == 'Y'; }

}  // namespace

_BDBSERVER::_BDBSERVER(const std::string& path, bool shared, bool readOnly, const std::string& alias)
    : db_(std::make_unique<DBSERVER>(path, shared, readOnly, alias)) {
    WorkArea& a = db_->AREA();
    for (int i = 1; i <= a.fieldCount(); ++i) {
        const DbfField& f = a.field(i);
        char type = f.type;
        if (numeric_type(type)) type = 'N';
        else if (type == 'T') type = 'D';
        fields_.push_back({f.name, type, f.length, f.decimals});
    }
}

_BDBSERVER::~_BDBSERVER() = default;

int _BDBSERVER::FIELDPOS(std::string_view name) const { return db_->FIELDPOS(rt::ascii_upper(rt::alltrim(name))); }

const grid::FieldInfo& _BDBSERVER::FIELDINFO(int pos) const { return fields_.at(static_cast<size_t>(pos - 1)); }

grid::Value _BDBSERVER::read_current(int pos) const {
    WorkArea& a = db_->AREA();
    if (pos <= 0 || pos > FCOUNT()) return {};
    const char stored = a.field(pos).type;
    try {
        if (numeric_type(stored)) return a.getDecimal(pos);
        switch (stored) {
        case 'D':
        case 'T': return a.getDate(pos);
        case 'L': return a.getLogical(pos);
        default: return a.getString(pos);
        }
    } catch (const std::exception&) {
        return grid::blank(fields_[static_cast<size_t>(pos - 1)].type);
    }
}

grid::Value _BDBSERVER::FIELDGET(int pos) const {
    if (db_->EOF_()) return grid::blank(pos > 0 && pos <= FCOUNT() ? fields_[static_cast<size_t>(pos - 1)].type : 'C');
    return read_current(pos);
}

bool _BDBSERVER::FIELDPUT(int pos, const grid::Value& value) {
    if (pos <= 0 || pos > FCOUNT() || db_->EOF_()) return false;
    WorkArea& a = db_->AREA();
    try {
        const char stored = a.field(pos).type;
        if (numeric_type(stored)) a.putDecimal(pos, grid::num(value));
        else if (stored == 'D' || stored == 'T') a.putDate(pos, grid::date(value));
        else if (stored == 'L') a.putLogical(pos, grid::logic(value));
        else a.putString(pos, grid::str(value));
    } catch (const std::exception&) {
        return false;
    }
    cache_.erase(a.recno());
    // In a tag's order a write may move the record among the rows.
    if (a.hasOrder()) forget_rows();
    notify(grid::Notice::FieldChange, fields_[static_cast<size_t>(pos - 1)].name);
    return true;
}

std::string _BDBSERVER::FIELDTRANSFORM3(std::string_view field, const std::string& suffix, const std::string& zeroText) {
    const rt::Decimal v = grid::num(FIELDGET(field));
    const std::string pic = FIELDPICTURE(field);
    if (!zeroText.empty() && v.is_zero()) {
        const long pad = static_cast<long>(pic.size() + suffix.size()) - static_cast<long>(zeroText.size());
        return std::string(static_cast<size_t>(std::max(0L, pad)), ' ') + zeroText;
    }
    return grid::transform(v, pic) + suffix;
}

// ---- position

bool _BDBSERVER::BOF_() const { return FILTERED() ? filterBof_ : db_->AREA().bof(); }

bool _BDBSERVER::GOTO(uint32_t recno) {
    filterBof_ = false;
    const bool r = db_->GOTO(recno);
    notify(grid::Notice::RecordChange);
    return r && !db_->EOF_();
}

bool _BDBSERVER::GOTOP() {
    bool r = false;
    if (FILTERED()) r = filtered_stand_on_row(1);
    else r = db_->GOTOP();
    notify(grid::Notice::RecordChange);
    return r && !db_->EOF_();
}

bool _BDBSERVER::GOBOTTOM() {
    bool r = false;
    if (FILTERED()) r = filtered_stand_on_row(static_cast<long>(filtered_rows().size()));
    else r = db_->GOBOTTOM();
    notify(grid::Notice::RecordChange);
    return r && !db_->EOF_();
}

bool _BDBSERVER::SKIP(long n) {
    if (FILTERED()) {
        const long count = static_cast<long>(filtered_rows().size());
        const long from = db_->EOF_() ? count + 1 : static_cast<long>(filtered_row_of(db_->RECNO()));
        const long to = from + n;
        bool r = false;
        if (to < 1) {
            // Before the first row: on the first one, at the beginning.
            filtered_stand_on_row(1);
            filterBof_ = true;
        } else {
            r = filtered_stand_on_row(to);
        }
        notify(grid::Notice::RecordChange);
        return r;
    }
    const bool r = db_->SKIP(n);
    notify(grid::Notice::RecordChange);
    return r && !db_->EOF_() && !db_->AREA().bof();
}

uint32_t _BDBSERVER::ROWCOUNT() {
    if (FILTERED()) return static_cast<uint32_t>(filtered_rows().size());
    // Counted once until the rows change here: the grid asks often, and counting an
    // order's keys reads its whole index.
    if (rowCount_) return *rowCount_;
    try {
        WorkArea& a = db_->AREA();
        std::shared_ptr<void> hold = a.holdOrderRead();
        rowCount_ = a.order().keyCount();
        return *rowCount_;
    } catch (const std::exception&) {
        return 0;
    }
}

uint32_t _BDBSERVER::ROWNO() {
    WorkArea& a = db_->AREA();
    if (a.eof()) return 0;
    if (FILTERED()) return filtered_row_of(a.recno());
    if (auto it = recnoRow_.find(a.recno()); it != recnoRow_.end()) return it->second;
    try {
        std::shared_ptr<void> hold = a.holdOrderRead();
        const uint32_t row = a.order().keyNo(a.recno(), a.record());
        if (row) remember_row(row, a.recno());
        return row;
    } catch (const std::exception&) {
        return 0;
    }
}

void _BDBSERVER::remember_row(uint32_t row, uint32_t recno) {
    rowRecno_[row] = recno;
    recnoRow_[recno] = row;
}

bool _BDBSERVER::move_to_row(uint32_t row) {
    WorkArea& a = db_->AREA();
    std::shared_ptr<void> hold = a.hasOrder() ? a.holdOrderRead() : nullptr;
    const uint32_t count = ROWCOUNT();
    if (row == 0 || row > count) return false;
    if (FILTERED()) {
        a.goTo(filterRows_[row - 1]);
        return !a.eof();
    }
    if (!a.hasOrder()) {
        a.goTo(row);
        return !a.eof();
    }
    // From the nearest known place: the last row walked to, the top or the bottom.
    const long fromWalk = walkRow_ ? static_cast<long>(row) - static_cast<long>(walkRow_) : LONG_MAX;
    const long fromTop = static_cast<long>(row) - 1;
    const long fromBottom = static_cast<long>(row) - static_cast<long>(count);
    if (walkRow_ && std::labs(fromWalk) <= std::min(fromTop, -fromBottom)) {
        a.goTo(walkRecno_);
        a.skip(fromWalk);
    } else if (fromTop <= -fromBottom) {
        a.goTop();
        a.skip(fromTop);
    } else {
        a.goBottom();
        a.skip(fromBottom);
    }
    if (a.eof()) return false;
    walkRow_ = row;
    walkRecno_ = a.recno();
    remember_row(row, walkRecno_);
    return true;
}

bool _BDBSERVER::GOROW(uint32_t row) {
    const bool r = move_to_row(row);
    notify(grid::Notice::RecordChange);
    return r;
}

uint32_t _BDBSERVER::ROWRECNO(uint32_t row) {
    if (FILTERED()) {
        const auto& rows = filtered_rows();
        return row >= 1 && row <= rows.size() ? rows[row - 1] : 0;
    }
    if (auto it = rowRecno_.find(row); it != rowRecno_.end()) return it->second;
    WorkArea& a = db_->AREA();
    if (!a.hasOrder()) return row <= ROWCOUNT() ? row : 0;
    const uint32_t keep = a.recno();
    const bool wasEof = a.eof();
    uint32_t r = 0;
    if (move_to_row(row)) r = a.recno();
    if (wasEof) a.goTo(0);
    else a.goTo(keep);
    return r;
}

grid::Value _BDBSERVER::RECVALUE(uint32_t recno, int pos) {
    if (pos <= 0 || pos > FCOUNT() || recno == 0) return {};
    auto it = cache_.find(recno);
    if (it == cache_.end()) {
        WorkArea& a = db_->AREA();
        const uint32_t keep = a.recno();
        const bool wasEof = a.eof();
        std::vector<grid::Value> values;
        if (keep == recno && !wasEof) {
            for (int i = 1; i <= FCOUNT(); ++i) values.push_back(read_current(i));
        } else {
            a.goTo(recno);
            ++reads_;
            if (!a.eof())
                for (int i = 1; i <= FCOUNT(); ++i) values.push_back(read_current(i));
            if (wasEof) a.goTo(0);
            else a.goTo(keep);
        }
        if (values.empty()) return grid::blank(fields_[static_cast<size_t>(pos - 1)].type);
        if (cache_.size() >= kCachedRecords) {
            cache_.erase(cacheOrder_.front());
            cacheOrder_.pop_front();
        }
        cacheOrder_.push_back(recno);
        it = cache_.emplace(recno, std::move(values)).first;
    }
    return it->second[static_cast<size_t>(pos - 1)];
}

void _BDBSERVER::forget_rows() {
    rowRecno_.clear();
    recnoRow_.clear();
    rowCount_.reset();
    cache_.clear();
    cacheOrder_.clear();
    walkRow_ = walkRecno_ = 0;
}

// ---- orders: the table's tags

int _BDBSERVER::ORDERCOUNT() const { return static_cast<int>(cdx_order_names(db_->AREA()).size()); }

int _BDBSERVER::ORDERNUMBER() const {
    const std::string name = db_->ORDERNAME();
    if (name.empty()) return 0;
    const auto names = cdx_order_names(db_->AREA());
    for (size_t i = 0; i < names.size(); ++i)
        if (rt::ascii_iequal(names[i], name)) return static_cast<int>(i) + 1;
    return 0;
}

std::string _BDBSERVER::ORDERKEY(int i) const { return ORDERNAME(i); }

std::string _BDBSERVER::ORDERNAME(int i) const {
    const auto names = cdx_order_names(db_->AREA());
    return i >= 1 && i <= static_cast<int>(names.size()) ? rt::ascii_upper(names[static_cast<size_t>(i - 1)])
                                                           : std::string();
}

bool _BDBSERVER::SETORDER(int i) {
    const bool r = db_->SETORDER(i);
    forget_rows();
    filterBuilt_ = false;
    notify(grid::Notice::Reorder);
    return r;
}

bool _BDBSERVER::SEEK(const grid::Value& key, bool soft, bool last) {
    filterBof_ = false;
    bool r = db_->SEEK(to_field_value(key), soft, last);
    WorkArea& a = db_->AREA();
    if (FILTERED() && !a.eof() && !passes()) {
        // The record found does not pass: another of the same key may; else a soft
        // seek stands on the next record that passes, a hard one at the end.
        bool passing = false;
        if (r) {
            TableOrder& order = a.order();
            const FieldValue found = order.keyValue(a.recno(), a.record());
            const uint32_t first = a.recno();
            for (;;) {
                a.skip(last ? -1 : 1);
                if (a.eof() || (last && a.bof() && a.recno() == first)) break;
                if (order.keyValue(a.recno(), a.record()) != found) break;
                if (passes()) {
                    passing = true;
                    break;
                }
                if (last && a.bof()) break;
            }
            if (!passing && soft) db_->SEEK(to_field_value(key), true, false);
        }
        if (!passing) {
            if (soft) {
                while (!a.eof() && !passes()) a.skip(1);
            } else {
                a.goTo(0);
            }
        }
        r = passing;
        a.setFound(passing);
    }
    notify(grid::Notice::RecordChange);
    return r;
}

// ---- filter

bool _BDBSERVER::SETFILTER(const std::string& condition) {
    if (rt::alltrim(condition).empty()) {
        filterExpr_.reset();
        filterFn_ = nullptr;
    } else {
        std::unique_ptr<CompiledExpr> e = CompiledExpr::tryCompile(condition, db_->AREA().exprSchema());
        if (!e || e->type() != ExprType::Logical) return false;
        filterExpr_ = std::move(e);
        filterFn_ = nullptr;
    }
    filterBuilt_ = false;
    filterBof_ = false;
    forget_rows();
    notify(grid::Notice::Reset);
    return true;
}

void _BDBSERVER::SETFILTER(std::function<bool(_BDBSERVER&)> predicate) {
    filterExpr_.reset();
    filterFn_ = std::move(predicate);
    filterBuilt_ = false;
    filterBof_ = false;
    forget_rows();
    notify(grid::Notice::Reset);
}

std::string _BDBSERVER::FILTER() const { return filterExpr_ ? filterExpr_->text() : std::string(); }

void _BDBSERVER::REFILTER() {
    filterBuilt_ = false;
    forget_rows();
    notify(grid::Notice::Reset);
}

bool _BDBSERVER::passes() {
    WorkArea& a = db_->AREA();
    if (a.eof()) return false;
    if (filterExpr_) return filterExpr_->matches(a.exprRecord());
    return !filterFn_ || filterFn_(*this);
}

const std::vector<uint32_t>& _BDBSERVER::filtered_rows() {
    if (filterBuilt_) return filterRows_;
    WorkArea& a = db_->AREA();
    const uint32_t keep = a.recno();
    const bool wasEof = a.eof();
    filterRows_.clear();
    {
        // One walk over the order, its index held for reading while it lasts.
        std::shared_ptr<void> hold = a.holdOrderRead();
        for (a.goTop(); !a.eof(); a.skip(1)) {
            ++reads_;
            if (passes()) filterRows_.push_back(a.recno());
        }
    }
    if (wasEof) a.goTo(0);
    else a.goTo(keep);
    filterIndex_.clear();
    filterIndex_.reserve(filterRows_.size());
    for (size_t i = 0; i < filterRows_.size(); ++i) filterIndex_.emplace_back(filterRows_[i], static_cast<uint32_t>(i + 1));
    std::sort(filterIndex_.begin(), filterIndex_.end());
    filterBuilt_ = true;
    return filterRows_;
}

uint32_t _BDBSERVER::filtered_row_of(uint32_t recno) {
    filtered_rows();
    auto it = std::lower_bound(filterIndex_.begin(), filterIndex_.end(), std::make_pair(recno, 0u));
    return it != filterIndex_.end() && it->first == recno ? it->second : 0;
}

bool _BDBSERVER::filtered_stand_on_row(long row) {
    const auto& rows = filtered_rows();
    filterBof_ = rows.empty();
    if (row < 1 || row > static_cast<long>(rows.size())) {
        db_->GOTO(0);
        return false;
    }
    db_->GOTO(rows[static_cast<size_t>(row - 1)]);
    return !db_->EOF_();
}

bool _BDBSERVER::FOUND() const { return db_->AREA().found(); }

// ---- records

bool _BDBSERVER::APPEND() {
    WorkArea& a = db_->AREA();
    try {
        a.append();
    } catch (const std::exception&) {
        PASSHOLDREFUSAL();
        return false;
    }
    dbaccess::put_if(a, "DBF_VLD", std::string(DBF_VLD_MARK));
    dbaccess::put_if(a, "IMP_OWNID", IMPOWNIDGET());
    forget_rows();
    if (filterBuilt_) {
        // The new record is a row (the last) until the rows are read again, so that
        // what the user adds never vanishes under the filter.
        filterRows_.push_back(a.recno());
        filterIndex_.insert(std::upper_bound(filterIndex_.begin(), filterIndex_.end(),
                                             std::make_pair(a.recno(), UINT32_MAX)),
                            {a.recno(), static_cast<uint32_t>(filterRows_.size())});
    }
    notify(grid::Notice::Append);
    return true;
}

bool _BDBSERVER::DELETE() {
    const uint32_t gone = db_->EOF_() ? 0 : db_->RECNO();
    const bool r = db_->DELETE();
    forget_rows();
    if (r && filterBuilt_ && gone && filtered_row_of(gone)) {
        // A deleted record is no row; the rows after it move up by one.
        filterRows_.erase(filterRows_.begin() + static_cast<long>(filtered_row_of(gone) - 1));
        filterIndex_.clear();
        for (size_t i = 0; i < filterRows_.size(); ++i)
            filterIndex_.emplace_back(filterRows_[i], static_cast<uint32_t>(i + 1));
        std::sort(filterIndex_.begin(), filterIndex_.end());
    }
    notify(grid::Notice::Delete);
    return r;
}

bool _BDBSERVER::ZAP() {
    try {
        db_->AREA().zap();
    } catch (const std::exception&) {
        PASSHOLDREFUSAL();
        return false;
    }
    forget_rows();
    filterBuilt_ = false;
    notify(grid::Notice::Reset);
    return true;
}
