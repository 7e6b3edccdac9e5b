/*
 * Builds the starter chart of accounts from the business type, the currencies and the inventory
 * method. BUATKODEPERKIRAAN issues the accounts in a fixed order through NEWTABLERECORDSEX, which
 * numbers them with DWID, collects them in WRITTEN and, when target_ is set, appends them to the
 * table. NEWTABLERECORDS uses this to fill a new table, while DEFAULTCHART uses it to get the list
 * in memory. Accounts refer to each other by id, so an account must be written before another can
 * link to it.
 */
#include "db/seed/seed_perkir.h"

#include "util/globals.h"
#include "util/strings.h"

namespace {

// The factory lives in a function-local static, so it exists as soon as it is first used, even
// during the start of the program. Until one is installed it is empty and the chart is built
// without a window.
SEEDPROCESSWINDOWFACTORY& factory() {
    static SEEDPROCESSWINDOWFACTORY f;
    return f;
}

// Pads to two digits for the end of an account code: 1 gives "01" and 12 gives "12". From 100 on
// the result has three digits, which would make a code of six characters instead of five.
std::string two(size_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Strips blanks only, not tabs. A text of nothing but blanks gives an empty string, and the early
// return keeps npos out of the substr call.
std::string trimBoth(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

void SEEDPROCESSWINDOWFACTORYSET(SEEDPROCESSWINDOWFACTORY f) { factory() = std::move(f); }

DBRECORD PERKIRRECORD(const PERKIRACCOUNT& a) {
    DBRECORD r = {{"ID", DBVALUE(double(a.id))},
                  {"KODE", DBVALUE(a.kode)},
                  {"NAMA", DBVALUE(a.nama)},
                  {"NAMA_ENG", DBVALUE(a.namaEng)},
                  {"DEBET", DBVALUE(a.debet)},
                  {"HEADER", DBVALUE(a.header)},
                  {"GOLONGAN", DBVALUE(double(a.golongan))},
                  {"MAUANG_ID", DBVALUE(double(a.mauangId))},
                  {"MULTI_CUR", DBVALUE(a.multiCur)},
                  {"TARIK_KURS", DBVALUE(a.tarikKurs)},
                  {"PERKIR_1", DBVALUE(double(a.perkir1))},
                  {"PERKIR_2", DBVALUE(double(a.perkir2))}};
    // A header record leaves KOR_FISKAL out altogether instead of writing a zero.
    if (!a.header) r.emplace_back("KOR_FISKAL", DBVALUE(a.korFiskal));
    DBSEEDSTAMP(r);
    return r;
}

// The currency table must already hold its rows, because the chart is built from what is read
// here; with an empty one the accounts per currency are missing and the base currency code stays
// blank.
void NEWINITDB_PERKIR::NEWTABLERECORDS(const std::string& folder, OBJECT* owner) {
    WorkArea& tablid = DBOPENTABLEORQUIT(folder, "G_TABLID.DU2", "TABLID", false);
    WorkArea& mauang = DBOPENTABLEORQUIT(folder, "G_MAUANG.DU2", "MAUANG", false);
    WorkArea& kv = DBOPENTABLEORQUIT(folder, FILENAME(), "KVTABLE", false);
    // DWID, AMAUANG and CMUDASAR are reset so that a second call on the same object numbers from 1
    // again and does not repeat the currencies of the first.
    DWID = 0;
    AMAUANG.clear();
    CMUDASAR.clear();
    for (mauang.goTop(); !mauang.eof(); mauang.skip(1)) {
        // Character fields come back padded with blanks to the field width, and the code is put
        // into account names, so it is trimmed first.
        const std::string kode = trimBoth(mauang.getString(mauang.fieldPos("KODE")));
        const auto id = static_cast<uint16_t>(mauang.getNumber(mauang.fieldPos("ID")));
        // The currency with id 1 is the base currency; the rest of the chart code tests for the
        // same id.
        if (id == 1) CMUDASAR = kode;
        AMAUANG.emplace_back(kode, id);
    }
    // target_ is what makes NEWTABLERECORDSEX write to the table. It is set just for this call and
    // cleared before the area is closed, so no pointer to a closed area is left behind.
    target_ = &kv;
    BUATKODEPERKIRAAN(owner);
    target_ = nullptr;
    // DWID now equals the id of the last account written, so the id table learns how far the
    // numbering has gone. This has to follow the build, as DWID is 0 before it.
    DBTABLEIDUPDATE(tablid, 3, double(DWID));
    kv.commit(true);
    tablid.commit(true);
    DBCLOSEAREA("TABLID");
    DBCLOSEAREA("MAUANG");
    DBCLOSEAREA("KVTABLE");
}

// Writes one account under the next id. For a header the class, currency, rate, link and fiscal
// arguments are ignored and the defaults of PERKIRACCOUNT stay, so a caller may pass anything
// there. The window is optional and shows the name in the chosen language, English for language 2.
bool NEWINITDB_PERKIR::NEWTABLERECORDSEX(SEEDPROCESSWINDOW* window, bool header, uint16_t golongan, bool debet,
                                         uint32_t perkir1, uint32_t perkir2, const std::string& kode,
                                         const std::string& nama, const std::string& namaEng, uint16_t mauangId,
                                         bool multiCur, bool tarikKurs, double korFiskal) {
    ++DWID;
    if (window) window->INFO2(LANGUAGEGET() == 2 ? namaEng : nama);
    PERKIRACCOUNT a;
    a.id = DWID;
    a.header = header;
    a.kode = kode;
    a.nama = nama;
    a.namaEng = namaEng;
    a.debet = debet;
    if (!header) {
        a.golongan = golongan;
        a.mauangId = mauangId;
        a.multiCur = multiCur;
        a.tarikKurs = tarikKurs;
        a.perkir1 = perkir1;
        a.perkir2 = perkir2;
        a.korFiskal = korFiskal;
    }
    // The account is kept in WRITTEN whether or not a table is attached; DEFAULTCHART depends on
    // that.
    WRITTEN.push_back(a);
    if (target_ != nullptr) {
        DBAPPENDRECORD(*target_, PERKIRRECORD(a));
        target_->commit();
    }
    return true;
}

// AMAUANG, CMUDASAR and the three option members must be set before the call. WRITTEN is emptied
// here but DWID is not, so reusing the object means resetting DWID first, as NEWTABLERECORDS does.
// The demo options (trading, periodic, two currencies) give 84 accounts.
void NEWINITDB_PERKIR::BUATKODEPERKIRAAN(OBJECT* owner) {
    WRITTEN.clear();
    std::unique_ptr<SEEDPROCESSWINDOW> win;
    // A factory may also return no window, which is why the code below tests win and not the
    // factory.
    if (factory()) win = factory()(owner);
    if (win) {
        win->INFO1(LANGUAGEGET() == 2 ? "Create Chart Of Accounts..." : "Membuat Kode Perkiraan...");
        win->SHOW();
    }
    SEEDPROCESSWINDOW* w = win.get();
    const std::string& base = CMUDASAR;
    const bool koperasi = WJENISUSAHA == JENISUSAHA_KOPERASI;
    // Agriculture gets the same cost and inventory accounts as production; the remaining business
    // types, cooperatives included, take the trading branch of section K.
    const bool produksi = WJENISUSAHA == JENISUSAHA_PRODUKSI || WJENISUSAHA == JENISUSAHA_PERTANIAN;

    // A detail account with the defaults of the section tables.
    auto det = [&](const std::string& kode, const std::string& nama, const std::string& eng, bool debet,
                   uint16_t gol = 0, uint16_t mu = 1, bool multi = false, bool tarik = false, uint32_t p1 = 0,
                   uint32_t p2 = 0, double fiskal = 0) {
        // DWID was raised inside the call, so returning it gives the id of the account just
        // written. The callers that need a link keep this value.
        NEWTABLERECORDSEX(w, false, gol, debet, p1, p2, kode, nama, eng, mu, multi, tarik, fiskal);
        return DWID;
    };
    auto hdr = [&](const std::string& kode, const std::string& nama, const std::string& eng, bool debet) {
        NEWTABLERECORDSEX(w, true, 0, debet, 0, 0, kode, nama, eng, 1, false, false, 0);
        return DWID;
    };
    constexpr bool D = true, C = false;

    // A: system accounts.
    if (koperasi) {
        hdr("31000", "SIMPANAN ANGGOTA", "MEMBERS' SAVINGS", D);
        det("31100", "Simpanan Pokok", "Primary Saving", C);
        det("31200", "Simpanan Wajib", "Bound Saving", C);
        det("32000", "Sisa Hasil Usaha Ditahan", "Retained Profit (Loss)", C);
        det("33000", "Sisa Hasil Usaha Periode Sebelumnya", "Profit (Loss) Previous Period", C);
        det("34000", "Sisa Hasil Usaha Periode Berjalan", "Profit (Loss) Current Period", C);
    } else {
        det("31000", "Setoran Modal " + base, "Capital " + base, C);
        det("32000", "Laba (Rugi) Ditahan", "Retained Profit (Loss)", C);
        det("33000", "Laba (Rugi) Periode Sebelumnya", "Profit (Loss) Previous Period", C);
        det("34000", "Laba (Rugi) Periode Berjalan", "Profit (Loss) Current Period", C);
    }
    det("99999", "Penarikan Selisih Kurs", "Different Rate of Currencies", D);
    det("92000", "Rugi Rusak/Hilang Aktiva Tetap", "Loss on Damaged/Missing Fixed Assets", D, 0, 1, true);
    det("66666", "Beban PPh Badan", "Company Income Tax", D, 0, 1, true);

    // Everything from here to the window's end depends on the wizard's choice to create a chart.
    if (LCREATEPERKIRAAN) {
        // B: headers.
        hdr("11000", "AKTIVA LANCAR", "CURRENT ASSETS", D);
        hdr("11100", "KAS DAN BANK", "CASH AND BANK", D);
        hdr("11200", "PIUTANG USAHA", "ACCOUNT RECEIVABLE", D);
        hdr("11300", "PIUTANG LAINNYA", "OTHER A/R", D);
        hdr("12000", "AKTIVA TETAP", "FIXED ASSETS", D);
        hdr("12100", "AT - PERALATAN KANTOR", "FA - OFFICE EQUIPMENTS", D);
        hdr("12200", "AT - KENDARAAN", "FA - VEHICLES", D);
        hdr("21000", "KEWAJIBAN LANCAR", "CURRENT LIABILITIES", C);
        hdr("21100", "HUTANG PPN", "VALUE ADDED TAX", C);
        hdr("28000", "KEWAJIBAN JANGKA PANJANG", "LONG-TERM LIABILITIES", C);

        // C: cash and members' savings.
        if (koperasi) {
            det("11181", "Kas Umum", "General Cash", D, 4);
            det("11182", "Kas Simpan Pinjam", "Savings and Loan Cash", D, 4);
            det("11183", "Kas Penjualan", "Sales Cash", D, 4);
            det("11281", "Piutang Simpan Pinjam", "A/R Savings and Loan", D, 4);
            hdr("25000", "SIMPANAN ANGGOTA", "MEMBERS' SAVINGS", C);
            det("25100", "Simpanan Sukarela", "Voluntary Saving", C);
            det("25200", "Simpanan Khusus", "Special Saving", C);
        } else {
            det("11180", "Kas Kecil", "Petty Cash", D, 4);
        }

        // D: fixed detail accounts.
        det("11301", "Pinjaman Karyawan " + base, "Employee Loans " + base, D);
        det("11600", "Sewa Dibayar Dimuka", "Prepaid Rent", D);
        det("11700", "Asuransi Dibayar Dimuka", "Prepaid Insurance", D);
        det("21200", "Hutang Bea Masuk", "Unpaid Imported Tax", C);
        det("21300", "Hutang PPh ps. 21", "Unpaid PPh ps. 21", C);
        det("21400", "Hutang PPh Badan", "Unpaid Company Tax", C);
        det("28999", "Hutang Jk Panjang Lainnya " + base, "Other Long-Term Debt " + base, C);
        // The ids of the two accumulated depreciation accounts are kept because the fixed assets
        // in section J link to them. In the demo chart they are 26 and 27.
        const uint32_t akumKantor = det("12120", "Akum. Peny. Peralatan Kantor", "Accum. Depr. Office Equipments", C);
        const uint32_t akumKendaraan = det("12220", "Akum. Peny. Kendaraan", "Accum. Depr. Vehicles", C);

        // E: balance-sheet accounts per currency.
        int vat = 0;
        for (size_t i = 0; i < AMAUANG.size(); ++i) {
            // The code ending comes from the position in AMAUANG, not from the currency id, so the
            // order of the currency records decides the codes. The second currency gets cash
            // account 11102 whatever its id is.
            const std::string jj = two(i + 1);
            const std::string& code = AMAUANG[i].first;
            const uint16_t id = AMAUANG[i].second;
            // The rate flag is set for foreign currencies alone. It is passed only in this
            // section; the sales and purchase accounts per currency keep the default FALSE.
            const bool tarik = id != 1;
            if (!(koperasi && id == 1)) det("111" + jj, "Kas " + code, "Cash " + code, D, 4, id, false, tarik);
            det("112" + jj, "Piutang Usaha " + code, "Account Receivable " + code, D, 2, id, false, tarik);
            det("115" + jj, "Uang Muka Pembelian " + code, "Purchase Deposit " + code, D, 0, id, false, tarik);
            det("210" + jj, "Hutang Usaha " + code, "Account Payable " + code, C, 2, id, false, tarik);
            det("218" + jj, "Pendapatan Diterima Dimuka " + code, "Prepaid Income " + code, C, 0, id, false, tarik);
            ++vat;
            det("211" + two(static_cast<size_t>(vat)), "PPN Keluaran " + code, "VAT Out", C, 0, id, false, tarik);
            ++vat;
            det("211" + two(static_cast<size_t>(vat)), "PPN Masukan " + code, "VAT In", C, 0, id, false, tarik);
        }

        // F: sales headers.
        hdr("41000", "PENJUALAN", "SALES", C);
        hdr("42000", "DENDA PEMBAYARAN", "PAYMENT PENALTY", C);

        // G: sales accounts per currency.
        for (size_t i = 0; i < AMAUANG.size(); ++i) {
            const std::string jj = two(i + 1);
            const std::string& code = AMAUANG[i].first;
            const uint16_t id = AMAUANG[i].second;
            det("411" + jj, "Penjualan " + code, "Sales " + code, C, 0, id);
            det("412" + jj, "Potongan Penjualan " + code, "Sales Discount " + code, D, 0, id);
            det("413" + jj, "Retur Penjualan " + code, "Sales Return " + code, D, 0, id);
            det("420" + jj, "Denda Pembayaran Piutang " + code, "Receivable Payment Penalty " + code, C, 0, id);
        }

        // H: expenses, other income and other expenses.
        det("61001", "Beban Gaji dan THR", "Salary and Bonus", D, 0, 1, true);
        det("61002", "Beban Komisi", "Commission", D, 0, 1, true);
        det("61003", "Beban Iklan dan Promosi", "Promotion and Advertisement", D, 0, 1, true);
        det("61004", "Beban Perlengkapan Kantor", "Office Supplies", D, 0, 1, true);
        det("61005", "Beban Asuransi", "Insurance", D, 0, 1, true);
        det("61006", "Beban Sewa", "Rental Fee", D, 0, 1, true);
        det("61007", "Beban Listrik, Air, Telepon", "Eletric, Water, Telephone", D, 0, 1, true);
        det("61008", "Beban Transportasi", "Transportation", D, 0, 1, true);
        det("61009", "Beban Bahan Bakar Kendaraan", "Fuel", D, 0, 1, true);
        det("69999", "Beban Lainnya", "Other Costs", D, 0, 1, true);
        // This is the one account that passes a fiscal correction, here 100, and so has to spell
        // out the defaults before it.
        det("81000", "Pendapatan Bunga Bank", "Bank Interest Income", C, 0, 1, true, false, 0, 0, 100);
        det("82000", "Laba (Rugi) Jual Aktiva Tetap", "Profit (Loss) on Sales of Fixed Assets", C, 0, 1, true);
        det("91000", "Biaya ADM Bank", "Bank Admin Fees", D, 0, 1, true);

        // I: doubtful accounts per currency.
        for (size_t i = 0; i < AMAUANG.size(); ++i)
            det("620" + two(i + 1), "Piutang Tak Tertagih " + AMAUANG[i].first,
                "Doubtful Accounts " + AMAUANG[i].first, D, 0, AMAUANG[i].second);

        // J: depreciation and fixed assets.
        const uint32_t susutKantor = det("62010", "Beban Peny. Peralatan Kantor", "Office Equipments Depreciation", D);
        const uint32_t susutKendaraan = det("62020", "Beban Peny. Kendaraan", "Vehicles Depreciation", D);
        det("12110", "Peralatan Kantor", "Office Equipments", D, 3, 1, true, false, akumKantor, susutKantor);
        det("12210", "Kendaraan", "Vehicles", D, 3, 1, true, false, akumKendaraan, susutKendaraan);

        // K: cost of goods.
        auto purchases = [&] {
            for (size_t i = 0; i < AMAUANG.size(); ++i) {
                const std::string jj = two(i + 1);
                const std::string& code = AMAUANG[i].first;
                const uint16_t id = AMAUANG[i].second;
                det("521" + jj, "Pembelian " + code, "Purchase " + code, D, 0, id);
                det("522" + jj, "Ongkos Pembelian " + code, "Purchase Cost " + code, D, 0, id);
                det("523" + jj, "Potongan Pembelian " + code, "Purchase Discount " + code, C, 0, id);
                det("524" + jj, "Retur Pembelian " + code, "Purchase Return " + code, C, 0, id);
                det("525" + jj, "Denda Pembayaran Hutang " + code, "Payable Payment Penalty " + code, C, 0, id);
            }
        };
        const bool periodic = LPERSEDIAANPERIODIC;
        if (produksi) {
            if (periodic) {
                // The two cost headers of the perpetual method are not written here:
                // this variant has given 52000 and 53000 to other accounts already, and
                // a code must stay unique in a chart.
                const uint32_t awalBaku = det("51000", "Persediaan Awal Bahan Baku", "Initial Raw Materials", D);
                hdr("52000", "PEMBELIAN BAHAN BAKU", "PURCHASE RAW MATERIALS", D);
                purchases();
                const uint32_t akhirBaku = det("53000", "Persediaan Akhir Bahan Baku", "Ending Raw Materials", D);
                const uint32_t awalProses =
                    det("58100", "Persediaan Awal Barang Dalam Proses", "Initial Goods In Progress", D);
                const uint32_t akhirProses =
                    det("58900", "Persediaan Akhir Barang Dalam Proses", "Ending Goods In Progress", C);
                const uint32_t awalJadi = det("59100", "Persediaan Awal Barang Jadi", "Initial Finish Goods", D);
                const uint32_t akhirJadi = det("59900", "Persediaan Akhir Barang Jadi", "Ending Finish Goods", C);
                // L
                det("11401", "Persediaan Bahan Baku", "Inventories of Raw Materials", D, 1, 1, false, false, awalBaku,
                    akhirBaku);
                det("11402", "Persediaan Barang Dalam Proses", "Inventories of Goods In Process", D, 1, 1, false, false,
                    awalProses, akhirProses);
                det("11403", "Persediaan Barang Jadi", "Inventories of Finish Goods", D, 1, 1, false, false, awalJadi,
                    akhirJadi);
            } else {
                // Without the periodic method there are no opening and ending accounts to refer
                // to, so the inventory accounts keep links of 0 and the default class, and no
                // purchase accounts are written.
                det("51000", "Harga Pokok Produksi", "Cost of Production", D);
                hdr("52000", "DIRECT COST", "DIRECT COST", D);
                hdr("53000", "INDIRECT COST", "INDIRECT COST", D);
                det("11401", "Persediaan Bahan Baku", "Inventories of Raw Materials", D);
                det("11402", "Persediaan Barang Dalam Proses", "Inventories of Goods In Process", D);
                det("11403", "Persediaan Barang Jadi", "Inventories of Finish Goods", D);
            }
        } else {
            if (periodic) {
                const uint32_t awal = det("51000", "Persediaan Awal", "Initial Inventory", D);
                hdr("52000", "PEMBELIAN", "PURCHASE", D);
                purchases();
                const uint32_t akhir = det("59000", "Persediaan Akhir", "Ending Inventory", C);
                // The single inventory account closes the chart because it needs both ids. In the
                // demo chart it is number 84 and links to 71 (opening) and 83 (ending).
                det("11400", "Persediaan", "Inventories", D, 1, 1, false, false, awal, akhir);
            } else {
                det("51000", "Harga Pokok Penjualan", "Cost of Sales", D);
                det("11400", "Persediaan", "Inventories", D);
            }
        }
    }
    // Reached on both paths, with or without the starter chart, so a window that was shown is also
    // ended.
    if (win) win->ENDDIALOG();
}

// Runs the same builder on a temporary object without setting target_, so the result matches what
// a table would receive, in the same order and with the same ids. The owner is null, but an
// installed window factory is still called.
std::vector<PERKIRACCOUNT> DEFAULTCHART(uint16_t jenisUsaha, bool createPerkiraan, bool periodic,
                                        const std::vector<std::pair<std::string, uint16_t>>& currencies) {
    NEWINITDB_PERKIR p;
    p.WJENISUSAHA = jenisUsaha;
    p.LCREATEPERKIRAAN = createPerkiraan;
    p.LPERSEDIAANPERIODIC = periodic;
    p.AMAUANG = currencies;
    // The base code is filled in here as NEWTABLERECORDS does from the table. If several entries
    // have id 1 the last one wins; if none has, names such as the capital account end without a
    // currency code.
    for (const auto& [code, id] : currencies)
        if (id == 1) p.CMUDASAR = code;
    p.BUATKODEPERKIRAAN(nullptr);
    return p.WRITTEN;
}
