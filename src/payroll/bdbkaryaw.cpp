/*
 * Stands between the grids and the employee table, converting the money columns and narrowing the
 * rows to those the user may see. The constructor maps column positions to money indexes; reads
 * and writes look a column up there and pass the others straight to the base server. With
 * filtered_ on, counting and movement use rows_, which build_rows refills when dirty_ is set; with
 * it off they go to the base server. LIDIVISI is a plain field that marks nothing stale, so a
 * change to it has to be followed by REFRESHROWS or SETFILTER.
 */
#include "payroll/bdbkaryaw.h"

#include "db/settings/period.h"
#include "payroll/employee_rules.h"
#include "payroll/pay_row_list.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"

BDBKARYAW::BDBKARYAW(const std::string& path, bool shared, bool readOnly, const std::string& alias)
    : _BDBSERVER(path, shared, readOnly, alias) {
    // One slot more than there are columns, so that positions counted from 1 index it directly and
    // slot 0 stays -1.
    moneyAt_.assign(static_cast<size_t>(FCOUNT()) + 1, -1);
    for (int pos = 1; pos <= FCOUNT(); ++pos)
        moneyAt_[static_cast<size_t>(pos)] = payroll::karyaw_money_index(FIELDINFO(pos).name);
    posLevel_ = FIELDPOS("USERLEVEL");
    posDivisi_ = FIELDPOS("DIVISI_ID");
    posMasuk_ = FIELDPOS("TGL_MASUK");
}

// A position outside the table gives -1 and is thus handled like a plain column, leaving its
// treatment to the base server.
int BDBKARYAW::MONEYINDEX(int pos) const {
    return pos > 0 && pos < static_cast<int>(moneyAt_.size()) ? moneyAt_[static_cast<size_t>(pos)] : -1;
}

// ---------------------------------------------------------------- money fields

namespace {

grid::Value karyaw_money_value(int index, const grid::Value& raw) {
    const std::string stored = grid::str(raw);
    // Blank is tested before decoding. Depending on the field it becomes 0 or an empty string, so
    // callers must be ready for a value that is not a number.
    if (payroll::money_stored_blank(stored)) {
        if (payroll::karyaw_money_field(index).blank == payroll::MoneyBlank::Zero) return rt::Decimal(0);
        return std::string();
    }
    return rt::Decimal(payroll::GAJIANVALDECRYPT(stored));
}

}  // namespace

grid::Value BDBKARYAW::FIELDGET(int pos) const {
    const int m = MONEYINDEX(pos);
    if (m < 0) return _BDBSERVER::FIELDGET(pos);
    return karyaw_money_value(m, _BDBSERVER::FIELDGET(pos));
}

grid::Value BDBKARYAW::RECVALUE(uint32_t recno, int pos) {
    const int m = MONEYINDEX(pos);
    if (m < 0) return _BDBSERVER::RECVALUE(recno, pos);
    return karyaw_money_value(m, _BDBSERVER::RECVALUE(recno, pos));
}

bool BDBKARYAW::FIELDPUT(int pos, const grid::Value& value) {
    const int m = MONEYINDEX(pos);
    if (m < 0) {
        // These columns decide the filter or the NIK order, so writing one can add, drop or move a
        // row. Other columns leave the cached list valid.
        if (pos == posLevel_ || pos == posDivisi_ || pos == posMasuk_ || FIELDINFO(pos).name == "NIK") dirty_ = true;
        return _BDBSERVER::FIELDPUT(pos, value);
    }
    // Cleared at the start of a money write, so that an earlier refusal is not reported for this
    // one.
    moneyErrorEn_.clear();
    moneyErrorId_.clear();
    std::string stored;
    try {
        // A blank amount (the empty value of a pay field) is stored as 0.
        const rt::Decimal amount = std::holds_alternative<rt::Decimal>(value) ? std::get<rt::Decimal>(value)
                                                                              : rt::Decimal(0);
        // Encoding comes before the table is touched, so a refused amount leaves the stored text
        // unchanged.
        stored = payroll::GAJIANVALENCRYPT(amount, FIELDLEN(pos), FIELDINFO(pos).name);
    } catch (const payroll::MoneyCodecError& e) {
        moneyErrorEn_ = e.english();
        moneyErrorId_ = e.indonesian();
        return false;
    } catch (const std::exception&) {
        moneyErrorEn_ = "The amount of " + FIELDINFO(pos).name + " cannot be stored !";
        moneyErrorId_ = "Nilai " + FIELDINFO(pos).name + " tidak bisa disimpan !";
        return false;
    }
    return _BDBSERVER::FIELDPUT(pos, stored);
}

// ---------------------------------------------------------------- row filter

