/*
 * Supplies the report writers with progress display, polling for a cancel, field definitions and
 * the handling of one report table. A table goes through CREATE, OPEN and TAGS, is filled row by
 * row with APPEND and the PUT methods, and ends with CLOSE, or stays open after KEEPOPEN. Index
 * tags are normally noted first and built after the last row. A failed step sets a flag that makes
 * the final CLOSE answer FALSE, so a writer may ignore single results. REPDBPOLL runs pending
 * messages between records and restores the guarded areas afterwards.
 */
#include "reports/repdb_common.h"

#include <QCoreApplication>

#include "db/access/append_lock.h"
#include "db/access/workareas.h"
#include "db/maintenance/dbcreateorder.h"
#include "db/maintenance/dbprogress.h"
#include "db/schema/dbcreate.h"
#include "db/schema/dbstructquery.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/cdx_index.h"
#include "util/filecopy.h"
#include "util/msgbox.h"
#include "util/numbers.h"

namespace {

// Shared by all polls, so a change acts on those already running too.
int g_repdb_poll_ms = 50;

std::string repdb_number(uint64_t n, const std::string& picture)
{
    // Zero is written directly and does not depend on how the picture shows it.
    if (n == 0) return "0";
    return rt::ltrim(VOTRANSFORM(static_cast<double>(n), picture));
}

bool repdb_english(const REPDBOWNER& owner) { return owner.english(); }

}  // namespace

