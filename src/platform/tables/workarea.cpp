/*
 * Keeps one current record per open table in a buffer, moves it along the active order, and writes
 * changes back late. Moves go through skipHidden and load, which fill the buffer; the put methods
 * change it after markDirty has checked the locks and kept the image from before; flush hands both
 * images to the table. Because a load overwrites the buffer, the public moves flush first, and a
 * flush that throws stops the move. When there is no record to stand on, the area sits on a blank
 * phantom record past the end, with eof_ set. WorkAreas owns the areas by number and finds them by
 * alias.
 */
#include "platform/tables/workarea.h"

#include <exception>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/tables/fieldcodec.h"
#include "platform/tables/record_window.h"
#include "platform/runtime/text_case.h"

// ------------------------------------------------------------------ schema

DbfExprSchema::DbfExprSchema(const DbfTable& table, std::string alias) : alias_(std::move(alias)) {
    for (const DbfField& f : table.fields()) {
        ExprField e;
        e.name = f.name;
        e.type = f.type;
        e.length = f.length;
        e.decimals = f.decimals;
        e.offset = f.offset;
        fields_.push_back(std::move(e));
    }
}

// Built on the first call and kept, so later calls return the same object.
const ExprSchema& WorkArea::exprSchema() {
    if (!schema_) schema_ = std::make_unique<DbfExprSchema>(*table_, alias_);
    return *schema_;
}

// ------------------------------------------------------------------ orders

SeekResult TableOrder::seek(const FieldValue&, bool, bool) {
    throw DbfError("", "No index order is active: cannot seek", "Tidak ada order indeks aktif: tidak dapat mencari");
}

// The empty value stands for an order without keys; in seekKeyMatches it matches no sought text.
FieldValue TableOrder::keyValue(uint32_t, const uint8_t*) { return {}; }

uint32_t NaturalOrder::first() { return table_.recordCount() > 0 ? 1 : 0; }
uint32_t NaturalOrder::last() { return table_.recordCount(); }

uint32_t NaturalOrder::next(uint32_t recno, const uint8_t*) {
    // The count already known answers most steps. Only at its end is the table counted again, so a
    // scan also reaches records appended since the last count.
    if (recno < table_.knownRecordCount()) return recno + 1;
    return recno < table_.recordCount() ? recno + 1 : 0;
}

uint32_t NaturalOrder::prev(uint32_t recno, const uint8_t*) {
    if (recno <= 1) return 0;
    uint32_t n = table_.recordCount();
    // A position past the end, such as the phantom record, steps back to the last record: with 10
    // records both 11 and 15 lead to 10. In an empty table the result is 0.
    return recno - 1 <= n ? recno - 1 : n;
}

uint32_t NaturalOrder::keyCount() { return table_.recordCount(); }
uint32_t NaturalOrder::keyNo(uint32_t recno, const uint8_t*) { return recno <= table_.recordCount() ? recno : 0; }

// ------------------------------------------------------------------ work area

WorkArea::WorkArea(WorkAreas& owner, int number, std::string alias, std::unique_ptr<DbfTable> table)
    : owner_(owner), number_(number), alias_(std::move(alias)), table_(std::move(table)) {
    // The natural order and a buffer of full record length must exist before goTop, which asks the
    // order for its first record and reads into the buffer.
    natural_ = std::make_unique<NaturalOrder>(*table_);
    buf_ = table_->blankRecord();
    goTop();
}

WorkArea::~WorkArea() {
    try {
        close();
    } catch (...) {
    }
}

