#include "db/settings/rootobject.h"

#include <cxxabi.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <typeinfo>

#include "db/schema/initdbtable.h"
#include "db/access/seedtable.h"
#include "platform/runtime/fatal.h"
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

bool WRITEAPPNAME(const std::string& companyFolder, const std::string& appName) {
    std::ofstream out(DBNATIVEFILE(companyFolder, APPNAMEFILE), std::ios::binary | std::ios::trunc);
    if (!out) return false;
    std::string line = DBPASSENCRYPT(appName) + APPNAMEENDMARK + appName;
    if (line.size() > 220) line.resize(220);
    out << line << "\r\n";
    return static_cast<bool>(out);
}

bool READAPPNAME() {
    const std::string folder = APPNAMEFOLDER();
    if (!DBFILEEXISTS(folder, APPNAMEFILE)) return false;
    std::ifstream in(DBNATIVEFILE(folder, APPNAMEFILE), std::ios::binary);
    if (!in) {
        BOXERROR(nullptr, "Error opening file " + folder + APPNAMEFILE);
        throw FatalError("Error opening file " + folder + APPNAMEFILE);
    }
    std::string line(220, '\0');
    in.read(line.data(), 220);
    line.resize(static_cast<size_t>(in.gcount()));
    const auto eol = line.find_first_of("\r\n");
    if (eol != std::string::npos) line.resize(eol);
    const auto mark = line.find(APPNAMEENDMARK);
    if (mark != std::string::npos) {
        const std::string name = DBPASSDECRYPT(line.substr(0, mark));
        std::string check = line.substr(mark + std::string(APPNAMEENDMARK).size());
        while (!check.empty() && check.back() == ' ') check.pop_back();
        while (!check.empty() && check.front() == ' ') check.erase(0, 1);
        if (!name.empty() && check == name) APPLICATIONNAMESET(name);
    }
    return true;
}

std::string REPLICATETAB(uint32_t count) { return std::string(count, '\t'); }
