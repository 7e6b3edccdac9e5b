#include "gui/window/recordrows.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "db/access/recordwalk.h"
#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "platform/gui/controls.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/runtime/text_case.h"

namespace {

std::string rows_grouped(uint64_t n) {
    std::string digits = std::to_string(n);
    std::string out;
    const char sep = rt::thousand_sep();
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
        out += digits[i];
    }
    return out;
}

// The key of a record equals the wanted one; index texts are padded, so trailing
// blanks do not count.
bool rows_key_equal(const FieldValue& have, const FieldValue& want) {
    if (auto* w = std::get_if<std::string>(&want)) {
        auto* h = std::get_if<std::string>(&have);
        return h && rt::rtrim(*h) == rt::rtrim(*w);
    }
    return have == want;
}

}  // namespace

std::string PROSESNO_TEXT(uint64_t n, uint64_t total) {
    return "Proses no. : " + rows_grouped(n) + " / " + rows_grouped(total);
}

void WALKYIELD() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

uint64_t LVSHOWALLDATA_WALK(WINDOW& window, RECORDROWSHOST& host, const std::string& alias,
                            const std::string& order, FIXEDTEXT* caption, PROGRESSBAR* bar,
                            const std::optional<FieldValue>& key) {
    ALIASSELECT sel(alias);
    WorkArea* a = sel.area();
    if (!a) return 0;
    // 1. the order
    if (!order.empty()) VOSETORDER(order);
    else if (a->fieldPos("ID") > 0) VOSETORDER("ID");
    const std::string walkOrder = a->orderName();

    // 3. the start
    dbaccess::RecordWalk walk(alias, walkOrder);
    const bool byKey = !order.empty() && key.has_value();
    if (byKey) walk.seek(*key, false, false);
    else walk.top();

    // 4. the total, once
    uint64_t total = 0;
    if (a->hasOrder()) total = VOORDERKEYCOUNT(order.empty() ? walkOrder : order);
    else total = a->lastRec();
    // The key count puts the record back, but not on the walk's order.
    walk.place();

    QPointer<QWidget> guard = window.qwidget();
    QPointer<QWidget> captionGuard = caption ? caption->qwidget() : nullptr;
    QPointer<QWidget> barGuard = bar ? bar->qwidget() : nullptr;
    auto gone = [&] { return guard.isNull() || host.rows_ended(); };

    uint64_t counter = 0, rows = 0;
    while (!gone() && !walk.at_end() && host.rows_continue() && (!byKey || rows_key_equal(walk.key(), *key))) {
        WALKYIELD();
        if (guard.isNull()) return rows;  // the window is gone: touch nothing
        ++counter;
        if (caption && captionGuard) caption->CAPTION(PROSESNO_TEXT(counter, total));
        if (bar && barGuard && total > 0) bar->POSITION(static_cast<int>(counter * 100 / total));
        if (host.rows_ended()) break;
        if (!host.rows_continue()) break;
        if (!walk.place()) break;
        host.rows_getdata(alias);
        ++rows;
        if (guard.isNull()) return rows;
        walk.next();
    }
    if (guard.isNull()) return rows;
    walk.finish();
    if (!host.rows_ended() && bar && barGuard && total > 0 && host.rows_continue()) bar->POSITION(100);
    return rows;
}
