// The index build of the journal tables: every tag of G_JURNAL and G_JURNEX built
// anew from the tables (as `DBBUILDINDEXES` and the first opening that finds an index
// file missing build them), in a fresh process of its own, over a data set of N
// journal lines.
//
//   ./bench/bench_index_build                      (1,000,000 lines, 5 rounds)
//   KV_IB_LINES=400000 KV_IB_ROUNDS=3 ./bench/bench_index_build
//   KV_IB_DATA=DIR        the data set's folder (default /dev/shm/kvib-<lines>); a data
//                         set already there is used again, so it is made once
//   KV_IB_PROGRAMS=A,B    the builds run by these programs in turn (copies of this
//                         benchmark from other commits, for before/after pairs on the
//                         same data and load); default this program
//   KV_IB_WHAT=journals|all|engine   the two journal tables (default), `DBBUILDINDEXES`
//                         over every table of the data set, or the two journal tables
//                         through the index engine (the index window's build, and the
//                         opening's when index files are missing)
//   KV_IB_THREADS=N       the build's threads (default the program's own choice)
//   KV_IB_TABLE=G_JURNAL  one of the two tables alone (for a profile of its build)
//
//   ./bench/bench_index_build --build DIR [journals|all|engine]   one build, printing
//   "wall user system VmHWM-KiB digest" (the digest: FNV-1a of the index files' bytes,
//   the same for every build of the same tables whatever the threads)
//
// The data set: the demo data set with N journal lines of 2024 (4 lines per journal,
// 1,000 accounts, a note on every header and line, one line in eight on a
// sub-ledger, one in five on a cost centre), written straight into the tables.
// Each round prints the build's wall time, its CPU time (user + system of all its
// threads), its own peak resident memory (VmHWM) and, through the launcher, the peak
// the kernel accounted for the process.
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "shell/scrambler.h"
#include "bench_timing.h"
#include "db/access/workareas.h"
#include "db/maintenance/dbindexes.h"
#include "db/schema/dbindex.h"
#include "db/seed/dbnew.h"
#include "platform/settings/registry.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/dbf.h"
#include "platform/tables/fieldcodec.h"
#include "util/datafiles.h"
#include "util/globals.h"
#include "util/paths.h"
#include "util/registry.h"

