#pragma once

// Books grown for measurements and for the tests that compare a report run's data sets
// with earlier ones: 1,000 accounts (codes the demo chart does not use) with an opening
// row each for division 1, a US-dollar rate for every month, and N journal lines of
// 2024 (4 lines a journal, whole rupiah, a fixed seed, every header and line with a
// note), written straight into the tables of a data set (open exclusively, its indexes
// to be built after). The same postings can be written as a plain-text journal for
// ledger-cli. And the digests of a report folder's files, to compare a report run's
// data sets with those of another program.

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "db/access/dbcommon.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "platform/tables/dbf.h"
#include "platform/tables/fieldcodec.h"
#include "util/datafiles.h"
#include "util/globals.h"

namespace grownbooks {

constexpr int kAccounts = 1000;
constexpr int kLinesPerJournal = 4;
constexpr uint32_t kFirstAccount = 500001;

struct Field {
    int off = -1, len = 0;
};
inline Field field(const DbfTable& t, const char* name) {
    const int i = t.fieldIndex(name);
    if (i < 0) return {};
    const DbfField& f = t.fields()[size_t(i)];
    return {f.offset, f.length};
}
inline void putNumber(uint8_t* rec, Field f, double v, int dec = 0) {
    if (f.off >= 0) fieldcodec::formatNumber(v, f.len, dec, reinterpret_cast<char*>(rec + f.off));
}
inline void putText(uint8_t* rec, Field f, const std::string& s) {
    if (f.off >= 0) std::memcpy(rec + f.off, s.data(), std::min<size_t>(s.size(), size_t(f.len)));
}

// What was written: the accounts' codes by ID and each code's net movement.
struct Books {
    std::map<uint32_t, std::string> codes;
    std::map<std::string, int64_t> totals;  // account code -> net whole rupiah
};

// The accounts, their openings and the rates (`tables`: the data set's tables folder).
inline void addAccounts(Books& books, const std::string& tables) {
    auto p = DbfTable::open(DBNATIVEFILE(tables, "G_PERKIR.DU2"), {OpenMode::Exclusive, false});
    std::set<std::string> used;
    const Field fKode = field(*p, "KODE");
    std::vector<uint8_t> read(size_t(p->recordLength()));
    for (uint32_t r = 1; r <= p->recordCount(); ++r) {
        p->readRecord(r, read.data());
        used.insert(std::string(reinterpret_cast<const char*>(read.data() + fKode.off), size_t(fKode.len)));
    }
    const Field fId = field(*p, "ID"), fHdr = field(*p, "HEADER"), fSl = field(*p, "SUBLED"),
                fGol = field(*p, "GOLONGAN"), fDeb = field(*p, "DEBET"), fNama = field(*p, "NAMA"),
                fNamaE = field(*p, "NAMA_ENG"), fMu = field(*p, "MAUANG_ID"), fVld = field(*p, "DBF_VLD"),
                fMulti = field(*p, "MULTI_CUR"), fTarik = field(*p, "TARIK_KURS");
    auto s = DbfTable::open(DBNATIVEFILE(tables, "G_PERSAL.DU2"), {OpenMode::Exclusive, false});
    const Field sAcc = field(*s, "PERKIR_ID"), sDiv = field(*s, "DIVISI_ID"), sSl = field(*s, "SUBLED_ID"),
                sA = field(*s, "SAL_AWAL"), sA3 = field(*s, "SAL_AWAL_3");
    int serial = 0;
    for (int a = 0; a < kAccounts; ++a) {
        const int group = 1 + a % 8;
        std::string code;
        do {
            char b[24];
            std::snprintf(b, sizeof b, "%d%04d", group, 9000 - serial++);
            code = b;
        } while (used.count(code));
        used.insert(code);
        const uint32_t id = kFirstAccount + uint32_t(a);
        books.codes[id] = code;
        std::vector<uint8_t> rec = p->blankRecord();
        putNumber(rec.data(), fId, id);
        rec[size_t(fHdr.off)] = 'F';
        rec[size_t(fSl.off)] = 'F';
        if (fMulti.off >= 0) rec[size_t(fMulti.off)] = 'F';
        if (fTarik.off >= 0) rec[size_t(fTarik.off)] = 'F';
        putNumber(rec.data(), fGol, group == 1 && a % 100 == 0 ? 4 : 0);
        rec[size_t(fDeb.off)] = group == 1 || group >= 5 ? 'T' : 'F';
        putText(rec.data(), fKode, code);
        putText(rec.data(), fNama, "Perkiraan " + code);
        putText(rec.data(), fNamaE, "Account " + code);
        putNumber(rec.data(), fMu, 1);
        putText(rec.data(), fVld, DBF_VLD_MARK);
        p->appendRecord(rec.data(), false);
        std::vector<uint8_t> o = s->blankRecord();
        putNumber(o.data(), sAcc, id);
        putNumber(o.data(), sDiv, 1);
        putNumber(o.data(), sSl, 0);
        putNumber(o.data(), sA, 0, 4);
        putNumber(o.data(), sA3, 0, 4);
        s->appendRecord(o.data(), false);
    }
    p->commit();
    s->commit();
    // A rate of the US dollar (currency 2) for every month, as the exchange-difference
    // step wants.
    auto k = DbfTable::open(DBNATIVEFILE(tables, "G_KURSMA.DU2"), {OpenMode::Exclusive, false});
    const Field kMu = field(*k, "MAUANG_ID"), kMonth = field(*k, "BULAN"), kRate = field(*k, "KURS"),
                kVld = field(*k, "DBF_VLD");
    for (int m = 1; m <= 12; ++m) {
        std::vector<uint8_t> r = k->blankRecord();
        putNumber(r.data(), kMu, 2);
        putNumber(r.data(), kMonth, m);
        putNumber(r.data(), kRate, 15000 + m, 4);
        putText(r.data(), kVld, DBF_VLD_MARK);
        k->appendRecord(r.data(), false);
    }
    k->commit();
}

// `lines` journal lines on the accounts added (every one on the first account when
// `oneAccount`); each journal also to `ledger` (ledger-cli's text) when given.
inline void addJournals(Books& books, const std::string& tables, long lines, std::ostream* ledger = nullptr,
                        bool oneAccount = false) {
    auto h = DbfTable::open(DBNATIVEFILE(tables, "G_JURNAL.DU2"), {OpenMode::Exclusive, false});
    auto l = DbfTable::open(DBNATIVEFILE(tables, "G_JURNEX.DU2"), {OpenMode::Exclusive, false});
    const Field hId = field(*h, "ID"), hDiv = field(*h, "DIVISI_ID"), hNo = field(*h, "NO");
    const Field hDate = field(*h, "TANGGAL"), hNote = field(*h, "CATATAN"), hVld = field(*h, "DBF_VLD");
    const Field hSis = field(*h, "SISTEM"), hBy = field(*h, "INPUT_OLEH");
    const Field lJur = field(*l, "JURNAL_ID"), lAcc = field(*l, "PERKIR_ID"), lCur = field(*l, "MAUANG_ID");
    const Field lDeb = field(*l, "DEBET"), lVal = field(*l, "NILAI"), lVal3 = field(*l, "NILAI_3");
    const Field lNote = field(*l, "CATATAN"), lVld = field(*l, "DBF_VLD"), lNo = field(*l, "JURN_NO");
    const Field lDate = field(*l, "JURN_TGL");
    std::mt19937_64 rng(38);
    const long journals = lines / kLinesPerJournal;
    std::vector<uint8_t> hr = h->blankRecord(), lr = l->blankRecord();
    const std::vector<uint8_t> hBlank = hr, lBlank = lr;
    for (long j = 1; j <= journals; ++j) {
        const int month = 1 + int((j - 1) * 12 / journals), day = 1 + int(rng() % 28);
        char date[40], no[40], when[40];  // room for any int and long
        std::snprintf(date, sizeof date, "2024%02d%02d", month, day);
        std::snprintf(no, sizeof no, "JV%07ld", j);
        std::snprintf(when, sizeof when, "2024/%02d/%02d", month, day);
        const uint64_t id = 1000000 + uint64_t(j);
        hr = hBlank;
        putNumber(hr.data(), hId, double(id));
        putNumber(hr.data(), hDiv, 1);
        putText(hr.data(), hNo, no);
        putText(hr.data(), hDate, date);
        putText(hr.data(), hNote, std::string("Penjualan barang dagangan kepada pelanggan, faktur ") + no);
        if (hSis.off >= 0) hr[size_t(hSis.off)] = 'F';
        putNumber(hr.data(), hBy, 1);
        putText(hr.data(), hVld, DBF_VLD_MARK);
        h->appendRecord(hr.data(), false);
        if (ledger) *ledger << when << " " << no << "\n";
        const int64_t a = 1 + int64_t(rng() % 5000000), b = 1 + int64_t(rng() % 5000000);
        const int64_t amounts[kLinesPerJournal] = {a, b, a, b};
        for (int k = 0; k < kLinesPerJournal; ++k) {
            uint32_t acc = kFirstAccount + uint32_t(rng() % kAccounts);
            if (oneAccount) acc = kFirstAccount;
            const bool debit = k < 2;
            lr = lBlank;
            putNumber(lr.data(), lJur, double(id));
            putNumber(lr.data(), lAcc, acc);
            putNumber(lr.data(), lCur, 1);
            lr[size_t(lDeb.off)] = debit ? 'T' : 'F';
            putNumber(lr.data(), lVal, double(amounts[k]), 4);
            putNumber(lr.data(), lVal3, double(amounts[k]), 4);
            putText(lr.data(), lNote, std::string("Keterangan baris ") + std::to_string(k + 1) + " faktur " + no);
            putText(lr.data(), lNo, no);
            putText(lr.data(), lDate, date);
            putText(lr.data(), lVld, DBF_VLD_MARK);
            l->appendRecord(lr.data(), false);
            const int64_t signedAmount = debit ? amounts[k] : -amounts[k];
            books.totals[books.codes[acc]] += signedAmount;
            if (ledger) *ledger << "    " << books.codes[acc] << "    " << signedAmount << "\n";
        }
        if (ledger) *ledger << "\n";
    }
    h->commit();
    l->commit();
}

// The books' year taken as a report run of it takes it, once the data set is open:
// 2024, its bookkeeping from January, active up to December; every right, the first
// user logged in.
inline void takeTheYear() {
    DBKONTRO& k = DBKONTROGET();
    k.WAKTIFBULAN = 12;
    k.WAKTIFTAHUN = 2024;
    k.WSTARTBULAN = 1;
    USERRIGHTSSET(std::string(65, '1'));
    useractive_set(1);
}

// ---- A report folder's digests ----

inline uint32_t le(const QByteArray& b, int at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | uint8_t(b[at + i]);
    return v;
}

// A DBF's bytes with its date of last change and its generation blanked, and in each
// record the fields named blanked too.
inline void blankDbf(QByteArray& b, const std::vector<std::string>& fields) {
    if (b.size() < 32) return;
    for (int i : {1, 2, 3, 16, 17, 18, 19}) b[i] = 0;
    if (fields.empty()) return;
    const uint32_t count = le(b, 4, 4), headLen = le(b, 8, 2), recLen = le(b, 10, 2);
    int offset = 1;
    std::vector<std::pair<int, int>> blank;
    for (int d = 32; d + 32 <= int(headLen) && b[d] != 0x0D; d += 32) {
        const std::string name(b.constData() + d, strnlen(b.constData() + d, 11));
        const int len = uint8_t(b[d + 16]);
        if (std::find(fields.begin(), fields.end(), name) != fields.end()) blank.push_back({offset, len});
        offset += len;
    }
    for (uint32_t r = 0; r < count; ++r)
        for (const auto& [at, len] : blank) {
            const qsizetype from = qsizetype(headLen + r * recLen) + at;
            if (from + len <= b.size()) std::memset(b.data() + from, ' ', size_t(len));
        }
}

// File name -> digest of every data set, index and held file of a report folder,
// without the bytes that change from run to run whatever the books say: a DBF's date
// of last change and generation, an index's and a held file's record of that
// generation, and the company row's date and time of the run.
inline std::map<std::string, std::string> reportDigests(const QString& folder) {
    std::map<std::string, std::string> out;
    for (const QString& f : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        const QString ext = f.section('.', -1).toUpper();
        if (ext != "DBF" && ext != "CDX" && ext != "HLD") continue;
        QFile file(QDir(folder).filePath(f));
        if (!file.open(QIODevice::ReadOnly)) continue;
        QByteArray b = file.readAll();
        if (ext == "DBF")
            blankDbf(b, f.toUpper() == "GLKONTRO.DBF" ? std::vector<std::string>{"DATA_TGL", "DATA_TGL_C", "DATA_JAM"}
                                                           : std::vector<std::string>{});
        else if (ext == "CDX" && b.size() >= 32)
            std::memset(b.data() + 28, 0, 4);
        else if (ext == "HLD" && b.size() >= 78)
            std::memset(b.data() + 70, 0, 8);
        out[f.toStdString()] = QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex().toStdString();
    }
    return out;
}

}  // namespace grownbooks
