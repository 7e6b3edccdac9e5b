#pragma once

// The report lists of the tax payment and return forms: the PPh 21 ("05"), PPh 23
// ("06") and PPh 4 ("09") families, each with its help topic. Their commands write the
// report data sets into the workstation's "Rep_05\", "Rep_06\" or "Rep_09\" folder
// and then show the list over it.

#include <string>

#include "reports/winlaporan.h"

class WINLAPORANSSP21 : public _WINPRINTLAPORAN {
    KV_WINDOW_CLASS(WINLAPORANSSP21)
public:
    using _WINPRINTLAPORAN::_WINPRINTLAPORAN;
    void POSTINIT() override;
    std::vector<DirEntry> LAPORANGETDIR(const std::string& templateFolder) override;
};

class WINLAPORANSSP23 : public _WINPRINTLAPORAN {
    KV_WINDOW_CLASS(WINLAPORANSSP23)
public:
    using _WINPRINTLAPORAN::_WINPRINTLAPORAN;
    void POSTINIT() override;
    std::vector<DirEntry> LAPORANGETDIR(const std::string& templateFolder) override;
};

class WINLAPORANSSP4 : public _WINPRINTLAPORAN {
    KV_WINDOW_CLASS(WINLAPORANSSP4)
public:
    using _WINPRINTLAPORAN::_WINPRINTLAPORAN;
    void POSTINIT() override;
    std::vector<DirEntry> LAPORANGETDIR(const std::string& templateFolder) override;
};

// Shows the list of a form family (21, 23 or 4) over its report data folder, modally,
// owned by `owner`. Another number shows nothing.
void laporan_ssp_show(WINDOW* owner, int article, const std::string& dataFolder);
