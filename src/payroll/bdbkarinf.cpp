/*
 * Keeps a cached list of one employee's records with a running leave balance for each, and moves
 * the table through that list. Writes set dirty_, and the next question about rows or balances
 * goes through ensure_rows, which rebuilds the list, its reverse map and the balances in one walk.
 * SETEMPLOYEE has to come first, because with DWKARYAWID 0 the list stays empty. The record
 * pointer belongs to the table's work area, so a rebuild puts it back where it stood.
 */
#include "payroll/bdbkarinf.h"

#include <cstdio>

#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "payroll/employee_rules.h"
#include "payroll/pay_row_list.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"

namespace {

// A missing column (position 0) or an unreadable value counts as 0, so one bad cell cannot stop
// the walk over the rows.
int karinf_whole(WorkArea& a, int pos) {
    if (pos <= 0) return 0;
    try {
        return static_cast<int>(a.getDecimal(pos).units() / rt::Decimal::kScale);
    } catch (const std::exception&) {
        return 0;
    }
}

// "99,999 hari" / "99,999 day(s)"
std::string karinf_days(int days) {
    const bool negative = days < 0;
    std::string digits = std::to_string(negative ? -static_cast<long>(days) : static_cast<long>(days));
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: "12345" gets it
        // at i = 2, giving "12,345". The test i > 0 keeps "123" from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    // The sign joins after the grouping, so it is not counted as a digit. The padding then
    // right-aligns to the width of "99,999"; longer texts such as "-12,345" stay as they are.
    if (negative) grouped = "-" + grouped;
    if (grouped.size() < 6) grouped = std::string(6 - grouped.size(), ' ') + grouped;
    return grouped + (kv::english() ? " day(s)" : " hari");
}

}  // namespace

void BDBKARINF::SETEMPLOYEE(uint32_t id) {
    DWKARYAWID = id;
    table().SETORDER("KARYAW_TGL");
    // Must be set before GOTOP, which would otherwise go to the first row of the previous
    // employee's list.
    dirty_ = true;
    GOTOP();
}

void BDBKARINF::REFRESHROWS() {
    dirty_ = true;
    if (!notifications_suspended()) notify(grid::Notice::Reset);
}

bool BDBKARINF::ensure_rows() {
    if (dirty_) build_rows();
    return true;
}

void BDBKARINF::build_rows() {
    dirty_ = false;
    ++builds_;
    rows_.clear();
    rowOf_.clear();
    balance_.clear();
    WorkArea& a = table().AREA();
    const uint32_t keep = a.recno();
    const bool wasEof = a.eof();
    const int idPos = a.fieldPos("KARYAW_ID");
    const int addPos = a.fieldPos("TBH_CUTI");
    const int takePos = a.fieldPos("KRG_CUTI");
    if (idPos > 0 && DWKARYAWID > 0 && a.hasOrder()) {
        char key[32];
        // The id is zero-padded to the column's width to match the start of the index key: with a
        // width of 6, id 42 seeks "000042". The loop tests the id itself, so landing on another
        // employee's row just leaves the list empty.
        std::snprintf(key, sizeof key, "%0*u", a.field(idPos).length, DWKARYAWID);
        std::vector<payroll::LeaveRow> leave;
        a.seek(std::string(key), true);
        while (!a.eof() && static_cast<uint32_t>(karinf_whole(a, idPos)) == DWKARYAWID) {
            rows_.push_back(a.recno());
            // Row numbers count from 1: the size after the push is this record's row.
            rowOf_.emplace(a.recno(), static_cast<uint32_t>(rows_.size()));
            leave.push_back({karinf_whole(a, addPos), karinf_whole(a, takePos)});
            a.skip(1);
        }
        const std::vector<int> balances = payroll::leave_balances(leave);
        // leave and rows_ were filled in step, so balances[i] belongs to rows_[i].
        for (size_t i = 0; i < rows_.size(); ++i) balance_.emplace(rows_[i], balances[i]);
    }
    a.goTo(wasEof ? 0 : keep);
}

int BDBKARINF::SISACUTI(uint32_t recno) {
    ensure_rows();
    const auto it = balance_.find(recno);
    // A record outside the list gives 0, which a caller cannot tell from a real balance of 0.
    return it == balance_.end() ? 0 : it->second;
}

std::string BDBKARINF::GETSISACUTI(uint32_t recno) { return karinf_days(SISACUTI(recno)); }

uint32_t BDBKARINF::ROWCOUNT() {
    ensure_rows();
    return static_cast<uint32_t>(rows_.size());
}

