/*
 * Checks the values entered for a new data set and creates it on disk. NEWDATAPROCESS leads:
 * NEWDATACHECK returns the first fault with its page and field, NEWDATAOPTIONS turns the values
 * into the seed options, and CREATENEWDBATOMIC builds the tables. These are made in a temporary
 * folder beside their final place and renamed to DU2DB once they are complete and written to disk,
 * so a broken run leaves no half-made tables folder under that name. The marker, the application
 * name and the change of current folder follow after that. A step hook shared by the whole process
 * is told of the stages.
 */
#include "app/newdata.h"
#include "platform/runtime/own_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <random>

#include "app/datafolder.h"
#include "db/settings/rootobject.h"
#include "platform/runtime/fatal.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/shown_path.h"

// The order of the codes is an index shared by the names, by both sides of kMuKali and by the
// active and base flags; a change in one place has to be made in all of them.
const char* const NEWDATACURRENCYCODES[CUR_COUNT] = {"IDR", "SGD", "MYR", "USD", "JPY", "CNY"};
const char* const NEWDATACURRENCYNAMES[CUR_COUNT] = {"Indonesia Rupiah", "Singapore Dollar", "Malaysia Ringgit",
                                                     "US Dollar",        "Japan Yen",        "China Yuan"};

namespace {

// MU_KALI by base currency (rows) and currency (columns), page order.
constexpr bool kMuKali[CUR_COUNT][CUR_COUNT] = {
    {false, true, true, true, true, true},       // IDR
    {false, false, true, false, true, true},     // SGD
    {false, false, false, false, true, true},    // MYR
    {false, true, true, false, true, true},      // USD
    {true, false, false, false, false, false},   // JPY
    {true, false, false, false, true, false},    // CNY
};

// Held inside a function so that it exists at its first use, whatever the order in which static
// objects are set up.
std::function<void(const char*)>& newdata_hook() {
    static std::function<void(const char*)> h;
    return h;
}
void newdata_step(const char* step) {
    // Without a hook a step does nothing.
    if (newdata_hook()) newdata_hook()(step);
}

// Language 2 gives the English text, any other the Indonesian one.
std::string newdata_text(const char* en, const char* id) { return LANGUAGEGET() == 2 ? en : id; }

// The log of the plain run: a step before each table.
class NewDataStepLog : public INITDBLOG {
public:
    void EVENTS() override { newdata_step("table"); }
};

// The host's name, letters and digits only (a part of the temporary folder's name).
std::string newdata_host() {
    // The buffer starts as zeros and its last byte is never offered, so the name ends properly
    // even when it is cut short.
    char buf[256] = {};
    ::gethostname(buf, sizeof buf - 1);
    std::string h;
    for (const char* p = buf; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) h += *p;
    // With letters and digits alone the name holds no "-", so the "-" that follows it in the
    // folder name marks its end: the folders of host PC1 are not mistaken for those of PC12.
    return h.empty() ? std::string("HOST") : h.substr(0, 24);
}

constexpr const char* kNewDbTempPrefix = "~NEWDB-";

// Temporary tables folders this workstation left behind when a creation was killed.
void newdata_remove_stale(const std::filesystem::path& yearFolder) {
    // The host is part of the match because a process number means something on its own machine
    // only; on a shared folder, the temporary folders of other hosts are left alone.
    const std::string mine = std::string(kNewDbTempPrefix) + newdata_host() + "-";
    std::vector<std::string> names;
    ownfile::list(yearFolder.string(), names);
    for (const std::string& name : names) {
        if (name.rfind(mine, 0) != 0) continue;
        // The number is read up to the next "-": "~NEWDB-PC1-4711-88" gives 4711.
        const long pid = std::strtol(name.c_str() + mine.size(), nullptr, 10);
        // Signal 0 sends nothing and just tests whether the process exists; EPERM means that it
        // does, under another user. Such a folder may still be in use and is kept. The test for a
        // positive number comes first because kill gives 0 and negative numbers the meaning of
        // process groups.
        if (pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) continue;
        ownfile::remove_tree((yearFolder / name).string());
    }
}

bool newdata_sync_path(const std::string& native, bool directory) {
    // A descriptor opened for reading is enough for fsync. A folder is synced as well as the
    // files, since its entries are stored apart from their contents.
    const int fd = directory ? ownfile::open_folder(native) : ownfile::open(native, O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool newdata_holds_tables(const std::string& nativeFolder) {
    std::vector<std::string> names;
    // A folder that cannot be listed, such as one not yet made, counts as holding no tables.
    if (!ownfile::list(nativeFolder, names)) return false;
    for (const std::string& name : names) {
        struct stat st {};
        // Regular files count, whatever their names; subfolders do not.
        if (::stat((nativeFolder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) return true;
    }
    return false;
}

}  // namespace

bool NEWDATAMUKALI(int base, int row) {
    // An index out of range answers false instead of reading outside the table. Base 0 (IDR) with
    // row 1 (SGD) gives true, base 3 (USD) with row 0 (IDR) gives false.
    if (base < 0 || base >= CUR_COUNT || row < 0 || row >= CUR_COUNT) return false;
    return kMuKali[base][row];
}

std::string NEWDATACOMPANYFOLDER(const std::string& location) { return DATAFOLDERFILTER(rt::alltrim(location)); }

namespace {

bool newdata_sep(char c) { return c == '\\' || c == '/'; }

// The folder above a folder (ending with a separator), "" at a drive's root.
std::string newdata_parent(std::string folder) {
    while (!folder.empty() && newdata_sep(folder.back())) folder.pop_back();
    // "Z:\DATA\KV\" gives "Z:\DATA\", then "Z:\", and then "" because "Z:" holds no separator.
    // "/data/" gives "" at once.
    const size_t k = folder.find_last_of("\\/");
    if (k == std::string::npos) return {};
    std::string up = folder.substr(0, k + 1);
    // "Z:\" and "/" are roots: nothing above them holds a data set of its own.
    if (up.size() <= 1 || (up.size() == 3 && up[1] == ':')) return up.size() == 3 ? up : std::string();
    return up;
}

// The nearest folder above `folder` that holds a data set, or asked the outermost one
// ("" when none).
std::string newdata_enclosing_dataset(const std::string& folder, bool outermost) {
    std::string found;
    for (std::string up = newdata_parent(folder); !up.empty(); up = newdata_parent(up)) {
        if (DATAFOLDERISEXIST(up)) {
            // The nearest data set ends the search; for the outermost one each hit replaces the
            // one before, so the last and highest stays.
            if (!outermost) return up;
            found = up;
        }
        // A drive's root is still tested itself, then the climb ends.
        if (up.size() <= 3) break;
    }
    return found;
}

}  // namespace

static std::string newdata_inside_text(const std::string& outer) {
    return newdata_text(("This location lies inside another data set ( " + shown_path(outer) +
                         " ) !\r\nChoose a new folder outside that data set, beside the existing ones.")
                            .c_str(),
                        ("Lokasi ini berada di dalam data lain ( " + shown_path(outer) +
                         " ) !\r\nPilih folder baru di luar data tersebut, di samping data yang sudah ada.")
                            .c_str());
}

// Two folders alike, whatever their case and closing separators.
static bool newdata_same_folder(std::string a, std::string b) {
    while (!a.empty() && newdata_sep(a.back())) a.pop_back();
    while (!b.empty() && newdata_sep(b.back())) b.pop_back();
    // Compared after the closing separators are gone, so "D:\Data\" and "d:/DATA" are alike.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which bytes above 127 can be in a plain char.
        const char x = newdata_sep(a[i]) ? '\\' : char(std::toupper(static_cast<unsigned char>(a[i])));
        const char y = newdata_sep(b[i]) ? '\\' : char(std::toupper(static_cast<unsigned char>(b[i])));
        if (x != y) return false;
    }
    return true;
}

// Looks both ways: first at the folders above, at any height, then at the direct subfolders. An
// empty answer means that no conflict was found.
std::string NEWDATANESTEDMESSAGE(const std::string& companyFolder) {
    const std::string company = VORETFULLPATH(companyFolder);
    if (company.empty()) return {};
    const std::string outer = newdata_enclosing_dataset(company, false);
    if (!outer.empty()) return newdata_inside_text(outer);
    // A folder not made yet can hold no data set, so the look inside is skipped.
    if (!DIREXIST(company)) return {};
    for (const DirEntry& e : VODIR(company + "*.*", fattr::DIRECTORY)) {
        // The "." and ".." entries must be left out: they would lead back to the folder itself and
        // to the one above it.
        if (!(e.attributeBits & fattr::DIRECTORY) || e.name == "." || e.name == "..") continue;
        const std::string inner = company + e.name + "\\";
        if (!DATAFOLDERISEXIST(inner)) continue;
        return newdata_text(("This folder holds another data set ( " + shown_path(inner) +
                             " ) !\r\nChoose a new folder of its own for this company.")
                                .c_str(),
                            ("Folder ini berisi data lain ( " + shown_path(inner) +
                             " ) !\r\nPilih folder baru tersendiri untuk perusahaan ini.")
                                .c_str());
    }
    return {};
}

std::string NEWDATAPROPOSEDFOLDER() {
    // The proposal should lie beside the existing data sets, not in one. When the root folder is
    // itself a data set, the search starts one level higher.
    std::string base = DATAROOTGET();
    if (DATAFOLDERISEXIST(base)) base = newdata_parent(base);
    // The outermost data set is asked for because the folder above a nearer one could still lie
    // within another.
    const std::string outer = newdata_enclosing_dataset(base, true);
    if (!outer.empty()) base = newdata_parent(outer);
    // At the top of a path newdata_parent gives "", which would leave a proposal without a folder;
    // the root folder is used then.
    if (base.empty()) base = DATAROOTGET();
    const std::string name = LANGUAGEGET() == 2 ? "NewData" : "DataBaru";
    for (int n = 1; n < 10000; ++n) {
        // The first try carries no number: "NewData", then "NewData2", "NewData3" and so on up to
        // 9999.
        const std::string candidate = base + name + (n > 1 ? std::to_string(n) : std::string()) + "\\";
        // A plain file of the same name blocks the folder too. The file test needs the name
        // without its closing backslash, which is why the last character is cut.
        if (!VOFILE(candidate.substr(0, candidate.size() - 1)) && !DIREXIST(candidate)) return candidate;
    }
    return base + name + "\\";
}

// The order matters: the empty and character tests come before any look at the disk, and a folder
// already taken is told apart from one that merely touches another data set. The values for page
// and focus are the same for each fault found here.
NEWDATAFAULT NEWDATALOCATIONCHECK(const std::string& typed) {
    NEWDATAFAULT f;
    auto fail = [&](int check, std::string message) {
        f.check = check;
        f.page = 2;
        f.focus = "ODCLOKASI";
        f.message = std::move(message);
        return f;
    };
    const std::string location = rt::alltrim(typed);
    if (location.empty())
        return fail(NEWDATAFAULT::LOCATION_EMPTY, newdata_text("You have not choose the location of Data Folder !",
                                                               "Anda belum menentukan lokasi data (Folder/Directory) !"));
    if (!DATAFOLDERNAMEOK(location))
        return fail(NEWDATAFAULT::LOCATION_CHARS, newdata_text("Folder name cannot contain character dot (.) or comma (,) !",
                                                               "Nama folder tidak boleh ada character titik (.) atau koma (,) !"));
    // From here on the company folder is tested, which can differ from the typed text: a typed
    // year or tables folder is led back to the data set it belongs to.
    const std::string company = NEWDATACOMPANYFOLDER(location);
    if (DATAFOLDERISEXIST(company)) {
        // The data set's own folder is taken; its year or tables folder lies inside it.
        if (!newdata_same_folder(VORETFULLPATH(location), company))
            return fail(NEWDATAFAULT::NESTED, newdata_inside_text(company));
        return fail(NEWDATAFAULT::EXISTS,
                    LANGUAGEGET() == 2 ? "System found Data Folder ! ( " + shown_path(company) + " already exist ! )"
                                       : "Sistem menemukan Data Folder ! ( " + shown_path(company) + " sudah ada data ! )");
    }
    const std::string nested = NEWDATANESTEDMESSAGE(company);
    if (!nested.empty()) return fail(NEWDATAFAULT::NESTED, nested);
    return f;
}

NEWDATAFAULT NEWDATACHECK(const NEWDATAVALUES& v) {
    NEWDATAFAULT f;
    auto fail = [&](int check, int page, const char* focus, std::string message) {
        f.check = check;
        f.page = page;
        f.focus = focus;
        f.message = std::move(message);
        return f;
    };
    // The location is checked once, but its faults are reported at two moments: empty or malformed
    // text at once, a folder that is taken or nested after the other pages have passed.
    const NEWDATAFAULT place = NEWDATALOCATIONCHECK(v.location);
    if (place.check == NEWDATAFAULT::LOCATION_EMPTY || place.check == NEWDATAFAULT::LOCATION_CHARS) return place;
    // The length is taken after trimming and counts bytes. CREATEAPPNAME puts "KV-" in front, so a
    // name of 47 is stored with 50.
    if (rt::alltrim(v.appName).size() > NEWDATAAPPNAMEMAX)
        return fail(NEWDATAFAULT::APPNAME, 3, "ODCAPPNAME",
                    newdata_text("Application name may hold at most 47 characters !",
                                 "Nama aplikasi paling banyak 47 karakter !"));
    // The range also keeps the year at four digits, as it becomes the name of the year folder.
    if (v.year < 2000 || v.year > 2999)
        return fail(NEWDATAFAULT::YEAR, 4, "ODCTAHUN",
                    newdata_text("You have not set Year of Account !", "Anda belum menentukan Tahun Pembukuan !"));
    // The two are tested apart: a base currency without any active one is still refused, but the
    // base need not be among the active ones, because NEWDATACURRENCIES adds it by itself.
    bool anyActive = false, anyBase = false;
    for (int i = 0; i < CUR_COUNT; ++i) {
        anyActive = anyActive || v.active[i];
        anyBase = anyBase || v.base[i];
    }
    if (!anyActive)
        return fail(NEWDATAFAULT::CURRENCY, 7, "ODCMUIDR",
                    newdata_text("You have not choose Currency !", "Anda belum memilih Mata Uang !"));
    if (!anyBase)
        return fail(NEWDATAFAULT::BASE, 7, "OCCDASARIDR",
                    newdata_text("You have not choose report based currency !",
                                 "Anda belum menentukan Mata Uang Dasar Pelaporan/Pembukuan !"));
    if (place) return place;
    return f;
}

// Pads with zeros to four and two digits: year 2024 and month 3 give "202403". Longer numbers are
// not cut.
std::string NEWDATANPPSEJAK(int year, int month) {
    std::string y = std::to_string(year), m = std::to_string(month);
    if (y.size() < 4) y.insert(0, 4 - y.size(), '0');
    if (m.size() < 2) m.insert(0, 2 - m.size(), '0');
    return y + m;
}

// The choice counts for periodic books; without them the answer is true whatever was chosen.
bool NEWDATAPERSBULAN(bool periodic, bool sebulan) { return periodic ? sebulan : true; }

std::vector<NEWCURRENCY> NEWDATACURRENCIES(const bool active[CUR_COUNT], const bool base[CUR_COUNT]) {
    std::vector<NEWCURRENCY> rows;
    // The first base flag set wins and later ones are ignored. With none set the list stays empty.
    int b = -1;
    for (int i = 0; i < CUR_COUNT && b < 0; ++i)
        if (base[i]) b = i;
    if (b < 0) return rows;
    auto add = [&](int i) { rows.push_back({NEWDATACURRENCYCODES[i], NEWDATACURRENCYNAMES[i], kMuKali[b][i], 2}); };
    // The base currency comes first, active or not, and the loop below leaves it out so that it is
    // not listed twice. With base USD and IDR, SGD and USD active the rows are USD, IDR, SGD, with
    // false, false and true from the USD line of kMuKali.
    add(b);
    for (int i = 0; i < CUR_COUNT; ++i)
        if (i != b && active[i]) add(i);
    return rows;
}

NEWDATASETOPTIONS NEWDATAOPTIONS(const NEWDATAVALUES& v) {
    NEWDATASETOPTIONS o;
    auto& k = o.kontro;
    k.CNAMA = v.nama;
    // Line breaks at both ends are cut as well; those between the lines of the address stay.
    k.CALAMAT = rt::alltrim(v.alamat);
    while (!k.CALAMAT.empty() && (k.CALAMAT.back() == '\n' || k.CALAMAT.back() == '\r')) k.CALAMAT.pop_back();
    while (!k.CALAMAT.empty() && (k.CALAMAT.front() == '\n' || k.CALAMAT.front() == '\r')) k.CALAMAT.erase(0, 1);
    k.WNEGARA = static_cast<uint16_t>(v.negara);
    k.CTELEPON = v.telepon;
    k.CFAX = v.fax;
    k.CEMAIL = v.email;
    k.CWEBSITE = v.website;
    k.CNPP = v.npp;
    k.CNPPSEJAK = NEWDATANPPSEJAK(v.nppYear, v.nppMonth);
    k.CNPWP = v.npwp;
    // The order of these pointers is the order of v.rates: a field moved here takes the rate of
    // another one without any error.
    double* rates[10] = {&k.FJKK, &k.FJKM, &k.FJPK1, &k.FJPK2, &k.FJHT1, &k.FJHT2, &k.FJP1, &k.FJP2, &k.FBPJS1, &k.FBPJS2};
    for (int i = 0; i < 10; ++i) *rates[i] = v.rates[i];
    k.CTTDNAMA = v.ttdNama;
    k.CTTDNPWP = v.ttdNpwp;
    k.CTTDJABATAN = v.ttdJabatan;
    k.CTTDDAERAH = v.ttdDaerah;
    k.WAKTBULAN = static_cast<uint16_t>(v.month);
    k.WAKTTAHUN = static_cast<uint16_t>(v.year);
    // The same value is passed to DBBUILDINDEXES later, so the stored setting and the indexes
    // agree.
    k.WNOSECARA = 1;
    k.LPERSBULAN = NEWDATAPERSBULAN(v.periodic, v.sebulan);
    o.currencies = NEWDATACURRENCIES(v.active, v.base);
    o.jenisUsaha = static_cast<uint16_t>(v.jenisUsaha);
    o.createPerkiraan = v.createPerkiraan;
    o.periodic = v.periodic;
    return o;
}

// Creates the tables without a dialog and can be given to CREATENEWDBATOMIC as its runner. The
// folder and the definitions must be set before RUN; the tables are added in the order given.
bool NEWDBPLAINRUN(const std::string& tablesFolder, const std::vector<std::shared_ptr<INITDBTABLE>>& definitions) {
    NewDataStepLog log;
    DBNEWRUN run(nullptr, &log);
    run.DIRDB(tablesFolder);
    for (const auto& d : definitions) run.ADDNEWDBTABLE(d);
    return run.RUN();
}

void NEWDATASTEPHOOKSET(std::function<void(const char*)> hook) { newdata_hook() = std::move(hook); }

bool CREATENEWDBATOMIC(const OBJECT* owner, const std::string& companyFolder, const std::string& yearDigits,
                       const NEWDATASETOPTIONS& options, const NEWDBRUNNER& runner) {
    // The path must end in a backslash, since the folder names below are simply appended to it.
    const std::string yearFolder = VORETFULLPATH(companyFolder) + yearDigits + "\\";
    if (!VODIRMAKE(owner, yearFolder, true)) return false;
    namespace fs = std::filesystem;
    const fs::path nativeYear = native_path(yearFolder);
    const std::string nativeTables = native_path(yearFolder + "DU2DB");
    // Refused before anything is removed or created, so files already there are left untouched.
    if (newdata_holds_tables(nativeTables)) {
        BOXERROR(owner, newdata_text("The tables folder already holds files, no new data is made there: ",
                                     "Folder tabel sudah berisi file, data baru tidak dibuat di sana: ") +
                            yearFolder + "DU2DB");
        return false;
    }
    newdata_remove_stale(nativeYear);
    // Seeded once for the process; the number sets apart several runs under the same process
    // number.
    static std::mt19937 rng(std::random_device{}());
    // newdata_remove_stale reads this name back: prefix, host and process number must keep their
    // order and their "-".
    const std::string tempName = std::string(kNewDbTempPrefix) + newdata_host() + "-" + std::to_string(::getpid()) +
                                 "-" + std::to_string(rng() % 1000000);
    // The temporary folder lies in the year folder, next to its final place, so that the rename
    // stays within one file system and needs no copying.
    const fs::path nativeTemp = nativeYear / tempName;
    std::error_code ec;
    bool ok = ownfile::make_folder(nativeTemp.string()) && !ownfile::plain_or_absent(nativeTemp.string());
    std::string detail;
    if (ok) {
        try {
            ok = runner(yearFolder + tempName, NEWDATASETDEFINITIONS(options));
            newdata_step("indexes");
            // The indexes are built while the folder still has its temporary name, and are skipped
            // when the runner failed.
            ok = ok && DBBUILDINDEXES(yearFolder + tempName, options.kontro.WNOSECARA);
        } catch (const FatalError& e) {
            ok = false;
            // The text of the error is kept for the box at the end, where it stands above the
            // general message.
            detail = e.what();
        }
        // Runs after a failure too: no table of this folder may stay open when it is renamed or
        // removed.
        WorkAreas::global().closeAll();
    }
    if (ok) {
        std::vector<std::string> made;
        ok = ownfile::list(nativeTemp.string(), made);
        // The files are synced first, then the folder that lists them, and the rename comes last.
        // In another order a power failure could leave DU2DB in place with contents that never
        // reached the disk. After the first failure the remaining files are skipped.
        for (const std::string& name : made) ok = ok && newdata_sync_path((nativeTemp / name).string(), false);
        ok = ok && newdata_sync_path(nativeTemp.string(), true);
        newdata_step("synced");
    }
    if (ok) {
        // An empty tables folder already there gives way; one with files was refused above.
        if (ownfile::is_folder(nativeTables)) ownfile::remove_folder(nativeTables);
        // The year folder is synced after the rename because the new name is an entry of that
        // folder.
        ok = ownfile::rename(nativeTemp.string(), nativeTables, true) &&
             newdata_sync_path(nativeYear.string(), true);
        newdata_step("renamed");
    }
    if (ok) return true;
    ownfile::remove_tree(nativeTemp.string());
    std::string text = newdata_text("System couldn't create new database file !", "Sistem gagal membuat file database baru !");
    if (!detail.empty()) text = detail + "\r\n" + text;
    BOXERROR(owner, text + "\r\n" + yearFolder + "DU2DB");
    return false;
}

bool CREATEAPPNAME(const OBJECT* owner, const std::string& companyFolder, const std::string& appName) {
    // A name " Toko " is stored as "KV-Toko".
    const std::string stored = "KV-" + rt::alltrim(appName);
    if (WRITEAPPNAME(companyFolder, stored)) return true;
    // The closing separators are cut for the message alone, which adds its own backslash before
    // the file name.
    std::string shown = companyFolder;
    while (!shown.empty() && (shown.back() == '\\' || shown.back() == '/')) shown.pop_back();
    BOXERROR(owner, newdata_text("Failed creating file : ", "Gagal membuat file : ") + shown + "\\Appname.dat !");
    return false;
}

std::string NEWDATAFIRSTLOGINTEXT() {
    const std::string pw = NEWDATADEFAULTPASSWORD();
    return LANGUAGEGET() == 2 ? "As Starting, system provide:\r\nUser: 'Admin' and Password: '" + pw +
                                    "'\r\nto access this data."
                              : "Untuk permulaan, sistem menyediakan:\r\nUser: 'Admin' dengan Password: '" + pw +
                                    "'\r\nuntuk mengakses data ini.";
}

NEWDATAFAULT NEWDATAPROCESS(const OBJECT* owner, const NEWDATAVALUES& v, const NEWDBRUNNER& runner) {
    NEWDATAFAULT f = NEWDATACHECK(v);
    // No box is shown for these faults; the caller gets the page, the field and the text to show.
    if (f) return f;
    const std::string company = NEWDATACOMPANYFOLDER(v.location);
    // CREATENEWDBATOMIC shows its own error box, so the fault returned here carries a page but no
    // message.
    if (!CREATENEWDBATOMIC(owner, company, std::to_string(v.year), NEWDATAOPTIONS(v), runner)) {
        f.check = NEWDATAFAULT::CREATE;
        f.page = 8;
        return f;
    }
    // The tables exist from here on. A marker or application name that cannot be written does not
    // undo them, nor does it change the result.
    CREATEMARKDATAFOLDER(owner, company);
    newdata_step("marker");
    if (!rt::alltrim(v.appName).empty()) {
        CREATEAPPNAME(owner, company, v.appName);
        newdata_step("appname");
    }
    BOXINFO(owner, "User-Password", NEWDATAFIRSTLOGINTEXT());
    // Switched last, so a failed creation leaves the current data folder as it was.
    DIR_CURRENT_SET(company);
    return f;
}
