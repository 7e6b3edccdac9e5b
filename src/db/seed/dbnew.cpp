/*
 * Creates the missing tables of a data set, seeds them and then builds their index files.
 * CREATENEWDATASET drives the whole path: it makes the folder, hands the definitions to a
 * DBNEWRUN, runs it and calls DBBUILDINDEXES. The list order from NEWDATASETDEFINITIONS matters,
 * since a table is seeded straight after its creation and a seed may read tables created before
 * it. CREATEDEMODATASET only fills in the options and takes the same path.
 */
#include "db/seed/dbnew.h"
#include "platform/runtime/own_file.h"
#include "db/seed/demo_dataset.h"

#include <filesystem>

#include "db/schema/dbcreate.h"
#include "db/schema/dbindex.h"
#include "db/access/seedtable.h"
#include "platform/runtime/fatal.h"
#include "platform/tables/cdx_index.h"
#include "util/paths.h"

// Without a log the run reports to its own nullLog_, so the methods can use log_ without testing
// for null.
DBNEWRUN::DBNEWRUN(OBJECT* owner, INITDBLOG* log) : owner_(owner), log_(log ? log : &nullLog_) {}

// An empty folder stays empty instead of turning into a lone backslash, which would mean the root;
// a closing slash of either kind is kept as it is.
void DBNEWRUN::DIRDB(const std::string& folder) {
    dirDb_ = folder;
    if (!dirDb_.empty() && dirDb_.back() != '\\' && dirDb_.back() != '/') dirDb_ += '\\';
}

bool DBNEWRUN::ADDNEWDBTABLE(std::shared_ptr<INITDBTABLE> d) {
    if (!d) return false;
    defs_.push_back(std::move(d));
    return true;
}

bool DBNEWRUN::RUN() {
    log_->BUSY(true);
    const size_t n = defs_.size();
    for (size_t i = 0; i < n; ++i) {
        log_->EVENTS();
        // Files that already exist count as progress too: with 27 definitions the first step
        // reports 3 and the last 100. An empty list never gets here, so n is not 0 in the
        // division.
        log_->PROGRESS(static_cast<int>((i + 1) * 100 / n));
        auto& d = defs_[i];
        // A file that exists is neither recreated nor seeded, so running again over a finished
        // folder adds no second set of seed rows.
        if (DBFILEEXISTS(dirDb_, d->FILENAME())) continue;
        newFiles_.push_back(d->FILENAME());
        log_->INFO2(DBFOLDERFILE(dirDb_, d->FILENAME()));
        log_->INFOTEXT("New File: " + d->FILENAME());
        if (!INITDBCREATE(owner_, dirDb_, *d))
            throw FatalError(d->FILENAME() + "\r\nSystem couldn't create new database file !");
        // Seeding has to wait for the creation and happen before the next definition is handled.
        // The run passes itself as the creator, which the chart seed hands on as the owner of its
        // progress window.
        if (d->HASNEWTABLERECORDS()) d->NEWTABLERECORDS(dirDb_, this);
    }
    log_->BUSY(false);
    finished_ = true;
    log_->FINISH();
    return true;
}

std::vector<std::shared_ptr<INITDBTABLE>> NEWDATASETDEFINITIONS(const NEWDATASETOPTIONS& o) {
    // G_PERKIR must come after G_TABLID and G_MAUANG, because its seed opens both: it reads the
    // currencies from one and stores its last id in the other.
    static const char* order[] = {"TABLID", "KONTRO", "SAVKON", "PPHTER", "AKTTTP", "BANREK", "BUDGET",
                                  "DIVISI", "GAJIAN", "GAJTHR", "JURNAL", "JURNEX", "JURREK", "JURREX",
                                  "KURSMA", "KARYAW", "KARINF", "MAUANG", "PERKIR", "PERINV", "PERSAL",
                                  "PCOCTR", "POTP04", "POTP21", "POTP23", "SUBLED", "SECURI"};
    std::vector<std::shared_ptr<INITDBTABLE>> v;
    for (const char* code : order) {
        const std::string c = code;
        if (c == "TABLID") {
            v.push_back(std::make_shared<NEWINITDB_TABLID>());
        } else if (c == "KONTRO") {
            auto k = std::make_shared<NEWINITDB_KONTRO>(o.kontro);
            // The cooperative flag is derived from the business type here, so a value set in the
            // options' control record is overwritten in this copy.
            k->LKOPERASI = o.jenisUsaha == JENISUSAHA_KOPERASI;
            v.push_back(k);
        } else if (c == "MAUANG") {
            auto m = std::make_shared<NEWINITDB_MAUANG>();
            m->AMAUANG = o.currencies;
            v.push_back(m);
        } else if (c == "PERKIR") {
            auto p = std::make_shared<NEWINITDB_PERKIR>();
            p->WJENISUSAHA = o.jenisUsaha;
            p->LCREATEPERKIRAAN = o.createPerkiraan;
            p->LPERSEDIAANPERIODIC = o.periodic;
            v.push_back(p);
        } else if (c == "SECURI") {
            v.push_back(std::make_shared<NEWINITDB_SECURI>());
        } else {
            v.push_back(std::shared_ptr<INITDBTABLE>(INITDB_CREATE(c)));
        }
    }
    return v;
}

