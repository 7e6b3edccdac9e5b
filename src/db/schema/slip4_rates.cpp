#include "db/schema/slip4_rates.h"

const std::vector<SLIP4RATE>& SLIP4RATES() {
    // Sources: deposit and savings interest, SBI discount and giro 20 % (PP 131/2000
    // with PP 123/2015); share sales 0.5 % founder shares and 0.1 % other shares;
    // bond interest and discount 10 % (PP 91/2021); lottery prizes 25 % (PP 132/2000);
    // rent of land and buildings 10 % (PP 34/2017); construction (PP 9/2022); land and
    // building transfer 2.5 % (PP 34/2016); cooperative savings interest 10 %, 0 % up
    // to 240,000 a month (PP 15/2009); derivatives 0 (the rule was revoked; the kind
    // stays for old slips); dividends to resident individuals 10 %; other specified
    // income: no proposal.
    static const std::vector<SLIP4RATE> rates = {
        {"TRF4_0101", 1, 1, 2000, "Deposito Rupiah", "Time deposit IDR"},
        {"TRF4_0102", 1, 2, 2000, "Deposito valas + premi", "Deposit FX + premium"},
        {"TRF4_0103", 1, 3, 2000, "Deposito valas", "Deposit FX"},
        {"TRF4_0104", 1, 4, 2000, "Sertifikat deposito", "Certificate of deposit"},
        {"TRF4_0105", 1, 5, 2000, "Tabungan", "Savings"},
        {"TRF4_0106", 1, 6, 2000, "Diskonto SBI", "SBI discount"},
        {"TRF4_0107", 1, 7, 2000, "Jasa giro", "Giro interest"},
        {"TRF4_0201", 2, 1, 50, "Saham pendiri", "Founder shares"},
        {"TRF4_0202", 2, 2, 10, "Bukan saham pendiri", "Other shares"},
        {"TRF4_0301", 3, 1, 1000, "Bunga/diskonto obligasi", "Bond interest/discount"},
        {"TRF4_0401", 4, 1, 2500, "Hadiah undian", "Lottery prizes"},
        {"TRF4_0501", 5, 1, 1000, "Sewa: penyewa potong", "Rent: tenant withholds"},
        {"TRF4_0502", 5, 2, 1000, "Sewa: setor sendiri", "Rent: lessor pays"},
        {"TRF4_0601", 6, 1, 175, "Pelaksana kecil/perorangan", "Execution small/individual"},
        {"TRF4_0602", 6, 2, 400, "Pelaksana tanpa sertifikat", "Execution no certificate"},
        {"TRF4_0603", 6, 3, 265, "Pelaksana lainnya", "Execution other"},
        {"TRF4_0604", 6, 4, 350, "Perencana bersertifikat", "Planning certified"},
        {"TRF4_0605", 6, 5, 350, "Pengawas bersertifikat", "Supervision certified"},
        {"TRF4_0606", 6, 6, 600, "Perencana tanpa sertifikat", "Planning no certificate"},
        {"TRF4_0607", 6, 7, 600, "Pengawas tanpa sertifikat", "Supervision no certificate"},
        {"TRF4_0608", 6, 8, 265, "Terintegrasi bersertifikat", "Integrated certified"},
        {"TRF4_0609", 6, 9, 400, "Terintegrasi tanpa sertifikat", "Integrated no certificate"},
        {"TRF4_0701", 7, 1, 250, "Pengalihan tanah/bangunan", "Land/building transfer"},
        {"TRF4_0801", 8, 1, 1000, "Bunga simpanan koperasi", "Cooperative interest"},
        {"TRF4_0901", 9, 1, 0, "Derivatif", "Derivatives"},
        {"TRF4_1001", 10, 1, 1000, "Dividen orang pribadi", "Dividends individuals"},
        {"TRF4_1101", 11, 1, 0, "Penghasilan lain 1", "Other income 1"},
        {"TRF4_1102", 11, 2, 0, "Penghasilan lain 2", "Other income 2"},
        {"TRF4_1103", 11, 3, 0, "Penghasilan lain 3", "Other income 3"},
    };
    return rates;
}

const SLIP4RATE* SLIP4RATEFOR(int kind, int line) {
    for (const SLIP4RATE& r : SLIP4RATES())
        if (r.kind == kind && r.line == line) return &r;
    return nullptr;
}