bool BDBKARINF::GOROW(uint32_t row) {
    ensure_rows();
    return payroll::pay_rows_go(*this, rows_, row);
}

uint32_t BDBKARINF::ROWNO() {
    ensure_rows();
    return payroll::pay_rows_current(*this, rowOf_);
}

uint32_t BDBKARINF::ROWRECNO(uint32_t row) {
    ensure_rows();
    return payroll::pay_rows_recno(rows_, row);
}

bool BDBKARINF::GOTOP() {
    ensure_rows();
    return payroll::pay_rows_top(*this, rows_);
}

bool BDBKARINF::GOBOTTOM() {
    ensure_rows();
    return payroll::pay_rows_bottom(*this, rows_);
}

bool BDBKARINF::SKIP(long n) {
    ensure_rows();
    return payroll::pay_rows_skip(*this, rows_, ROWNO(), n);
}

bool BDBKARINF::APPEND() {
    // Listeners hear nothing until the new row has its id and dates. dirty_ is set before they are
    // let in again, so a listener that then asks for rows gets a rebuilt list.
    SUSPENDNOTIFICATION();
    const bool ok = _BDBSERVER::APPEND();
    if (ok) {
        DBSERVER& db = table();
        const Date today = dbaccess::today();
        // Written through the table, not through this class's FIELDPUT, which would lock, stamp
        // and commit separately for each column.
        db.FIELDPUT("KARYAW_ID", static_cast<double>(DWKARYAWID));
        db.FIELDPUT("TANGGAL_1", today);
        db.FIELDPUT("TANGGAL_2", today);
        db.UPDATESECINFO(true);
        db.COMMIT();
        db.UNLOCK(db.RECNO());
    }
    dirty_ = true;
    RESETNOTIFICATION();
    return ok;
}

bool BDBKARINF::FIELDPUT(int pos, const grid::Value& value) {
    if (pos <= 0 || pos > FCOUNT() || EOF_()) return false;
    DBSERVER& db = table();
    // Taken before the write, so that the unlock below names the row that was locked.
    const uint32_t recno = db.RECNO();
    // The row's own lock before anything is written: a row another workstation holds
    // keeps its stored value (its holder named).
    if (!db.CHECKRLOCK(OWNER, true)) return false;
    const std::string field = FIELDINFO(pos).name;
    bool ok = _BDBSERVER::FIELDPUT(pos, value);
    if (ok) {
        WorkArea& a = db.AREA();
        const int added = karinf_whole(a, a.fieldPos("TBH_CUTI"));
        const int taken = karinf_whole(a, a.fieldPos("KRG_CUTI"));
        // Both amounts are read back after the write, and the column just typed wins: with 5 days
        // added, typing 2 taken sets TBH_CUTI to 0. The base FIELDPUT is called because this
        // override would release the lock midway.
        if (field == "TBH_CUTI" && added > 0 && taken > 0) _BDBSERVER::FIELDPUT(FIELDPOS("KRG_CUTI"), rt::Decimal(0));
        if (field == "KRG_CUTI" && added > 0 && taken > 0) _BDBSERVER::FIELDPUT(FIELDPOS("TBH_CUTI"), rt::Decimal(0));
        if (field == "TANGGAL_1") {
            const Date first = grid::date(_BDBSERVER::FIELDGET("TANGGAL_1"));
            const Date last = grid::date(_BDBSERVER::FIELDGET("TANGGAL_2"));
            // Moving the first day past the last pulls the last along: first day 10 March with
            // last day 5 March makes both 10 March.
            if (!first.empty() && first > last) _BDBSERVER::FIELDPUT(FIELDPOS("TANGGAL_2"), first);
        }
        db.UPDATESECINFO(false);
        ok = db.COMMIT();
    }
    db.UNLOCK(recno);
    // A changed amount shifts the balance of the rows after it too, so the whole list is found
    // again.
    dirty_ = true;
    return ok;
}

bool BDBKARINF::DELETEROW() {
    if (EOF_()) return false;
    DBSERVER& db = table();
    const uint32_t recno = db.RECNO();
    if (!db.CHECKRLOCK(OWNER, true)) return false;
    // Suspended after the lock is held, so the early returns above cannot leave notifications
    // switched off.
    SUSPENDNOTIFICATION();
    const bool ok = db.DELETEMARK() && db.COMMIT();
    db.UNLOCK(recno);
    dirty_ = true;
    RESETNOTIFICATION();
    return ok;
}
