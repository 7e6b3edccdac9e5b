#include "payroll/slip4_kinds.h"

namespace payroll {

const std::array<Slip4Kind, kSlip4Kinds>& slip4_kinds() {
    static const std::array<Slip4Kind, kSlip4Kinds> kinds = {{
        {1, 18456, "01.  Bunga Deposito/Tabungan, Diskonto SBI dan Jasa Giro",
         "Bunga Deposito/Tabungan, Diskonto SBI dan Jasa Giro", 1, 4,
         "Bunga Deposito/Tabungan, Diskonto SBI dan Jasa Giro"},
        {2, 18457, "02.  Transaksi Penjualan Saham", "Transaksi Penjualan Saham", 5, 6, "Transaksi Penjualan Saham"},
        {3, 18458, "03.  Bunga/Diskonto Obligasi", "Bunga/Diskonto Obligasi", 7, 7, "Bunga/Diskonto Obligasi"},
        {4, 18459, "04.  Hadiah Undian", "Hadiah Undian", 8, 8, "Hadiah Undian"},
        {5, 18460, "05.  Persewaan Tanah dan/atau Bangunan", "Persewaan Tanah dan/atau Bangunan", 9, 10,
         "Persewaan Tanah dan/atau Bangunan"},
        {6, 18461, "06.  Jasa Konstruksi", "Jasa Konstruksi", 11, 16, "Jasa Konstruksi"},
        {7, 18462, "07.  Wajib Pajak yang Melakukan Pengalihan Hak a/ Tanah/Bangunan",
         "Wajib Pajak yang Melakukan Pengalihan Hak atas Tanah/Bangunan", 17, 17,
         "Wajib Pajak yang Melakukan Pengalihan Hak atas Tanah/Bangunan"},
        {8, 18463, "08.  Bunga Simpanan yang Dibayarkan oleh Koperasi",
         "Bunga Simpanan yang Dibayarkan oleh Koperasi kepada Anggota WP Orang Pribadi", 18, 18,
         "Bunga Simpanan yang Dibayarkan oleh Koperasi kepada Anggota WP Orang Pribadi"},
        {9, 18464, "09.  Transaksi Derivatif Berupa Kontrak Berjangka",
         "Transaksi Derivatif Berupa Kontrak Berjangka yang Diperdagangkan di Bursa", 19, 19,
         "Transaksi Derivatif Berupa Kontrak Berjangka yang Diperdagangkan di Bursa"},
        {10, 18465, "10.  Dividen yang Diterima/Diperoleh WP Orang Pribadi Dlm Negeri",
         "Dividen yang Diterima/Diperoleh Wajib Pajak Orang Pribadi Dalam Negeri", 20, 20,
         "Dividen yang Diterima/Diperoleh Wajib Pajak Orang Pribadi Dalam Negeri"},
        {11, 18466, "11.  Penghasilan Tertentu Lainnya", "Penghasilan Tertentu Lainnya", 21, 23,
         "Penghasilan Tertentu Lainnya"},
    }};
    return kinds;
}

const Slip4Kind* slip4_kind(int kind) {
    return kind >= 1 && kind <= kSlip4Kinds ? &slip4_kinds()[static_cast<size_t>(kind - 1)] : nullptr;
}

int slip4_kind_of_menu(int menuId) {
    for (const Slip4Kind& k : slip4_kinds())
        if (k.menuId == menuId) return k.kind;
    return 0;
}

int slip4_kind_of(const std::array<int64_t, kSlip4Rows>& hasil) {
    for (const Slip4Kind& k : slip4_kinds())
        for (int row = k.firstRow; row <= k.lastRow; ++row)
            if (hasil[static_cast<size_t>(row - 1)] > 0) return k.kind;
    return 0;
}

std::string slip4_kind_caption(int kind) {
    const Slip4Kind* k = slip4_kind(kind);
    return k ? k->listCaption : "...";
}

std::string slip4_resource(int kind) {
    return std::string("WinBuktiPotong4E") + (kind < 10 ? "0" : "") + std::to_string(kind);
}

int64_t slip4_effective_rate(int64_t tax, int64_t gross) {
    if (gross <= 0) return 0;
    // tax x 10,000 / gross, half up: (2 x tax x 10,000 + gross) / (2 x gross).
    const __int128 num = static_cast<__int128>(tax) * 20000 + gross;
    const __int128 den = static_cast<__int128>(gross) * 2;
    __int128 q = num / den;
    if (num % den != 0 && num < 0) --q;  // floor for a negative tax
    return static_cast<int64_t>(q);
}

}  // namespace payroll