// Stops with FALSE at the first indexed table whose file is missing; tables handled before it keep
// their new indexes. An alias without orders is skipped and its file is not looked for.
bool DBBUILDINDEXES(const std::string& tablesFolder, int noSecara) {
    const DBINDEX index(noSecara);
    for (const auto& alias : INDEXES_FILES()) {
        auto orders = index.ORDERSOF(alias);
        if (!orders) continue;
        const std::string file = alias + ".DU2";
        if (!DBFILEEXISTS(tablesFolder, file)) return false;
        std::vector<CdxOrderSpec> orderDefs;
        for (const auto& o : *orders) orderDefs.push_back({o.ORDER(), o.KEY(), o.FORCOND(), o.DESCEND(), false});
        auto table = DbfTable::open(DBNATIVEFILE(tablesFolder, file), {OpenMode::Exclusive, false});
        const std::string cdx = CdxIndex::structuralPath(table->path());
        CdxIndex::createFile(*table, cdx, orderDefs);
        // The table is marked only after the index file has been written, so an exception from
        // createFile leaves the mark unset.
        table->setStructuralIndex(true);
        table->close();
    }
    return true;
}

// Indexes are built after the seeding, so they take in the seed rows in one pass. Tables that were
// already in the folder are indexed again as well.
bool CREATENEWDATASET(const std::string& tablesFolder, const NEWDATASETOPTIONS& options, INITDBLOG* log) {
    ownfile::make_folders(native_path(tablesFolder));
    DBNEWRUN run(nullptr, log);
    run.DIRDB(tablesFolder);
    for (auto& d : NEWDATASETDEFINITIONS(options)) run.ADDNEWDBTABLE(d);
    if (!run.RUN()) return false;
    return DBBUILDINDEXES(tablesFolder, options.kontro.WNOSECARA);
}

bool CREATEDEMODATASET(const std::string& dataFolder) {
    const Date today = Date::today();
    return CREATEDEMODATASET(dataFolder, today.year(), today.month());
}

// The month and year go into the control record unchecked, so the caller must pass a month from 1
// to 12.
bool CREATEDEMODATASET(const std::string& dataFolder, int year, int month) {
    NEWDATASETOPTIONS o;
    auto& k = o.kontro;
    k.CNAMA = "PT. Demo Kavrel";
    k.CALAMAT = "Jl. Contoh No. 1, Batam";
    k.WNEGARA = 62;
    k.CTELEPON = "0778-000000";
    k.CEMAIL = "demo@example.com";
    k.CTTDNAMA = "Direktur";
    k.CTTDJABATAN = "Direktur";
    k.CTTDDAERAH = "Batam";
    k.WAKTBULAN = static_cast<uint16_t>(month);
    k.WAKTTAHUN = static_cast<uint16_t>(year);
    k.WNOSECARA = 1;
    k.LPERSBULAN = true;
    k.FJKK = 0.24;
    k.FJKM = 0.3;
    k.FJHT1 = 3.7;
    k.FJHT2 = 2;
    k.FJP1 = 2;
    k.FJP2 = 1;
    k.FBPJS1 = 4;
    k.FBPJS2 = 1;
    o.currencies = {{"IDR", "Rupiah", true, 0}, {"USD", "US Dollar", true, 2}};
    o.jenisUsaha = JENISUSAHA_DAGANG;
    o.createPerkiraan = true;
    o.periodic = true;
    return CREATENEWDATASET(DBFOLDERFILE(dataFolder, "DU2DB"), o);
}
