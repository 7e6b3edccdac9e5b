#include "payroll/winkaryawanpilih.h"

#include <QAbstractItemView>
#include <QTimer>

#include "db/settings/dbkontro.h"
#include "db/settings/settings_lists.h"
#include "gui/button/presets.h"
#include "gui/button/pushbutton.h"
#include "util/globals.h"

namespace {

std::vector<std::pair<std::string, grid::Value>> kp_values(const LISTROWS& rows) {
    std::vector<std::pair<std::string, grid::Value>> out;
    for (const auto& [text, value] : rows) out.emplace_back(text, grid::Value(rt::Decimal(value)));
    return out;
}

}  // namespace

WINKARYAWANPILIH::WINKARYAWANPILIH(CONTROL* anchor, std::unique_ptr<BDBKARYAW> server)
    : _DIALOGWINDOWPILIH(anchor, "WinKaryawanPilih"), OBSERVER(std::move(server)) {}

WINKARYAWANPILIH::~WINKARYAWANPILIH() {
    if (ODCBBROWSER1) ODCBBROWSER1->USE(nullptr);
}

void WINKARYAWANPILIH::INIT() {
    _DIALOGWINDOWPILIH::INIT();
    SIZE(dlu(0, 0, 385, 243).size());
    ODCBBROWSER1 = new _BBROWSER(this, 100, dlu(2, 2, 379, 220));
    OCCBUTTONPILIH = new _PBSELECT1(this, 101, dlu(2, 224, 187, 17));
    OCCBUTTONPILIH->NAMESYM("BUTTONPILIH");
    OCCBUTTONTUTUP = new _PBCLOSE1(this, 102, dlu(192, 224, 189, 17));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ADDMETHOD("BUTTONPILIH", [this] { BUTTONPILIH(); });
    ADDMETHOD("BUTTONTUTUP", [this] { BUTTONTUTUP(); });
}

void WINKARYAWANPILIH::POSTINIT() {
    const bool en = kv::english();
    OBSERVER->SETORDERNAME("NIK");
    OBSERVER->SETFILTER(true);
    OBSERVER->GOTOP();
    _BBROWSER& g = *ODCBBROWSER1;
    g.EDITABLE(false);
    g.USE(OBSERVER.get());
    int pos = 2;
    g.NEWCOLUMNFIELD(en ? "EMP.NO" : "NIK", "NIK", 1, 75, pos++, {}, false);
    g.NEWCOLUMNFIELD(en ? "TAX.NO" : "NPWP", "NPWP", 1, 160, pos++, {}, false);
    g.NEWCOLUMNFIELD(en ? "NAME" : "NAMA", "NAMA", 1, 150, pos++, {}, false);
    g.NEWCOLUMNFIELD(en ? "OCCUPATION" : "JABATAN", "JABATAN", 1, 130, pos++, {}, false);
    g.NEWCOLUMNFIELD(en ? "DEPARTMENT" : "DEPARTEMEN", "DEPARTEMEN", 1, 130, pos++, {}, false);
    if (LIST_DIVISI().size() > 1)
        g.NEWCOLUMNFIELD(en ? "DIVISION" : "DIVISI", "DIVISI_ID", 1, 80, pos++, kp_values(DBKONTROGET().ALISTDIVISI2),
                         false);
    g.SETCHECKBOXES(true, 1, QColor(0, 0, 0), QColor(255, 201, 14));
    g.ADDKEYCOMMAND({Qt::Key_Space, Qt::NoModifier, "BROWSERCHECKCOLUMN", [this] { return BROWSERCHECKCOLUMN(); }});
    QObject::connect(g.view(), &QAbstractItemView::doubleClicked, g.view(), [this](const QModelIndex&) { DOCLOSE(1); });
    g.REFRESH();
    _DIALOGWINDOWPILIH::POSTINIT();
    g.SETFOCUS();
}

int WINKARYAWANPILIH::BROWSERCHECKCOLUMN() { return ODCBBROWSER1->BROWSERCHECKCOLUMN(); }

std::vector<uint32_t> WINKARYAWANPILIH::PICKS(int result) {
    if (result <= 0 || !OBSERVER) return {};
    std::vector<uint32_t> checked = ODCBBROWSER1->CHECKBOXESSELECTEDRECORD();
    if (!checked.empty()) return checked;
    if (OBSERVER->EOF_() || OBSERVER->RECNO() == 0 || OBSERVER->ROWNO() == 0) return {};
    return {OBSERVER->RECNO()};
}

void WINKARYAWANPILIH::CLOSE(Event& event) {
    const std::vector<uint32_t> picks = delivered_ ? std::vector<uint32_t>{} : PICKS(RESULT());
    delivered_ = true;
    _DIALOGWINDOWPILIH::CLOSE(event);
    if (!picks.empty() && SYMPILIHMETHOD) {
        // Handed over once this list is gone.
        auto method = SYMPILIHMETHOD;
        QTimer::singleShot(0, [method, picks] {
            for (uint32_t r : picks) method(r);
        });
    }
}
