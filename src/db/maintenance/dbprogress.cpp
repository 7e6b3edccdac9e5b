#include "db/maintenance/dbprogress.h"

#include <QCoreApplication>
#include <cstdio>
#include <ctime>

namespace {

DBPROCESSBOXFACTORY& box_factory() {
    static DBPROCESSBOXFACTORY f;
    return f;
}

long secondsOf(const std::string& t) {
    int h = 0, m = 0, s = 0;
    if (std::sscanf(t.c_str(), "%d:%d:%d", &h, &m, &s) < 1) return 0;
    return h * 3600L + m * 60L + s;
}

}  // namespace

std::unique_ptr<DBPROCESSBOX> DBPROCESSBOXCREATE(OBJECT* owner) {
    if (box_factory()) {
        if (auto box = box_factory()(owner)) return box;
    }
    return std::make_unique<DBSILENTPROCESSBOX>();
}

void DBPROCESSBOXFACTORYSET(DBPROCESSBOXFACTORY f) { box_factory() = std::move(f); }

void DBPROCESSEVENTS() {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

std::string DBTIME24() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string DBELAPTIME(const std::string& start, const std::string& end) {
    long d = secondsOf(end) - secondsOf(start);
    if (d < 0) d += 24 * 3600L;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", d / 3600, (d / 60) % 60, d % 60);
    return buf;
}
