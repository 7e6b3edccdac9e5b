#include "payroll/slip_kinds.h"

#include "db/settings/dbkontro.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"

namespace payroll {

std::string slip_kind_placeholder() { return "... mohon isi kalimatnya di sistem konfigurasi ..."; }

std::array<std::string, kSlipKindRows> slip_kind_texts(int kind) {
    if (kind == 23) {
        std::array<std::string, kSlipKindRows> t = {"Dividen",
                                                    "Bunga",
                                                    "Royalti",
                                                    "Hadiah dan penghargaan",
                                                    "Sewa dan Penghasilan lain sehubungan dengan penggunaan harta",
                                                    "Jasa Teknik",
                                                    "Jasa Manajemen",
                                                    "Jasa Konsultan"};
        const DBKONTRO* k = dbkontro_current();
        const std::string own[4] = {k ? k->CSSP2309 : "", k ? k->CSSP2310 : "", k ? k->CSSP2311 : "",
                                    k ? k->CSSP2312 : ""};
        for (int i = 0; i < 4; ++i) {
            const std::string text = rt::rtrim(own[i]);
            t[static_cast<size_t>(8 + i)] = rt::alltrim(text).empty() ? slip_kind_placeholder() : text;
        }
        return t;
    }
    return {"Upah Pegawai Tidak Tetap atau Tenaga Kerja Lepas",
            "Imbalan Distributor MLM",
            "Imbalan Petugas Dinas Luar Asuransi",
            "Imbalan kepada Penjaja Barang Dagangan",
            "Imbalan Kepada Tenaga Ahli",
            "Honorarium atau Imbalan kepada Anggota Dewan Komisaris atau Dewan Pengawas yang tidak merangkap "
            "sebagai Pegawai Tetap",
            "Jasa Produksi, Tantiem, Bonus atau Imbalan Lain kepada Mantan Pegawai",
            "Penarikan Dana Pensiun oleh Pegawai",
            "Imbalan kepada Peserta Kegiatan",
            "Imbalan kepada Bukan Pegawai yang bersifat berkesinambungan",
            "Imbalan kepada Bukan Pegawai yang tidak bersifat berkesinambungan",
            "Penghasilan kepada Pegawai atau Pemberi Jasa sebagai Wajib Pajak Luar Negeri"};
}

int64_t slip_default_rate(int kind, int row) {
    if (kind != 23) return 0;
    return row <= 4 ? 1500 : 200;
}

bool slip_has_gross(int kind, int year) { return kind == 21 && year >= 2014; }

void slip_gross_edited(int kind, int year, int row, SlipKindRow& r) {
    if (!slip_has_gross(kind, year)) return;
    if (row == 11) {
        // Half of an odd amount is cut to whole rupiah: the base has no decimals.
        r.hasil = r.bruto / 2;
        r.tarif = 500;
    } else if (row == 9) {
        r.hasil = r.bruto;
    }
}

int slip_rows_problem(const std::vector<SlipKindRow>& rows) {
    int64_t total = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const SlipKindRow& r = rows[i];
        if (r.hasil > 0 && (r.tarif <= 0 || rt::alltrim(r.text).empty())) return static_cast<int>(i) + 1;
        total += r.hasil;
    }
    return total <= 0 ? -1 : 0;
}

std::string slip_incomplete_text() {
    return kv::english() ? "Incomplete entry found !" : "Pengisian tidak lengkap !";
}

}  // namespace payroll