bool BDBKARYAW::eval_area() {
    // Reads the work area at whatever record it stands on, which lets build_rows use it in its
    // walk. An unreadable level counts as 0, which no user level excludes, and an unreadable
    // joining date counts as empty.
    WorkArea& a = table().AREA();
    const auto whole = [&](int pos) -> int {
        if (pos <= 0) return 0;
        try {
            return static_cast<int>(a.getDecimal(pos).units() / rt::Decimal::kScale);
        } catch (const std::exception&) {
            return 0;
        }
    };
    Date joined;
    if (posMasuk_ > 0) {
        try {
            joined = a.getDate(posMasuk_);
        } catch (const std::exception&) {
        }
    }
    return payroll::karyaw_visible(whole(posLevel_), whole(posDivisi_), joined, USERLEVEL(), LIDIVISI, AKTIFEOM());
}

bool BDBKARYAW::EVAL() {
    // Past the last row the fields read as blank, and level 0 without a joining date would pass
    // the filter when LIDIVISI is -1.
    if (table().EOF_()) return false;
    return eval_area();
}

void BDBKARYAW::build_rows() {
    dirty_ = false;
    ++builds_;
    rows_.clear();
    rowOf_.clear();
    WorkArea& a = table().AREA();
    // The walk moves the area's own pointer, so the position is saved here and put back at the
    // end. Otherwise asking for a row count would change the current record.
    const uint32_t keep = a.recno();
    const bool wasEof = a.eof();
    {
        // One walk over the order under its read hold: no index-header read per move.
        auto hold = a.holdOrderRead();
        // The area's goTop and skip visit the whole order, whereas this class's GOTOP and SKIP
        // would walk the list that is being built.
        a.goTop();
        while (!a.eof()) {
            if (eval_area()) {
                rows_.push_back(a.recno());
                rowOf_.emplace(a.recno(), static_cast<uint32_t>(rows_.size()));
            }
            a.skip(1);
        }
    }
    a.goTo(wasEof ? 0 : keep);
}

void BDBKARYAW::SETFILTER(bool on) {
    filtered_ = on;
    // Listeners are not told here; a grid that must repaint at once needs REFRESHROWS.
    dirty_ = true;
}

void BDBKARYAW::REFRESHROWS() {
    dirty_ = true;
    // While notifications are suspended just the mark is left: the next question rebuilds the
    // rows, but no reset is sent from here.
    if (!notifications_suspended()) notify(grid::Notice::Reset);
}

void BDBKARYAW::NOTIFY(int code) {
    (void)code;
    // The code makes no difference; any notice refreshes.
    REFRESHROWS();
}

uint32_t BDBKARYAW::ROWCOUNT() {
    if (!filtered_) return _BDBSERVER::ROWCOUNT();
    if (dirty_) build_rows();
    return static_cast<uint32_t>(rows_.size());
}

bool BDBKARYAW::GOROW(uint32_t row) {
    if (!filtered_) return _BDBSERVER::GOROW(row);
    if (dirty_) build_rows();
    return payroll::pay_rows_go(*this, rows_, row);
}

uint32_t BDBKARYAW::ROWNO() {
    if (!filtered_) return _BDBSERVER::ROWNO();
    if (dirty_) build_rows();
    return payroll::pay_rows_current(*this, rowOf_);
}

uint32_t BDBKARYAW::ROWRECNO(uint32_t row) {
    if (!filtered_) return _BDBSERVER::ROWRECNO(row);
    if (dirty_) build_rows();
    return payroll::pay_rows_recno(rows_, row);
}

bool BDBKARYAW::GOTOP() {
    if (!filtered_) return _BDBSERVER::GOTOP();
    if (dirty_) build_rows();
    return payroll::pay_rows_top(*this, rows_);
}

bool BDBKARYAW::GOBOTTOM() {
    if (!filtered_) return _BDBSERVER::GOBOTTOM();
    if (dirty_) build_rows();
    return payroll::pay_rows_bottom(*this, rows_);
}

bool BDBKARYAW::SKIP(long n) {
    if (!filtered_) return _BDBSERVER::SKIP(n);
    if (dirty_) build_rows();
    // Counts in rows of the list, starting from the current one, so a step of 1 passes over
    // employees the filter hides.
    return payroll::pay_rows_skip(*this, rows_, ROWNO(), n);
}

bool BDBKARYAW::SETORDER(int i) {
    dirty_ = true;
    return _BDBSERVER::SETORDER(i);
}

bool BDBKARYAW::SETORDERNAME(const std::string& name) {
    const int n = ORDERBYNAME(name);
    // An unknown name returns before anything is marked, keeping the present order and list. A
    // known one goes through SETORDER, which marks the list stale.
    if (n <= 0) return false;
    return SETORDER(n);
}

bool BDBKARYAW::APPEND() {
    // The list holds record numbers, so adding or removing records makes it stale; DELETE and ZAP
    // mark it for the same reason.
    dirty_ = true;
    return _BDBSERVER::APPEND();
}

bool BDBKARYAW::DELETE() {
    dirty_ = true;
    return _BDBSERVER::DELETE();
}

bool BDBKARYAW::ZAP() {
    dirty_ = true;
    return _BDBSERVER::ZAP();
}