// Goes through every step even when one fails, and throws the first failure at the end. The
// destructor calls this again after WorkAreas::close has done so, so the steps must bear
// repeating.
void WorkArea::close() {
    if (!table_) return;
    std::exception_ptr failure;
    try {
        flush();
    } catch (...) {
        failure = std::current_exception();
        // The change is given up here; left pending, it would be tried again by the destructor's
        // call.
        dirty_ = false;
    }
    order_.reset();
    try {
        table_->close();
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    if (failure) std::rethrow_exception(failure);
}

TableOrder& WorkArea::order() { return order_ ? *order_ : *natural_; }

void WorkArea::setOrder(std::shared_ptr<TableOrder> order) {
    // Flushed first, so that a failed write leaves the old order in place. The current record
    // stays the same; only later moves follow the new order.
    flush();
    order_ = std::move(order);
}

// Overwrites the buffer and clears dirty_, so a pending change must have been flushed or given up
// before. The record number moves only after the read has succeeded.
void WorkArea::load(uint32_t recno, bool ahead) {
    if (ahead)
        table_->readRecordAhead(recno, buf_.data());
    else
        table_->readRecord(recno, buf_.data());
    recno_ = recno;
    eof_ = false;
    dirty_ = false;
}

void WorkArea::setPhantom() {
    // One past the last known record: 11 in a table of 10. The blank buffer makes field reads give
    // blank values, and eof_ makes markDirty refuse writes.
    recno_ = table_->knownRecordCount() + 1;
    eof_ = true;
    dirty_ = false;
    const std::vector<uint8_t>& blank = table_->blankRecord();
    std::copy(blank.begin(), blank.end(), buf_.begin());
}

bool WorkArea::visible(uint32_t recno, bool ahead) {
    // The delete flag is in the image, so testing a record means loading it. A visible record is
    // therefore already the current one when this returns.
    load(recno, ahead);
    return !(owner_.deletedHidden() && buf_[0] == '*');
}

// Returns the first visible record at or after recno in the given direction, already loaded, or 0.
// With records 2 and 3 deleted and hidden, going forward from 2 gives 4. On 0 the buffer may still
// hold the last hidden record tried, so the caller has to move on, usually by setPhantom.
uint32_t WorkArea::skipHidden(uint32_t recno, bool forward) {
    TableOrder& o = order();
    const bool ahead = forward && !order_;  // forward scans in record order read ahead
    while (recno != 0 && !visible(recno, ahead)) recno = forward ? o.next(recno, buf_.data()) : o.prev(recno, buf_.data());
    return recno;
}

void WorkArea::goTop() {
    flush();
    found_ = false;
    bof_ = false;
    uint32_t r = skipHidden(order().first(), true);
    if (r == 0) {
        // No visible record at all: both bof_ and eof_ are set, which is how an empty table shows
        // itself.
        setPhantom();
        bof_ = true;
    }
}

void WorkArea::goBottom() {
    flush();
    found_ = false;
    bof_ = false;
    uint32_t r = skipHidden(order().last(), false);
    if (r == 0) {
        setPhantom();
        bof_ = true;
    }
}

void WorkArea::skip(long n) {
    flush();
    if (n == 0) {
        // A skip of 0 reads the current record again and so picks up what others have written to
        // it.
        if (!eof_) load(recno_);
        return;
    }
    TableOrder& o = order();
    if (n > 0) {
        bof_ = false;
        // Stops at the first step past the end, since setPhantom sets eof_; further steps would
        // change nothing.
        for (long i = 0; i < n && !eof_; ++i) {
            uint32_t r = skipHidden(o.next(recno_, buf_.data()), true);
            if (r == 0) setPhantom();
        }
        return;
    }
    for (long i = 0; i < -n; ++i) {
        uint32_t r;
        if (eof_) {
            // From the phantom record, the first step back lands on the last visible record and
            // counts as one step.
            r = skipHidden(o.last(), false);
        } else {
            r = skipHidden(o.prev(recno_, buf_.data()), false);
        }
        if (r == 0) {
            // Going back past the first visible record stays on that record with bof_ set:
            // skip(-3) from record 2 ends on record 1. bof_ is set after goTop, which clears it.
            goTop();
            bof_ = true;
            return;
        }
        bof_ = false;
    }
}

void WorkArea::goTo(uint32_t recno) {
    flush();
    bof_ = false;
    // Counts the table again only when recno lies beyond the known count. Records marked deleted
    // are loaded too, even while they are hidden from the moves.
    if (recno >= 1 && (recno <= table_->knownRecordCount() || recno <= table_->recordCount()))
        load(recno);
    else
        setPhantom();
}

// Does a key in the order match a sought key? Texts match every key they begin
// (a sought text longer than the key may only add blanks); other values match
// when equal.
static bool seekKeyMatches(const FieldValue& sought, const FieldValue& key) {
    if (auto* s = std::get_if<std::string>(&sought)) {
        auto* k = std::get_if<std::string>(&key);
        if (!k) return false;
        // Sought "AB" matches key "ABC1", and sought "AB  " matches key "AB", but "ABX" does not
        // match "AB". Blanks within the key's length do count: "AB " does not match "ABC1".
        const size_t n = std::min(s->size(), k->size());
        return k->compare(0, n, *s, 0, n) == 0 && s->find_first_not_of(' ', n) == std::string::npos;
    }
    // Values of different kinds are never equal, so a number does not match a date key.
    return sought == key;
}

bool WorkArea::seek(const FieldValue& key, std::optional<bool> soft, bool last) {
    flush();
    if (!order_)
        throw DbfError(table_->path(), "No index order is active on alias " + alias_ + ": cannot seek",
                       "Tidak ada order indeks aktif pada alias " + alias_ + ": tidak dapat mencari");
    // The caller's choice wins; without one the setting shared by all areas applies.
    bool useSoft = soft.value_or(owner_.softSeek());
    SeekResult r = order_->seek(key, useSoft, last);
    bof_ = false;
    found_ = false;
    if (r.recno == 0) {
        setPhantom();
        return false;
    }
    // The image is needed before anything else: it carries the delete flag, and the steps to a
    // neighbouring key take it as an argument.
    load(r.recno);
    bool f = r.found;
    if (owner_.deletedHidden() && buf_[0] == '*') {
        // The match the index gave is hidden. Another visible row may still
        // match the sought key: a text key matches every key it begins, so
        // the next visible row can match with a different whole key.
        uint32_t n = 0;
        if (f && last) {
            // the last match is hidden: the nearest visible match lies before it
            uint32_t p = skipHidden(order_->prev(r.recno, buf_.data()), false);
            // On success the buffer already holds record p, as skipHidden loaded it, and f stays
            // true.
            if (p != 0 && seekKeyMatches(key, order_->keyValue(p, buf_.data()))) n = p;
            // The search backwards has put other records in the buffer. The step forward below
            // starts from r.recno and needs that record's own image again.
            if (n == 0) load(r.recno);
        }
        if (n == 0) {
            n = skipHidden(order_->next(r.recno, buf_.data()), true);
            if (n == 0) {
                setPhantom();
                return false;
            }
            // A found key may turn into a miss here: if the only match is hidden, the next visible
            // record has some other key. Without a match to begin with there is nothing to
            // compare.
            if (f) f = seekKeyMatches(key, order_->keyValue(n, buf_.data()));
        }
    }
    // A miss ends on the phantom record unless the seek is soft. A soft miss stays on the record
    // reached and still returns false, so callers must tell the two apart by eof_.
    if (!f && !useSoft) {
        setPhantom();
        return false;
    }
    found_ = f;
    return f;
}

// ------------------------------------------------------------------ fields

int WorkArea::checkPos(int pos) const {
    // Field positions count from 1, while the returned index into the field list counts from 0.
    if (pos < 1 || pos > table_->fieldCount())
        throw DbfError(table_->path(), "Alias " + alias_ + ": no field number " + std::to_string(pos),
                       "Alias " + alias_ + ": tidak ada field nomor " + std::to_string(pos));
    return pos - 1;
}

const DbfField& WorkArea::field(int pos) const { return table_->fields()[size_t(checkPos(pos))]; }

// The view points into the record buffer, so its contents change with the next move or put.
std::string_view WorkArea::rawField(int pos) const {
    const DbfField& f = field(pos);
    return {reinterpret_cast<const char*>(buf_.data()) + f.offset, size_t(f.length)};
}

static int posOf(const WorkArea& wa, std::string_view name) {
    int p = wa.fieldPos(name);
    // fieldPos gives 0 for an unknown name, which is no valid position.
    if (p == 0)
        throw DbfError(wa.table().path(), "Alias " + wa.alias() + " has no field " + std::string(name),
                       "Alias " + wa.alias() + " tidak memiliki field " + std::string(name));
    return p;
}

FieldValue WorkArea::fieldGet(std::string_view name) { return fieldGet(posOf(*this, name)); }
void WorkArea::fieldPut(std::string_view name, const FieldValue& v) { fieldPut(posOf(*this, name), v); }

FieldValue WorkArea::fieldGet(int pos) {
    const DbfField& f = field(pos);
    switch (f.type) {
    case 'C':
    case 'M':
    case '0': return getString(pos);
    case 'N':
    case 'F':
    case 'I':
    case 'B':
    case 'Y': return getNumber(pos);
    case 'D':
    case 'T': return getDate(pos);
    case 'L': return getLogical(pos);
    // A field of another type gives the empty value instead of an error, so reading all fields of
    // a record does not stop at it.
    default: return {};
    }
}

void WorkArea::fieldPut(int pos, const FieldValue& v) {
    // The kind of value picks the put method, and that method checks the field's type: a text
    // given to a numeric field is refused by putString. The empty value reaches the throw below.
    if (auto s = std::get_if<std::string>(&v)) return putString(pos, *s);
    if (auto d = std::get_if<double>(&v)) return putNumber(pos, *d);
    if (auto b = std::get_if<bool>(&v)) return putLogical(pos, *b);
    if (auto dt = std::get_if<Date>(&v)) return putDate(pos, *dt);
    const DbfField& f = field(pos);
    throw DbfError(table_->path(), "Alias " + alias_ + ": no value given for field " + f.name,
                   "Alias " + alias_ + ": tidak ada nilai untuk field " + f.name);
}

static DbfError typeError(const DbfTable& t, const std::string& alias, const DbfField& f, const char* wanted) {
    return DbfError(t.path(),
                    "Alias " + alias + ": field " + f.name + " (type " + std::string(1, f.type) + ") is not " + wanted,
                    "Alias " + alias + ": field " + f.name + " (tipe " + std::string(1, f.type) + ") bukan " + wanted);
}

std::string WorkArea::getString(int pos) {
    const DbfField& f = field(pos);
    const uint8_t* p = buf_.data() + f.offset;
    // The text keeps its full field width, trailing blanks included.
    if (f.type == 'C' || f.type == '0') return std::string(reinterpret_cast<const char*>(p), size_t(f.length));
    // The record holds only the memo's block number; the text itself is fetched from the table at
    // each call.
    if (f.type == 'M') return table_->readMemo(fieldcodec::memoBlock(p, f.length), recno_);
    throw typeError(*table_, alias_, f, "text");
}

double WorkArea::getNumber(int pos) {
    const DbfField& f = field(pos);
    // The check has to come first, because dbfimage::number gives 0 for a type it does not know.
    if (!dbfimage::isNumber(f)) throw typeError(*table_, alias_, f, "numeric");
    return dbfimage::number(f, buf_.data());
}

rt::Decimal WorkArea::getDecimal(int pos) {
    const DbfField& f = field(pos);
    if (!dbfimage::isNumber(f)) throw typeError(*table_, alias_, f, "numeric");
    try {
        return dbfimage::decimal(f, buf_.data());
    } catch (const rt::DecimalError&) {
        throw DbfError(table_->path(),
                       "Alias " + alias_ + ": the value of field " + f.name + " is beyond the amount range",
                       "Alias " + alias_ + ": nilai field " + f.name + " melebihi jangkauan nilai uang");
    }
}

Date WorkArea::getDate(int pos) {
    const DbfField& f = field(pos);
    if (!dbfimage::isDate(f)) throw typeError(*table_, alias_, f, "a date");
    return dbfimage::date(f, buf_.data());
}

bool WorkArea::getLogical(int pos) {
    const DbfField& f = field(pos);
    if (f.type != 'L') throw typeError(*table_, alias_, f, "logical");
    return dbfimage::logical(f, buf_.data());
}

// Has to be called before the buffer is touched: it refuses a change that may not be written, and
// it keeps the image from before the change. In shared mode the record must be locked by this
// open.
void WorkArea::markDirty() {
    if (eof_)
        throw DbfError(table_->path(), "Alias " + alias_ + ": no current record to write (end of file)",
                       "Alias " + alias_ + ": tidak ada record aktif untuk ditulis (akhir file)");
    if (table_->readOnly())
        throw DbfError(table_->path(), "Alias " + alias_ + ": the table is open read-only",
                       "Alias " + alias_ + ": tabel dibuka hanya-baca");
    // Tested ahead of the plain lock test below, which would also refuse, so that the user learns
    // the whole table is held by someone else.
    if (table_->shared() && !table_->recordLocked(recno_) && table_->fileLockedByOther())
        throw DbfError(table_->path(),
                       "Alias " + alias_ + ": record " + std::to_string(recno_) +
                           " is not written: another workstation holds the lock of the whole table",
                       "Alias " + alias_ + ": record " + std::to_string(recno_) +
                           " tidak ditulis: workstation lain memegang kunci seluruh tabel");
    if (table_->shared() && !table_->recordLocked(recno_))
        throw DbfError(table_->path(),
                       "Alias " + alias_ + ": record " + std::to_string(recno_) + " must be locked before it is changed",
                       "Alias " + alias_ + ": record " + std::to_string(recno_) + " harus dikunci sebelum diubah");
    if (!dirty_) {
        // Taken only at the first change since the last load or flush. Later changes must not
        // replace it, as flush gives it to writeRecord as the old state of the record.
        before_ = buf_;
        dirty_ = true;
    }
}

void WorkArea::putString(int pos, std::string_view text) {
    const DbfField& f = field(pos);
    if (f.type == 'C') {
        markDirty();
        uint8_t* p = buf_.data() + f.offset;
        // Text too long is cut and short text padded with blanks: in a field of 3, "ABCDE" becomes
        // "ABC" and "A" becomes "A" with two blanks.
        size_t n = std::min(text.size(), size_t(f.length));
        std::memcpy(p, text.data(), n);
        std::memset(p + n, ' ', size_t(f.length) - n);
        return;
    }
    if (f.type == 'M') {
        markDirty();
        uint8_t* p = buf_.data() + f.offset;
        uint32_t old = fieldcodec::memoBlock(p, f.length);
        // The memo text goes to the table now, while the block number it returns waits in the
        // buffer for the flush. The number must be stored back, since it need not be the old one.
        uint32_t block = table_->writeMemo(old, text, recno_);
        fieldcodec::putMemoBlock(p, f.length, block);
        return;
    }
    throw typeError(*table_, alias_, f, "text");
}

static DbfError tooWideError(const DbfTable& t, const std::string& alias, const DbfField& f, const std::string& value) {
    const std::string size = " (" + std::to_string(f.length) + "," + std::to_string(f.decimals) + ")";
    return DbfError(t.path(), "Alias " + alias + ": the value " + value + " does not fit field " + f.name + size,
                    "Alias " + alias + ": nilai " + value + " tidak muat di field " + f.name + size);
}

void WorkArea::putNumber(int pos, double value) {
    const DbfField& f = field(pos);
    uint8_t* p = buf_.data() + f.offset;
    auto tooWide = [&] {
        char num[64];
        auto r = std::to_chars(num, num + sizeof num, value);
        return tooWideError(*table_, alias_, f, std::string(num, r.ptr));
    };
    switch (f.type) {
    case 'N':
    case 'F': {
        char out[64];
        // Formatted into a local buffer first, so a value that does not fit leaves both the record
        // and dirty_ untouched.
        if (!fieldcodec::formatNumber(value, f.length, f.decimals, out)) throw tooWide();
        markDirty();
        std::memcpy(p, out, size_t(f.length));
        return;
    }
    case 'I': {
        double r = std::round(value);
        // Rounding is half away from zero, so 2.5 is stored as 3 and -2.5 as -3. The test is
        // written in the negative so that NaN fails it as well.
        if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw tooWide();
        markDirty();
        fieldcodec::putLe32(p, uint32_t(int32_t(r)));
        return;
    }
    case 'B':
        markDirty();
        std::memcpy(p, &value, 8);
        return;
    case 'Y': {
        // Stored as a count of ten-thousandths: 1.23456 becomes 12346. The limit lies just below
        // the largest 64-bit integer, which keeps the cast below defined, and NaN is refused too.
        double r = std::round(value * 10000.0);
        if (!(std::fabs(r) < 9.2e18)) throw tooWide();
        markDirty();
        int64_t v = int64_t(r);
        std::memcpy(p, &v, 8);
        return;
    }
    default: throw typeError(*table_, alias_, f, "numeric");
    }
}

void WorkArea::putDecimal(int pos, const rt::Decimal& value) {
    const DbfField& f = field(pos);
    uint8_t* p = buf_.data() + f.offset;
    switch (f.type) {
    case 'N':
    case 'F': {
        char out[64];
        const std::string text = value.text(f.decimals);
        // The width test runs first and keeps placeNumber from being called for a field wider than
        // 40.
        if (f.length > 40 || !fieldcodec::placeNumber(text, f.length, out))
            throw tooWideError(*table_, alias_, f, text);
        markDirty();
        std::memcpy(p, out, size_t(f.length));
        return;
    }
    case 'I': {
        const int64_t units = value.units(), rest = units % rt::Decimal::kScale;
        // Rounds half away from zero in integers alone: 2.5 is 25000 units, whole 2 and rest 5000,
        // giving 3. The rest has the sign of the value, so -2.5 gives -3.
        const int64_t whole = units / rt::Decimal::kScale + (rest >= 5000 ? 1 : rest <= -5000 ? -1 : 0);
        if (whole < INT32_MIN || whole > INT32_MAX) throw tooWideError(*table_, alias_, f, value.text(0));
        markDirty();
        fieldcodec::putLe32(p, uint32_t(int32_t(whole)));
        return;
    }
    case 'Y': {
        // The units are stored as they are, without passing through a double, so no digit is lost.
        const int64_t units = value.units();
        markDirty();
        std::memcpy(p, &units, 8);
        return;
    }
    case 'B': return putNumber(pos, value.to_double());
    default: throw typeError(*table_, alias_, f, "numeric");
    }
}

void WorkArea::putDate(int pos, const Date& value) {
    const DbfField& f = field(pos);
    uint8_t* p = buf_.data() + f.offset;
    if (f.type == 'D') {
        markDirty();
        std::string s = value.dtos();
        std::memcpy(p, s.data(), 8);
        return;
    }
    if (f.type == 'T') {
        markDirty();
        // The day number fills the first four bytes, 0 for an empty date. The other four are
        // cleared, so a time stored there before is gone.
        fieldcodec::putLe32(p, uint32_t(value.empty() ? 0 : value.julian()));
        fieldcodec::putLe32(p + 4, 0);
        return;
    }
    throw typeError(*table_, alias_, f, "a date");
}

void WorkArea::putLogical(int pos, bool value) {
    const DbfField& f = field(pos);
    if (f.type != 'L') throw typeError(*table_, alias_, f, "logical");
    markDirty();
    buf_[size_t(f.offset)] = value ? 'T' : 'F';
}

// ------------------------------------------------------------------ records

void WorkArea::deleteRecord() {
    // Only the flag in byte 0 changes; the fields stay readable, and recall can take the mark
    // back.
    markDirty();
    buf_[0] = '*';
}

void WorkArea::recall() {
    markDirty();
    buf_[0] = ' ';
}

// A change the table refuses (its index left half-changed by a program that stopped
// and not built again, CdxRefused) or fails to take stays pending: every later flush
// tries it again and throws as long as it fails, so a refused change is never taken
// for a written one, and a commit after a refused one fails too. The image it goes
// against is the record as the file then holds it (the failed try may have reached
// the table, and the index may be built again from it before the next try). The
// change is given up only when its record's lock is let go (unlockRecord, unlockAll):
// nothing may be written to a record this area no longer holds.
void WorkArea::flush() {
    if (!dirty_) return;
    try {
        table_->writeRecord(recno_, before_.data(), buf_.data());
    } catch (...) {
        // A failure of this read is dropped so that the caller sees the reason the write failed.
        // dirty_ stays set on this path.
        try {
            table_->readRecord(recno_, before_.data());
        } catch (...) {
        }
        throw;
    }
    dirty_ = false;
}

void WorkArea::discard() {
    if (!dirty_) return;
    dirty_ = false;
    // Reading the record again replaces the changed buffer with what the file holds.
    if (!eof_ && recno_ >= 1) load(recno_);
}

void WorkArea::commit(bool durable) {
    // A failure kept by a Batch destructor comes out first; the flush and the commit are then not
    // tried in this call.
    throwBatchFailure();
    flush();
    table_->commit(durable);
}

void WorkArea::throwBatchFailure() {
    if (!batchFailure_) return;
    std::exception_ptr failure = std::move(batchFailure_);
    // Cleared before the throw, so a kept failure is reported once and the next commit can go
    // ahead.
    batchFailure_ = nullptr;
    std::rethrow_exception(failure);
}

WorkArea::Batch::Batch(WorkArea& area) : area_(area), uncaught_(std::uncaught_exceptions()) {
    // An older failure and an older pending change are dealt with before the batch begins. If
    // either throws, no batch has been started that would need ending.
    area_.throwBatchFailure();
    area_.flush();
    area_.table_->beginBatch();
}

void WorkArea::Batch::end() {
    if (ended_) return;
    // Set before the work, so that after a throw the destructor does not end the batch a second
    // time.
    ended_ = true;
    try {
        area_.flush();
    } catch (...) {
        // The table's batch has to be ended even though the flush failed. A second error is
        // dropped in favour of the first.
        try {
            area_.table_->endBatch(false);
        } catch (...) {
        }
        throw;
    }
    area_.table_->endBatch(false);
}

void WorkArea::Batch::endHeld(std::vector<tableio::SyncItem>& items) {
    if (ended_) return;
    ended_ = true;
    try {
        area_.flush();
        // Committed inside the batch. If this or the flush throws, the batch is ended the plain
        // way and items is left alone.
        area_.table_->commit(false);
    } catch (...) {
        try {
            area_.table_->endBatch(false);
        } catch (...) {
        }
        throw;
    }
    area_.table_->endBatchHeld(items);
}

WorkArea::Batch::~Batch() {
    if (ended_) return;
    // More exceptions in flight than at construction means that this scope is being left by one. A
    // batch made during another unwinding starts with a count of 1 and still ends normally at 1.
    // When unwinding, nothing is flushed here: a pending change stays pending in the area.
    if (std::uncaught_exceptions() > uncaught_) {
        ended_ = true;
        try {
            area_.table_->endBatch(false);
        } catch (...) {
        }
        return;
    }
    try {
        end();
    } catch (...) {
        // Kept for the area's next commit: a destructor never throws (an optional's
        // reset, a destructor of the caller's own would end the program).
        if (!area_.batchFailure_) area_.batchFailure_ = std::current_exception();
    }
}

uint32_t WorkArea::append(bool releaseLocks) {
    // The pending change must be written before the locks go, as its record may not be written
    // without one.
    flush();
    if (releaseLocks) table_->unlockAll();
    const std::vector<uint8_t>& blank = table_->blankRecord();
    uint32_t r = table_->appendRecord(blank.data(), true);
    // The buffer is set to the same blank image that was appended, so the new record need not be
    // read back.
    std::copy(blank.begin(), blank.end(), buf_.begin());
    recno_ = r;
    eof_ = false;
    bof_ = false;
    dirty_ = false;
    return r;
}

// ------------------------------------------------------------------ locks

bool WorkArea::lockRecord() {
    // The phantom record has no place in the file, so there is nothing to lock.
    if (eof_) return false;
    bool wasLocked = table_->recordLocked(recno_);
    if (!table_->lockRecord(recno_)) return false;
    // Read again only when the lock is new, since no one else could change the record while it was
    // held. A pending change is kept and not overwritten by the read.
    if (!wasLocked && !dirty_) load(recno_);  // see what the last holder committed
    return true;
}

bool WorkArea::lockRecord(uint32_t recno) {
    // Only the current record has a buffer to refresh; any other is just locked.
    if (recno == recno_ && !eof_) return lockRecord();
    return table_->lockRecord(recno);
}

// The pending change of a record whose lock goes is given up when it cannot be
// written (see flush): the buffer shows the record as the file holds it, the lock is
// let go all the same, and the failure goes to the caller.
bool WorkArea::unlockRecord(uint32_t recno) {
    if (dirty_ && recno != recno_) {
        // The pending change is another record's, which stays held (and pending).
        try {
            flush();
        } catch (...) {
            table_->unlockRecord(recno);
            throw;
        }
        return table_->unlockRecord(recno);
    }
    try {
        flush();
    } catch (...) {
        // Kept before the steps below, so that the caller gets the write's failure once the lock
        // has gone.
        const std::exception_ptr failure = std::current_exception();
        dirty_ = false;
        // The record is read again only if it still exists in the file.
        if (!eof_ && recno_ >= 1 && recno_ <= table_->recordCount()) load(recno_);
        table_->unlockRecord(recno);
        std::rethrow_exception(failure);
    }
    return table_->unlockRecord(recno);
}

void WorkArea::unlockAll() {
    try {
        // Written while the locks are still held; only then may they be let go.
        flush();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        dirty_ = false;
        if (!eof_ && recno_ >= 1 && recno_ <= table_->recordCount()) load(recno_);
        table_->unlockAll();
        std::rethrow_exception(failure);
    }
    table_->unlockAll();
}

bool WorkArea::lockFile() {
    flush();
    bool ok = table_->lockFile();
    // Others may have written until the lock was granted, so the buffer is refreshed.
    if (ok && !eof_) load(recno_);
    return ok;
}

void WorkArea::pack() {
    flush();
    table_->pack();
    // Packing renumbers the records that follow a removed one, so the old position no longer means
    // the same record.
    goTop();
}

void WorkArea::zap() {
    flush();
    table_->zap();
    goTop();
}

// ------------------------------------------------------------------ registry

WorkAreas::~WorkAreas() {
    try {
        closeAll();
    } catch (...) {
    }
}

WorkAreas& WorkAreas::global() {
    // Made on the first call, and its areas are closed when the program ends.
    static WorkAreas instance;
    return instance;
}

WorkArea& WorkAreas::open(const std::string& path, const std::string& alias, OpenOptions options) {
    // Aliases are stored in upper case and find compares them exactly, so a lookup has to pass the
    // upper-case form.
    const std::string a = rt::ascii_upper(alias);
    if (a.empty())
        throw DbfError(path, "An alias is needed to open a table", "Alias diperlukan untuk membuka tabel");
    if (find(a))
        throw DbfError(path, "The alias " + a + " is already in use", "Alias " + a + " sudah dipakai");
    // The registry's exclusive setting overrides the mode the caller asked for.
    if (exclusive_) options.mode = OpenMode::Exclusive;
    auto table = DbfTable::open(path, options);
    // The lowest free number is taken: with 1 and 3 in use the new area gets 2.
    int number = 1;
    while (areas_.count(number)) ++number;
    auto area = std::make_unique<WorkArea>(*this, number, a, std::move(table));
    WorkArea* p = area.get();
    // Registered and made current only after the table and the area were built, so a failed open
    // changes nothing here.
    areas_.emplace(number, std::move(area));
    current_ = p;
    return *p;
}

bool WorkAreas::close(std::string_view alias) {
    WorkArea* a = find(alias);
    if (!a) return false;
    // Cleared so that it does not point to an area that is about to be destroyed; no other area is
    // selected in its place.
    if (current_ == a) current_ = nullptr;
    std::unique_ptr<WorkArea> owned = std::move(areas_[a->number()]);
    areas_.erase(a->number());
    owned->close();  // may throw; the area is gone either way
    return true;
}

void WorkAreas::closeAll() {
    std::exception_ptr failure;
    while (!areas_.empty()) {
        // Each area leaves the map before it is closed, so the loop ends even when a close throws.
        // All areas are closed before the first failure is passed on.
        std::unique_ptr<WorkArea> owned = std::move(areas_.begin()->second);
        areas_.erase(areas_.begin());
        try {
            owned->close();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    current_ = nullptr;
    if (failure) std::rethrow_exception(failure);
}

WorkArea* WorkAreas::find(std::string_view alias) {
    for (auto& [n, a] : areas_)
        if (a->alias() == alias) return a.get();
    return nullptr;
}

WorkArea* WorkAreas::area(int number) {
    auto it = areas_.find(number);
    return it == areas_.end() ? nullptr : it->second.get();
}

bool WorkAreas::select(std::string_view alias) {
    WorkArea* a = find(alias);
    // An unknown alias leaves the current area as it was.
    if (!a) return false;
    current_ = a;
    return true;
}

std::vector<std::string> WorkAreas::aliases() const {
    std::vector<std::string> out;
    for (auto& [n, a] : areas_) out.push_back(a->alias());
    return out;
}
