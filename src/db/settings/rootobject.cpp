#include "db/settings/rootobject.h"

#include <cxxabi.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include <fcntl.h>
#include <unistd.h>
#include <memory>
#include <typeinfo>

#include "db/schema/initdbtable.h"
#include "db/access/seedtable.h"
#include "platform/runtime/fatal.h"
#include "platform/runtime/own_file.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/strings.h"
#include "platform/runtime/text_case.h"

std::string NAMESYM(const OBJECT& object) {
    const char* mangled = typeid(object).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = (status == 0 && d) ? d.get() : mangled;
    const auto colon = name.rfind("::");
    if (colon != std::string::npos) name = name.substr(colon + 2);
    return rt::ascii_upper(name);
}

std::vector<std::pair<std::string, std::string>> LVCOLUMNLIST(const std::vector<LVCOLUMNINFO>& columns) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& c : columns) {
        if (!c.caption.empty())
            out.emplace_back(c.caption, c.nameSym);
        else if (c.nameSym == "GENDER")
            out.emplace_back(LANGUAGEGET() == 2 ? "Gender" : "Jenis Kelamin", c.nameSym);
        else if (c.nameSym == LVRECNOSYMBOL)
            out.emplace_back("No. Record", c.nameSym);
    }
    return out;
}

std::string APPNAMEFOLDER() {
    std::string f = DIR_CURRENT_GET();
    if (!f.empty() && f.back() != '\\' && f.back() != '/') f += '\\';
    std::string bare = f.empty() ? f : f.substr(0, f.size() - 1);
    const auto sep = bare.find_last_of("\\/");
    const std::string last = sep == std::string::npos ? bare : bare.substr(sep + 1);
    if (last.size() == 4 && ISALLDIGIT(last) && sep != std::string::npos) f = bare.substr(0, sep + 1);
    return f;
}

namespace {

// The fixed texts of the application-name file: the banner nobody reads and the filler
// whose first eight bytes end the scrambled name.
const char kAppNameBanner[] = "Kavrel Accounting  Company Title";             // 32
const char kAppNameFiller[] = "#~KVEND~#" "..................................................."; // 60
constexpr size_t kAppNameMarkLen = 8;

std::string appname_random(std::mt19937& rng, size_t n) {
    std::uniform_int_distribution<int> d(0, 254);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(d(rng));
    return s;
}

}  // namespace

std::string APPNAMEFILEBYTES(const std::string& storedName) {
    static_assert(sizeof(kAppNameBanner) - 1 == 32 && sizeof(kAppNameFiller) - 1 == 60);
    std::mt19937 rng(std::random_device{}());
    const std::string name = storedName.substr(0, APPNAMESTOREDMAX);
    const std::string filler(kAppNameFiller, 60);
    const std::string mark = filler.substr(0, kAppNameMarkLen);
    // The scrambler's lead character is random: scramble again until the end mark
    // cannot be found inside the scrambled name (nor straddling its end).
    std::string scrambled;
    for (int tries = 0; tries < 1000; ++tries) {
        scrambled = DBPASSENCRYPT(name);
        if (scrambled.size() > 60) break;
        const std::string block = scrambled + filler.substr(0, 60 - scrambled.size());
        if (block.find(mark) == scrambled.size()) break;
    }
    std::string out(kAppNameBanner, 32);
    out += appname_random(rng, 48);
    std::string block = scrambled + filler.substr(0, 60 - std::min<size_t>(60, scrambled.size()));
    block.resize(60, ' ');
    out += block;
    std::string plain = name;
    plain.resize(50, ' ');
    out += plain;
    std::string zeros = DBPASSENCRYPT(std::string(30, '0'));
    zeros.resize(31, '0');
    out += zeros;
    out += appname_random(rng, 120000);
    return out;
}

std::string APPNAMEFROMBYTES(const std::string& bytes) {
    if (bytes.size() < 190) return {};
    const std::string mark(kAppNameFiller, kAppNameMarkLen);
    const std::string block = bytes.substr(80, 60);
    const auto end = block.find(mark);
    if (end == std::string::npos) return {};
    const std::string name = DBPASSDECRYPT(block.substr(0, end));
    std::string plain = bytes.substr(140, 50);
    while (!plain.empty() && plain.back() == ' ') plain.pop_back();
    while (!plain.empty() && plain.front() == ' ') plain.erase(0, 1);
    return !plain.empty() && plain == name ? plain : std::string();
}

bool WRITEAPPNAME(const std::string& companyFolder, const std::string& storedName) {
    const std::string target = DBNATIVEFILE(companyFolder, APPNAMEFILE);
    const std::string temp = target + ".new" + std::to_string(::getpid());
    const std::string bytes = APPNAMEFILEBYTES(storedName);
    ownfile::remove(temp);  // a write of this process that was stopped
    const int fd = ownfile::open(temp, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ownfile::rename(temp, target);
    if (!ok) ownfile::remove(temp);
    return ok;
}

bool READAPPNAME() {
    const std::string folder = APPNAMEFOLDER();
    if (!DBFILEEXISTS(folder, APPNAMEFILE)) return false;
    std::string head;
    if (!ownfile::read_all(DBNATIVEFILE(folder, APPNAMEFILE), head, 1 << 20)) {
        const std::string why = ownfile::refused(errno) ? "\r\n" + OWNFILENOTPLAINTEXT(DBNATIVEFILE(folder, APPNAMEFILE))
                                                        : std::string();
        BOXERROR(nullptr, "Error opening file " + folder + APPNAMEFILE + why);
        throw FatalError("Error opening file " + folder + APPNAMEFILE);
    }
    // By position: the random and scrambled bytes may hold line ends.
    if (head.size() > 220) head.resize(220);
    const std::string name = APPNAMEFROMBYTES(head);
    if (!name.empty()) APPLICATIONNAMESET(name);
    return true;
}

std::string REPLICATETAB(uint32_t count) { return std::string(count, '\t'); }