void REPDB_PROCESSEVENTS()
{
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

int REPDB_PERCENT(uint64_t count, uint64_t total)
{
    if (total == 0) return 0;
    // The product is formed in 128 bits, so a large count cannot overflow when multiplied by 100.
    // The division cuts off: 2 of 3 gives 66.
    return static_cast<int>(static_cast<unsigned __int128>(count) * 100 / total);
}

std::string REPDB_PROGRESSTEXT(uint64_t count, uint64_t total, const std::string& picture)
{
    return repdb_number(count, picture) + " / " + repdb_number(total, picture) + "   ( " +
           std::to_string(REPDB_PERCENT(count, total)) + "% )";
}

void REPDB_SHOWPROGRESS(REPDBPROGRESS* progress, DBTEXTVIEW* caption, DBBARVIEW* bar, uint64_t count,
                        uint64_t total, const std::string& picture)
{
    // A bar without a caption shows nothing, so a call with only a bar ends here.
    if (!progress && !caption) return;
    const std::string text = REPDB_PROGRESSTEXT(count, total, picture);
    if (progress) progress->FIELDPUT("PROSES", text);
    if (caption) {
        caption->CAPTION(text);
        if (bar) bar->POSITION(REPDB_PERCENT(count, total));
    }
}

// A negative interval counts as 0, which processes messages at every call.
void REPDBPOLL::set_interval_ms(int ms) { g_repdb_poll_ms = ms < 0 ? 0 : ms; }
int REPDBPOLL::interval_ms() { return g_repdb_poll_ms; }

bool REPDBPOLL::next()
{
    const auto now = std::chrono::steady_clock::now();
    // The clock starts when the poll is built, so the first call processes messages only if the
    // interval has already passed.
    if (now - last_ >= std::chrono::milliseconds(g_repdb_poll_ms)) {
        struct Spot {
            std::string order;
            uint32_t recno;
            bool eof;
        };
        std::vector<Spot> spots;
        // Order, record and end-of-file state are noted before any handler can run.
        for (WorkArea* a : guarded_) spots.push_back({a->orderName(), a->recno(), a->eof()});
        owner_.PROCESSPENDING();
        for (size_t i = 0; i < guarded_.size(); ++i) {
            WorkArea* a = guarded_[i];
            const Spot& s = spots[i];
            // The order goes back before the position, because the end-of-file case below moves
            // along the active order.
            if (a->orderName() != s.order) {
                ALIASSELECT sel(a->alias());
                if (s.order.empty()) VOSETORDER(0);
                else VOSETORDER(s.order);
            }
            if (a->recno() == s.recno && a->eof() == s.eof) continue;
            // End of file is not a record to go to; it is reached again by stepping past the last
            // one.
            if (s.eof) {
                a->goBottom();
                a->skip(1);
            } else {
                a->goTo(s.recno);
            }
        }
        // The time is read again after the handlers, so a slow one does not use up the next
        // interval.
        last_ = std::chrono::steady_clock::now();
    }
    // The flag is read on every call, also when no messages were processed.
    return owner_.LCONTINUEPROCESS();
}

std::optional<FIELDDESC> REPDB_FIELD(const std::string& alias, const INITDBTABLE& def, const std::string& name,
                                     const std::string& newName)
{
    // The open table comes first, so a report column follows the field as it really is in the
    // data; the definition class is used when the table is closed or lacks the field.
    if (!alias.empty() && ISOPENED(rt::ascii_upper(alias))) {
        ALIASSELECT sel(rt::ascii_upper(alias));
        if (sel.ok() && sel.area()->fieldPos(name) > 0) {
            if (auto f = VORETSTRUCT(nullptr, name, newName)) return f;
        }
    }
    for (const FIELDDESC& f : def.TABLESTRUCT()) {
        if (rt::ascii_upper(f.name) == rt::ascii_upper(name)) {
            FIELDDESC out = f;
            if (!newName.empty()) out.name = newName;
            return out;
        }
    }
    return std::nullopt;
}

TABLESTRUCTARRAY REPDB_FIELDS(const std::string& alias, const INITDBTABLE& def, const std::vector<std::string>& names)
{
    TABLESTRUCTARRAY out;
    for (const std::string& n : names) {
        if (auto f = REPDB_FIELD(alias, def, n)) out.push_back(*f);
    }
    return out;
}

REPDBTABLE::REPDBTABLE(REPDBOWNER& owner, std::string folder, std::string base, std::string alias)
    : owner_(owner), folder_(std::move(folder)), base_(std::move(base)), alias_(std::move(alias))
{
    if (alias_.empty()) alias_ = base_;
}

REPDBTABLE::~REPDBTABLE()
{
    if (!keepOpen_) CLOSE();
}

// No separator is added, so the folder must end with one.
std::string REPDBTABLE::PATH(const std::string& ext) const { return folder_ + base_ + "." + ext; }

bool REPDBTABLE::CREATE(const TABLESTRUCTARRAY& structure)
{
    OBJECT* win = owner_.MESSAGEOWNER();
    // The old memo and index files go too, as they would not belong to the new table. Creation
    // does not start when one of them cannot be erased.
    for (const char* ext : {"DBF", "FPT", "CDX"}) {
        if (!VOFERASE(win, PATH(ext))) {
            failed_ = true;
            return false;
        }
    }
    if (!VOCREATE(win, PATH("DBF"), structure)) {
        failed_ = true;
        return false;
    }
    return true;
}

bool REPDBTABLE::OPEN()
{
    if (!VOOPEN(base_ + ".DBF", alias_, {}, folder_, false) || !ISOPENED(alias_)) {
        failed_ = true;
        BOXERROR(owner_.MESSAGEOWNER(),
                 repdb_english(owner_) ? "Cannot open the report data set : " + PATH() + " !"
                                       : "Tidak bisa membuka data laporan : " + PATH() + " !");
        return false;
    }
    ALIASSELECT sel(alias_);
    area_ = sel.area();
    // Cached positions belong to the structure opened before, so they are dropped with every new
    // area.
    positions_.clear();
    return area_ != nullptr;
}

bool REPDBTABLE::TAGS(const std::vector<std::string>& tags, bool now)
{
    if (!area_) return false;
    if (!now) {
        pendingTags_ = tags;
        return true;
    }
    ALIASSELECT sel(alias_);
    for (const std::string& tag : tags) {
        if (!VOCREATEORDEREX(owner_.MESSAGEOWNER(), nullptr, nullptr, nullptr, tag, tag, PATH("CDX"), "", false)) {
            failed_ = true;
            BOXERROR(owner_.MESSAGEOWNER(),
                     repdb_english(owner_) ? "Cannot create the index tag " + tag + " of " + PATH("CDX") + " !"
                                           : "Tidak bisa membuat index tag " + tag + " dari " + PATH("CDX") + " !");
            // The failed flag is already set, so this CLOSE builds no tags and a later one still
            // answers FALSE.
            CLOSE();
            return false;
        }
    }
    if (!tags.empty()) VOSETORDER(0);
    return true;
}

bool REPDBTABLE::BUILDTAGS()
{
    if (!area_ || pendingTags_.empty()) return true;
    std::vector<CdxOrderSpec> orderDefs;
    // The tag name also serves as its key expression, so a tag must carry the name of a column.
    for (const std::string& tag : pendingTags_) orderDefs.push_back({tag, tag, "", false, false});
    const std::string tags = pendingTags_.front() + (pendingTags_.size() > 1 ? ", ..." : "");
    // Cleared before the build, so CLOSE does not try a second time after a failure.
    pendingTags_.clear();
    // The index is built from the table itself, so the rows must be written out first.
    area_->flush();
    bool ok = true;
    try {
        CdxIndex::createFile(area_->table(), DBNATIVEPATH(PATH("CDX")), orderDefs);
        ALIASSELECT sel(alias_);
        ok = VOSETINDEX(PATH("CDX"));
        if (ok) VOSETORDER(0);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        failed_ = true;
        BOXERROR(owner_.MESSAGEOWNER(),
                 repdb_english(owner_) ? "Cannot create the index tag " + tags + " of " + PATH("CDX") + " !"
                                       : "Tidak bisa membuat index tag " + tags + " dari " + PATH("CDX") + " !");
    }
    return ok;
}

bool REPDBTABLE::ATTACH()
{
    // The table was opened elsewhere, so the destructor must leave it open.
    keepOpen_ = true;
    area_ = WorkAreas::global().find(alias_);
    positions_.clear();
    return area_ != nullptr;
}

bool REPDBTABLE::MAKE(const TABLESTRUCTARRAY& structure, const std::vector<std::string>& tags)
{
    return CREATE(structure) && OPEN() && TAGS(tags);
}

bool REPDBTABLE::APPEND(bool kontro)
{
    if (!area_) return false;
    ALIASSELECT sel(alias_);
    if (!VOAPPEND(owner_.MESSAGEOWNER(), false, true)) {
        failed_ = true;
        return false;
    }
    // This write does not check the position as the PUT methods do, so the layout needs a KONTRO
    // column unless `kontro` is false.
    if (kontro) area_->putDecimal(POS("KONTRO"), rt::Decimal(1));
    return true;
}

int REPDBTABLE::POS(const std::string& name)
{
    auto it = positions_.find(name);
    if (it != positions_.end()) return it->second;
    // A missing column is cached as 0 as well, so it is looked up only once.
    const int pos = area_ ? area_->fieldPos(name) : 0;
    positions_.emplace(name, pos);
    return pos;
}

bool REPDBTABLE::PUTN(const std::string& name, rt::Decimal value)
{
    if (!area_) return false;
    const int pos = POS(name);
    // A column the layout left out is no failure: the value is skipped and the writer goes on.
    if (pos <= 0) return true;
    const DbfField& f = area_->field(pos);
    const int width = f.length;
    const int dec = f.decimals;
    // Rounding comes before the size test because it can add a digit. In a field N 5,2 two integer
    // digits remain: 99.99 fits, but 99.996 becomes 100.00 and is refused. A minus sign costs one
    // more, so -9.99 fits and -10.00 does not.
    const rt::Decimal v = value.round(std::min(dec, rt::Decimal::kDecimals));
    // Integer digits the field leaves: its width less the point and decimals, less the
    // sign of a value below zero.
    const int digits = width - (dec > 0 ? dec + 1 : 0) - (v.sign() < 0 ? 1 : 0);
    bool fits = digits >= 15;  // every amount has at most 15 integer digits
    // The limit is 10 to the number of digits, in the decimal's own units. Wide fields skip this,
    // which keeps the limit small enough for 64 bits; a negative digit count fits nothing.
    if (!fits && digits >= 0) {
        int64_t limit = rt::Decimal::kScale;
        for (int i = 0; i < digits; ++i) limit *= 10;
        const int64_t units = v.units() < 0 ? -v.units() : v.units();
        fits = units < limit;
    }
    if (!fits) {
        failed_ = true;
        const std::string shown = value.text(std::min(dec, rt::Decimal::kDecimals));
        const std::string def = "N " + std::to_string(width) + "," + std::to_string(dec);
        BOXERROR(owner_.MESSAGEOWNER(),
                 repdb_english(owner_)
                     ? "The value " + shown + " does not fit the field " + name + " (" + def + ") of the report data set " +
                           base_ + (source_.empty() ? std::string() : ", source row " + source_) + " !"
                     : "Nilai " + shown + " tidak muat di field " + name + " (" + def + ") data laporan " + base_ +
                           (source_.empty() ? std::string() : ", baris sumber " + source_) + " !");
        return false;
    }
    area_->putDecimal(pos, v);
    return true;
}

void REPDBTABLE::PUTC(const std::string& name, const std::string& text)
{
    if (!area_) return;
    const int pos = POS(name);
    if (pos > 0) area_->putString(pos, text);
}

void REPDBTABLE::PUTL(const std::string& name, bool value)
{
    if (!area_) return;
    const int pos = POS(name);
    if (pos > 0) area_->putLogical(pos, value);
}

void REPDBTABLE::PUTD(const std::string& name, const Date& value)
{
    if (!area_) return;
    const int pos = POS(name);
    if (pos > 0) area_->putDate(pos, value);
}

void REPDBTABLE::FLUSH()
{
    if (area_) area_->flush();
}

bool REPDBTABLE::CLOSE()
{
    // A second call, such as the destructor's after an explicit CLOSE, does nothing and repeats
    // whether the table has failed.
    if (!area_) return !failed_;
    // A failed table gets no indexes but is still flushed and closed.
    const bool ok = failed_ ? false : BUILDTAGS();
    area_->flush();
    VOCLOSEAREA(alias_);
    area_ = nullptr;
    return ok;
}

void REPDB_CLOSEALL()
{
    // Works by alias and needs no REPDBTABLE object, as those of the writers are gone by then.
    for (const char* alias : {"KONTRO", "GLPERKIR", "GLSUBLED", "GLPERSAL"}) {
        if (ISOPENED(alias)) VOCLOSEAREA(alias);
    }
}