namespace {

constexpr int kLinesPerJournal = 4;
constexpr int kAccounts = 1000;

struct Field {
    int off = -1, len = 0;
};
Field ib_field(const DbfTable& t, const char* name) {
    const int i = t.fieldIndex(name);
    if (i < 0) return {};
    const DbfField& f = t.fields()[size_t(i)];
    return {f.offset, f.length};
}
void ib_num(uint8_t* rec, Field f, double v, int dec = 0) {
    if (f.off >= 0) fieldcodec::formatNumber(v, f.len, dec, reinterpret_cast<char*>(rec + f.off));
}
void ib_text(uint8_t* rec, Field f, const std::string& s) {
    if (f.off >= 0) std::memcpy(rec + f.off, s.data(), std::min<size_t>(s.size(), size_t(f.len)));
}

std::string ib_tables(const std::string& dir) { return windows_path(dir) + "\\DU2DB"; }

long ib_lines() {
    const char* e = std::getenv("KV_IB_LINES");
    return e ? std::atol(e) : 1000000;
}

std::string ib_data() {
    if (const char* e = std::getenv("KV_IB_DATA")) return e;
    const std::string base = QDir(QStringLiteral("/dev/shm")).exists() ? "/dev/shm" : "/var/tmp";
    return base + "/kvib-" + std::to_string(ib_lines());
}

// The program's registry inside the data set's folder (the same in every process).
void ib_setup(const std::string& dir) {
    winreg::set_store_file(dir + "/Registry.ini");
    APPLICATIONNAMESET("NOLK");
    registry_objects_create();
    users_install_scrambler();
}

// The data set of `lines` journal lines in `dir`, made unless it is there already.
bool ib_make(const std::string& dir, long lines) {
    const std::string tables = ib_tables(dir);
    if (DBFILEEXISTS(tables, "G_JURNEX.DU2")) {
        auto l = DbfTable::open(DBNATIVEFILE(tables, "G_JURNEX.DU2"), {OpenMode::Shared, true});
        if (l->recordCount() == uint32_t(lines)) return true;
        std::fprintf(stderr, "%s holds %u lines, not %ld\n", dir.c_str(), l->recordCount(), lines);
        return false;
    }
    QDir().mkpath(QString::fromStdString(dir));
    ib_setup(dir);
    std::fprintf(stderr, "making a data set of %ld lines in %s\n", lines, dir.c_str());
    if (!CREATEDEMODATASET(windows_path(dir) + "\\")) return false;
    WorkAreas::global().closeAll();
    auto h = DbfTable::open(DBNATIVEFILE(tables, "G_JURNAL.DU2"), {OpenMode::Exclusive, false});
    auto l = DbfTable::open(DBNATIVEFILE(tables, "G_JURNEX.DU2"), {OpenMode::Exclusive, false});
    const Field hId = ib_field(*h, "ID"), hDiv = ib_field(*h, "DIVISI_ID"), hNo = ib_field(*h, "NO");
    const Field hDate = ib_field(*h, "TANGGAL"), hNote = ib_field(*h, "CATATAN"), hVld = ib_field(*h, "DBF_VLD");
    const Field hSis = ib_field(*h, "SISTEM"), hBy = ib_field(*h, "INPUT_OLEH");
    const Field lJur = ib_field(*l, "JURNAL_ID"), lAcc = ib_field(*l, "PERKIR_ID"), lCur = ib_field(*l, "MAUANG_ID");
    const Field lSub = ib_field(*l, "SUBLED_ID"), lPco = ib_field(*l, "PCOCTR_ID");
    const Field lDeb = ib_field(*l, "DEBET"), lVal = ib_field(*l, "NILAI"), lVal3 = ib_field(*l, "NILAI_3");
    const Field lNote = ib_field(*l, "CATATAN"), lVld = ib_field(*l, "DBF_VLD"), lNo = ib_field(*l, "JURN_NO");
    const Field lDate = ib_field(*l, "JURN_TGL");
    std::mt19937_64 rng(71);
    const long journals = lines / kLinesPerJournal;
    const std::vector<uint8_t> hBlank = h->blankRecord(), lBlank = l->blankRecord();
    std::vector<uint8_t> hr, lr;
    for (long j = 1; j <= journals; ++j) {
        const int month = 1 + int((j - 1) * 12 / journals), day = 1 + int(rng() % 28);
        char date[40], no[40];  // room for any int and long
        std::snprintf(date, sizeof date, "2024%02d%02d", month, day);
        std::snprintf(no, sizeof no, "JV%07ld", j);
        const uint64_t id = 1000000 + uint64_t(j);
        hr = hBlank;
        ib_num(hr.data(), hId, double(id));
        ib_num(hr.data(), hDiv, 1);
        ib_text(hr.data(), hNo, no);
        ib_text(hr.data(), hDate, date);
        ib_text(hr.data(), hNote, std::string("Penjualan barang dagangan kepada pelanggan, faktur ") + no);
        if (hSis.off >= 0) hr[size_t(hSis.off)] = 'F';
        ib_num(hr.data(), hBy, 1);
        ib_text(hr.data(), hVld, DBF_VLD_MARK);
        h->appendRecord(hr.data(), false);
        const int64_t a = 1 + int64_t(rng() % 5000000), b = 1 + int64_t(rng() % 5000000);
        const int64_t amounts[kLinesPerJournal] = {a, b, a, b};
        for (int k = 0; k < kLinesPerJournal; ++k) {
            lr = lBlank;
            ib_num(lr.data(), lJur, double(id));
            ib_num(lr.data(), lAcc, 500001 + double(rng() % kAccounts));
            ib_num(lr.data(), lSub, rng() % 8 == 0 ? double(1 + rng() % 50) : 0);
            ib_num(lr.data(), lPco, rng() % 5 == 0 ? double(1 + rng() % 20) : 0);
            ib_num(lr.data(), lCur, 1);
            lr[size_t(lDeb.off)] = k < 2 ? 'T' : 'F';
            ib_num(lr.data(), lVal, double(amounts[k]), 4);
            ib_num(lr.data(), lVal3, double(amounts[k]), 4);
            ib_text(lr.data(), lNote, std::string("Keterangan baris ") + std::to_string(k + 1) + " faktur " + no);
            ib_text(lr.data(), lNo, no);
            ib_text(lr.data(), lDate, date);
            ib_text(lr.data(), lVld, DBF_VLD_MARK);
            l->appendRecord(lr.data(), false);
        }
    }
    h->commit();
    l->commit();
    return true;
}

uint64_t ib_digest(const std::string& path, uint64_t h) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> buf(size_t(1) << 20);
    while (in) {
        in.read(buf.data(), std::streamsize(buf.size()));
        for (std::streamsize i = 0; i < in.gcount(); ++i) h = (h ^ uint8_t(buf[size_t(i)])) * 1099511628211ull;
    }
    return h;
}

