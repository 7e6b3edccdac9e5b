#include "db/schema/initdbtable.h"

#include <cctype>
#include <mutex>

#include "platform/runtime/fatal.h"
#include "platform/runtime/text_case.h"

namespace {

struct Scrambler {
    std::mutex m;
    PASSFUNC encrypt;
    PASSFUNC decrypt;
};

Scrambler& scrambler() {
    static Scrambler s;
    return s;
}

}  // namespace

void PASSSCRAMBLERSET(PASSFUNC encrypt, PASSFUNC decrypt) {
    std::lock_guard<std::mutex> lock(scrambler().m);
    scrambler().encrypt = std::move(encrypt);
    scrambler().decrypt = std::move(decrypt);
}

bool PASSSCRAMBLERISSET() {
    std::lock_guard<std::mutex> lock(scrambler().m);
    return scrambler().encrypt && scrambler().decrypt;
}

std::string DBPASSENCRYPT(const std::string& plain) {
    PASSFUNC f;
    {
        std::lock_guard<std::mutex> lock(scrambler().m);
        f = scrambler().encrypt;
    }
    if (!f) throw FatalError("[PassEncrypt] The password scrambler is not installed !");
    return f(plain);
}

std::string DBPASSDECRYPT(const std::string& scrambled) {
    PASSFUNC f;
    {
        std::lock_guard<std::mutex> lock(scrambler().m);
        f = scrambler().decrypt;
    }
    if (!f) throw FatalError("[PassDecrypt] The password scrambler is not installed !");
    return f(scrambled);
}

double DBVAL(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool neg = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        neg = text[i] == '-';
        ++i;
    }
    double whole = 0;
    bool any = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        whole = whole * 10 + (text[i] - '0');
        ++i;
        any = true;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            whole += (text[i] - '0') * scale;
            scale /= 10;
            ++i;
            any = true;
        }
    }
    if (!any) return 0;
    return neg ? -whole : whole;
}

INITDBTABLE::INITDBTABLE() = default;

const std::vector<FIELDFILLWITH>& INITDBTABLE::FIELDSFILLWITH() const {
    if (!pendingScrambles_.empty()) {
        for (const auto& [index, plain] : pendingScrambles_) fillWith_[index].value = DBPASSENCRYPT(plain);
        pendingScrambles_.clear();
    }
    return fillWith_;
}

bool INITDBTABLE::ADDFIELDCHANGENAME(const std::string& source, const std::string& target, bool must) {
    if (!source.empty() && !target.empty()) changeName_.push_back({source, target, must});
    return true;
}

bool INITDBTABLE::ADDFIELDFILLWITH(const std::string& field, const DBVALUE& value) {
    if (!field.empty() && !DBVALUEEMPTY(value)) fillWith_.push_back({field, value, {}});
    return true;
}

bool INITDBTABLE::ADDFIELDFILLWITH(const std::string& field, const SYMBOL& method) {
    if (!field.empty() && !method.name.empty()) fillWith_.push_back({field, {}, method.name});
    return true;
}

bool INITDBTABLE::ADDFIELDFILLFORCE(const std::string& field, const SYMBOL& method) {
    if (!field.empty() && !method.name.empty()) fillForce_.push_back({field, {}, method.name});
    return true;
}

void INITDBTABLE::ADDFIELDFILLWITHSCRAMBLED(const std::string& field, const std::string& plain) {
    if (field.empty()) return;
    // The scrambled form always carries its key character, so it is never empty.
    pendingScrambles_.push_back({fillWith_.size(), plain});
    fillWith_.push_back({field, std::string(), {}});
}

const FIELDDESC* INITDBTABLE::FINDFIELD(const std::string& field) const {
    const std::string want = rt::ascii_upper(field);
    for (const auto& f : tableStruct_)
        if (rt::ascii_upper(f.name) == want) return &f;
    return nullptr;
}

TABLESTRUCTARRAY INITDBTABLE::GETFILESTRUCT(const std::vector<std::string>& fields,
                                            const std::vector<std::string>& names) const {
    TABLESTRUCTARRAY result;
    const bool useNames = names.size() == fields.size();
    for (size_t i = 0; i < fields.size(); ++i) {
        const FIELDDESC* f = FINDFIELD(fields[i]);
        if (!f) continue;
        FIELDDESC row = *f;
        if (useNames) {
            const std::string n = rt::alltrim(names[i]);
            if (!n.empty()) {
                if (n.size() > 10)
                    throw FatalError("[InitDBTable:GetFileStruct] Fieldname invalid, length more than 10 characters (" +
                                     n + ") !\r\n" + fileName_);
                row.name = n;
            }
        }
        result.push_back(std::move(row));
    }
    return result;
}

int INITDBTABLE::GETFIELDLEN(const std::string& field) const {
    const FIELDDESC* f = FINDFIELD(field);
    if (!f) throw FatalError("Invalid field request: " + field);
    return f->len;
}

bool INITDBTABLE::HASFILLMETHOD(const std::string&) const { return false; }

DBVALUE INITDBTABLE::SENDFILLMETHOD(const std::string& symbol, const DBROWSOURCE&) const {
    throw FatalError("[" + fileName_ + "] No fill method " + symbol + " !");
}

uint16_t INITDBGETFIELDLEN(const INITDBTABLE& table, const std::string& field) {
    return static_cast<uint16_t>(table.GETFIELDLEN(field));
}

TABLESTRUCTARRAY INITDBGETFILESTRUCT(const INITDBTABLE& table, const std::vector<std::string>& fields,
                                     const std::vector<std::string>& names) {
    return table.GETFILESTRUCT(fields, names);
}

SimpleExprSchema INITDBEXPRSCHEMA(const INITDBTABLE& table) {
    std::vector<ExprField> fields;
    for (const auto& f : table.TABLESTRUCT()) {
        ExprField e;
        e.name = rt::ascii_upper(f.name);
        e.type = f.type.size() == 1 ? f.type[0] : '?';
        e.length = f.len;
        e.decimals = f.dec;
        fields.push_back(std::move(e));
    }
    return SimpleExprSchema(std::move(fields), true, rt::ascii_upper(table.TABLEALIAS()));
}

std::vector<FieldSpec> INITDBFIELDSPECS(const TABLESTRUCTARRAY& structure) {
    std::vector<FieldSpec> orderDefs;
    for (const auto& f : structure) {
        FieldSpec s;
        s.name = f.name;
        s.type = f.type.size() == 1 ? f.type[0] : '?';
        s.length = f.len;
        s.decimals = f.dec;
        orderDefs.push_back(std::move(s));
    }
    return orderDefs;
}
