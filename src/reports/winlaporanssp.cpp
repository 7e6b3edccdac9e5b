/*
 * Specialises the shared report list window by two things per form family, a help topic and the
 * code passed to GETREPORTSFILES. Article 23, for example, gives topic "410" and code "06".
 */
#include "reports/winlaporanssp.h"

namespace {

// Changes a local copy of the window's label and sets it back, so the label's other fields keep
// their values.
void ssp_help_topic(_WINPRINTLAPORAN& w, const char* topic) {
    ::HYPERLABEL h = w.HYPERLABEL();
    h.helpcontext = topic;
    w.HYPERLABEL(h);
}

}  // namespace

void WINLAPORANSSP21::POSTINIT() {
    ssp_help_topic(*this, "408");
    _WINPRINTLAPORAN::POSTINIT();
}
std::vector<DirEntry> WINLAPORANSSP21::LAPORANGETDIR(const std::string& templateFolder) {
    return GETREPORTSFILES(templateFolder, "05");
}

void WINLAPORANSSP23::POSTINIT() {
    ssp_help_topic(*this, "410");
    _WINPRINTLAPORAN::POSTINIT();
}
std::vector<DirEntry> WINLAPORANSSP23::LAPORANGETDIR(const std::string& templateFolder) {
    return GETREPORTSFILES(templateFolder, "06");
}

void WINLAPORANSSP4::POSTINIT() {
    ssp_help_topic(*this, "413");
    _WINPRINTLAPORAN::POSTINIT();
}
std::vector<DirEntry> WINLAPORANSSP4::LAPORANGETDIR(const std::string& templateFolder) {
    return GETREPORTSFILES(templateFolder, "09");
}

void laporan_ssp_show(WINDOW* owner, int article, const std::string& dataFolder) {
    std::unique_ptr<_WINPRINTLAPORAN> w;
    if (article == 21) w = make_window<WINLAPORANSSP21>(owner, dataFolder);
    else if (article == 23) w = make_window<WINLAPORANSSP23>(owner, dataFolder);
    else if (article == 4) w = make_window<WINLAPORANSSP4>(owner, dataFolder);
    // The pointer stays null for an unknown article. The window is destroyed when this function
    // returns, so SHOW must not return before the list is closed.
    if (w) w->SHOW();
}