// One build in this process: every tag of the journal tables, or of every table.
int ib_build(const std::string& dir, const std::string& what) {
    ib_setup(dir);
    if (const char* e = std::getenv("KV_IB_THREADS")) CdxIndex::setBuildThreads(std::atoi(e));
    const std::string tables = ib_tables(dir);
    const auto t0 = std::chrono::steady_clock::now();
    bool ok = true;
    if (what == "all") {
        ok = DBBUILDINDEXES(tables, 1);
    } else if (what == "engine") {
        // The build of the index window and of the opening that finds index files
        // missing: table by table through the index engine, with its progress.
        INDEXNOSECARAPROVIDERSET([] { return 1; });
        INDEXENGINE e;
        e.DIRDB(tables);
        for (const char* alias : {"G_JURNAL", "G_JURNEX"}) e.ADDINDEX(*INDEXFILEMAKE(alias, tables, DBINDEX()));
        ok = e.START();
        e.CLOSE();
        ok = ok && e.SUCCEEDED();
    } else {
        const DBINDEX index(1);
        const char* only = std::getenv("KV_IB_TABLE");  // one of the two alone, for a profile
        for (const char* alias : {"G_JURNAL", "G_JURNEX"}) {
            if (only && std::strcmp(only, alias) != 0) continue;
            std::vector<CdxOrderSpec> defs;
            const auto orders = index.ORDERSOF(alias);
            for (const auto& o : *orders) defs.push_back({o.ORDER(), o.KEY(), o.FORCOND(), o.DESCEND(), false});
            auto table = DbfTable::open(DBNATIVEFILE(tables, std::string(alias) + ".DU2"), {OpenMode::Exclusive, false});
            CdxIndex::createFile(*table, CdxIndex::structuralPath(table->path()), defs);
            table->close();
        }
    }
    const double wall = kvbench::secondsSince(t0);
    struct rusage ru {};
    ::getrusage(RUSAGE_SELF, &ru);
    auto secs = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    uint64_t h = 1469598103934665603ull;
    for (const char* f : {"G_JURNAL.CDX", "G_JURNEX.CDX"}) h = ib_digest(DBNATIVEFILE(tables, f), h);
    std::printf("%.6f %.6f %.6f %ld %016llx\n", wall, secs(ru.ru_utime), secs(ru.ru_stime), kvbench::selfPeakKb(),
                static_cast<unsigned long long>(h));
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int rc = kvbench::launchMain(argc, argv); rc >= 0) return rc;
    if (argc >= 3 && std::strcmp(argv[1], "--build") == 0) return ib_build(argv[2], argc >= 4 ? argv[3] : "journals");
    const long lines = ib_lines();
    const std::string dir = ib_data();
    if (!ib_make(dir, lines)) return 1;
    const std::vector<std::string> programs =
        kvbench::namesFromEnv("KV_IB_PROGRAMS").value_or(std::vector<std::string>{"/proc/self/exe"});
    const char* w = std::getenv("KV_IB_WHAT");
    const std::string what = w && (std::string(w) == "all" || std::string(w) == "engine") ? w : "journals";
    const char* r = std::getenv("KV_IB_ROUNDS");
    const int rounds = r ? std::atoi(r) : 5;
    // One build first, so the tables are in the page cache (warm) for every timed one.
    kvbench::run({programs.front(), "--build", dir, what}, false);
    std::printf("index build of %s, %ld lines, %s\n",
                what == "all" ? "every table" : what == "engine" ? "G_JURNAL and G_JURNEX by the index engine"
                                                                 : "G_JURNAL and G_JURNEX",
                lines,
                dir.c_str());
    std::printf("%-44s %8s %8s %8s %8s %9s %9s  %s\n", "program", "wall s", "user s", "sys s", "cpu s", "VmHWM MiB",
                "peak MiB", "digest");
    for (int i = 0; i < rounds; ++i)
        for (const std::string& p : programs) {
            const kvbench::Run run = kvbench::run({p, "--build", dir, what});
            double wall = 0, user = 0, sys = 0;
            long hwm = 0;
            std::string digest;
            std::istringstream in(run.output);
            in >> wall >> user >> sys >> hwm >> digest;
            std::printf("%-44s %8.3f %8.3f %8.3f %8.3f %9.1f %9.1f  %s%s  load %.1f\n",
                        p == "/proc/self/exe" ? "this program" : p.c_str(), wall, user, sys, user + sys,
                        double(hwm) / 1024.0, double(run.maxRssKb) / 1024.0, digest.c_str(), run.ok ? "" : " FAILED",
                        kvbench::load1());
            std::fflush(stdout);
        }
    return 0;
}
