/*
 * Reads, writes, copies and formats fields of the current work area by name. Each write first
 * notes the field, and its value unless private, as the error remark, then runs through
 * put_checked, which hands an engine refusal to the program's error handler. ISSCRAMBLEDFIELD
 * decides which values stay out of both texts. Missing fields end in an error unless the caller
 * marked them optional; VOFIELDGETPUT skips those the source lacks. The copy functions always
 * write into the current area, so the target must be selected beforehand.
 */
#include "db/access/fieldaccess.h"

#include <algorithm>
#include <cctype>

#include "db/access/workareas.h"
#include "platform/runtime/date_text.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/runtime_settings.h"
#include "util/callstack.h"
#include "util/errorlog.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/strings.h"
#include "util/system.h"
#include "platform/runtime/text_case.h"

namespace {

// The table's base name ("G_KARYAW") from its file path.
std::string base_name(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string f = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = f.rfind('.');
    if (dot != std::string::npos) f.resize(dot);
    // Upper case because the result is compared with table names written in capitals.
    return rt::ascii_upper(f);
}

WorkArea& need_area(const std::string& what) {
    WorkArea* a = CURRENTAREA();
    // The dereference below relies on SYSTEMERROR not coming back.
    if (!a) SYSTEMERROR("[" + what + "] No table selected !", 2);
    return *a;
}

[[noreturn]] void field_missing_box(const std::string& text) {
    BOXERROR(nullptr, text + CALLSTACK(2));
    VOQUIT();
}

// The remark of a write whose value shows as text.
std::string remark_of(const WorkArea& area, int position, std::string text) {
    // Field positions count from 1, the table's field list from 0.
    const std::string name = area.table().fields()[static_cast<size_t>(position - 1)].name;
    if (ISSCRAMBLEDFIELD(area, position)) return "Field : " + name;
    // Leading blanks are dropped, so right-aligned numbers show without padding; an all-blank text
    // becomes empty.
    size_t b = text.find_first_not_of(' ');
    text = b == std::string::npos ? std::string() : text.substr(b);
    return "Field : " + name + "  Value Put: " + text;
}

// Declared ahead because put_checked uses it before its definition.
bool secret_field(const WorkArea& area, int position);

// A write (or read) that the engine refuses (wrong type, too wide) is a run-time error.
// The engine's text names the value: for a field whose value is kept out of the log
// only the field is named.
template <typename Put>
void put_checked(WorkArea& a, int position, Put&& put, const char* operation = "FIELDPUT") {
    try {
        // Only engine errors are translated; any other exception passes through to the caller.
        put();
    } catch (const DbfError& e) {
        ERROROBJECT err;
        err.SUBSYSTEM = "DBFCDX";
        err.GENCODE = gencode::DATATYPE;
        err.OPERATION = operation;
        err.DESCRIPTION = e.message(true);
        // The engine's message may quote the value, so for a private field it is replaced by one
        // with only the alias, the field name and its size, such as "(10,0)".
        if (secret_field(a, position)) {
            const DbfField& f = a.table().fields()[static_cast<size_t>(position - 1)];
            err.DESCRIPTION = "Alias " + a.alias() + ": the value written to field " + f.name + " (" +
                              std::to_string(f.length) + "," + std::to_string(f.decimals) + ") was refused";
        }
        err.FILENAME = a.table().path();
        MYERRORHANDLER(err);
    }
}

bool secret_field(const WorkArea& area, int position) { return ISSCRAMBLEDFIELD(area, position); }

}  // namespace

std::string FIELDVALUETEXT(const FieldValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* d = std::get_if<double>(&v)) return rt::str(*d);
    if (auto* b = std::get_if<bool>(&v)) return *b ? ".T." : ".F.";
    if (auto* dt = std::get_if<Date>(&v)) return rt::dtoc(*dt);
    return "NIL";
}

bool ISSCRAMBLEDFIELD(const WorkArea& area, int position) {
    // Out-of-range positions answer FALSE before the field list is touched.
    if (position <= 0 || position > area.fieldCount()) return false;
    const DbfField& f = area.table().fields()[static_cast<size_t>(position - 1)];
    const std::string table = base_name(area.table().path());
    // This rule holds in every table and covers all names that begin with PASS. The rules after it
    // depend on the table.
    if (f.name == "PASSWORD" || f.name.find("PASS") == 0) return true;
    if (table == "G_SECURI" && (f.name == "SECURI" || f.name == "PERKIR")) return true;
    // The pay tables keep their amounts scrambled in character fields of 10.
    if ((table == "G_KARYAW" || table == "G_GAJIAN" || table == "G_GAJTHR") && f.type == 'C' && f.length == 10)
        return true;
    // Every amount of a pay or tax table (gross pay, results, rates, tax) is as private
    // as the scrambled ones: only the row identifiers are numbers worth showing.
    static const char* const kPayAndTax[] = {"G_KARYAW", "G_GAJIAN", "G_GAJTHR", "G_KARINF",
                                             "G_POTP04", "G_POTP21", "G_POTP23"};
    const bool payOrTax = std::any_of(std::begin(kPayAndTax), std::end(kPayAndTax),
                                      [&](const char* t) { return table == t; });
    const bool number = f.type == 'N' || f.type == 'F' || f.type == 'B' || f.type == 'Y' || f.type == 'I';
    // "ID" and names ending in "_ID" are identifiers, so "KAR_ID" may be shown but "PAID" may not.
    // The length test comes first because the subtraction would wrap for names shorter than three
    // characters.
    const bool identifier = f.name == "ID" || (f.name.size() > 3 && f.name.compare(f.name.size() - 3, 3, "_ID") == 0);
    if (payOrTax && number && !identifier) return true;
    // Who a person is (identity card, tax and social security numbers, name, address,
    // birth date) is kept out of the log as well: the field is named, its value is not.
    static const char* const kPeople[] = {"G_KARYAW", "G_POTP21", "G_POTP23", "G_POTP04"};
    static const char* const kIdentity[] = {"NOKTP", "NOKPJ", "NPWP", "NAMA", "ALAMAT", "TGL_LAHIR"};
    const bool people = std::any_of(std::begin(kPeople), std::end(kPeople), [&](const char* t) { return table == t; });
    return people &&
           std::any_of(std::begin(kIdentity), std::end(kIdentity), [&](const char* n) { return f.name == n; });
}

std::string VOFIELDREMARK(const WorkArea& area, int position, const FieldValue& value) {
    return remark_of(area, position, FIELDVALUETEXT(value));
}

FieldValue VOFIELDGETEX(const std::string& name, bool mustExist, const FieldValue& deflt) {
    WorkArea& a = need_area("VOFieldGetEx");
    int pos = a.fieldPos(name);
    if (pos <= 0) {
        // The default stands in only for a missing field. A field that exists but is blank gives
        // its own value.
        if (!mustExist) return deflt;
        SYSTEMERROR("FieldName \"" + name + "\" not found <VOFieldGetEx> !", 2);
    }
    return a.fieldGet(pos);
}

FieldValue VOFIELDGET(const std::string& name) { return VOFIELDGETEX(name, true); }

FieldValue VOFIELDPUTEX(const std::string& name, const FieldValue& value, bool mustExist) {
    WorkArea& a = need_area("VOFieldPut");
    int pos = a.fieldPos(name);
    if (pos <= 0) {
        // NIL tells the caller that the optional field was missing and nothing was written.
        if (!mustExist) return {};
        field_missing_box("[Alias : " + a.alias() + "] -> FieldName \"" + name + "\" not found <VOFieldPut> !");
    }
    // Set before the write, so that an error raised by it finds the field already named.
    ERRORREMARKSET(VOFIELDREMARK(a, pos, value));
    put_checked(a, pos, [&] { a.fieldPut(pos, value); });
    // Gives back the argument, not a fresh read, so rounding to the field's decimals does not show
    // in it.
    return value;
}

FieldValue VOFIELDPUT(const std::string& name, const FieldValue& value) { return VOFIELDPUTEX(name, value, true); }

rt::Decimal VOFIELDGETDEC(const std::string& name) {
    WorkArea& a = need_area("VOFieldGetDec");
    int pos = a.fieldPos(name);
    if (pos <= 0) SYSTEMERROR("FieldName \"" + name + "\" not found <VOFieldGetDec> !", 2);
    rt::Decimal d;
    // The same wrapper serves this read; the operation name is passed so that the error report
    // does not say FIELDPUT.
    put_checked(a, pos, [&] { d = a.getDecimal(pos); }, "FIELDGET");
    return d;
}

rt::Decimal VOFIELDPUTDEC(const std::string& name, const rt::Decimal& value) {
    WorkArea& a = need_area("VOFieldPut");
    int pos = a.fieldPos(name);
    if (pos <= 0)
        field_missing_box("[Alias : " + a.alias() + "] -> FieldName \"" + name + "\" not found <VOFieldPut> !");
    // The runtime's decimal settings shape only the remark; the exact value is what goes to
    // putDecimal.
    ERRORREMARKSET(remark_of(a, pos, value.text(rt::decimals(), rt::decimal_sep())));
    put_checked(a, pos, [&] { a.putDecimal(pos, value); });
    return value;
}

namespace {
// The reference points into the area's field list and is good only while that table stays open.
const DbfField& field_or_quit(const std::string& name) {
    WorkArea& a = need_area("VOFieldLen");
    int pos = a.fieldPos(name);
    if (pos <= 0)
        field_missing_box("[Alias : " + a.alias() + "] -> FieldName \"" + name + "\" not found <VOFieldLen> !");
    return a.field(pos);
}
}  // namespace

uint16_t VOFIELDLEN(const std::string& name) { return static_cast<uint16_t>(field_or_quit(name).length); }
uint16_t VOFIELDDECLEN(const std::string& name) { return static_cast<uint16_t>(field_or_quit(name).decimals); }

std::string VOFIELDPICTUREEX(int position) {
    WorkArea* a = CURRENTAREA();
    if (!a || position <= 0 || position > a->fieldCount()) return {};
    const DbfField& f = a->field(position);
    if (f.type != 'N') return {};
    // The field length includes the decimal point. A length of 12 with 2 decimals leaves 12 - 2 -
    // 1 = 9 whole digits and gives "999,999,999.99".
    int whole = f.length - f.decimals - (f.decimals > 0 ? 1 : 0);
    // A negative count would turn into a huge size in the cast below.
    if (whole < 0) whole = 0;
    std::string nines(static_cast<size_t>(whole), '9');
    std::string grouped;
    for (size_t i = 0; i < nines.size(); ++i) {
        // Groups are counted from the right: with 7 digits the commas come before index 1 and
        // index 4, giving "9,999,999".
        if (i > 0 && (nines.size() - i) % 3 == 0) grouped += ',';
        grouped += '9';
    }
    if (f.decimals > 0) grouped += "." + std::string(static_cast<size_t>(f.decimals), '9');
    return grouped;
}

std::string VOFIELDPICTURE(const std::string& name) {
    WorkArea& a = need_area("VOFieldPicture");
    int pos = a.fieldPos(name);
    if (pos <= 0)
        field_missing_box("[VOFieldPicture] Missing Field: \"" + name + "\", Alias: \"" + a.alias() + "\"");
    return VOFIELDPICTUREEX(pos);
}

std::string VOFIELDPADL(const std::string& name, char fill) {
    // Asked first, so a missing field ends the program here, before any value is read.
    const int width = VOFIELDLEN(name);
    FieldValue v = VOFIELDGET(name);
    std::string text;
    if (auto* d = std::get_if<double>(&v)) {
        // the number with the field's own decimals, blanks removed
        text = rt::str(*d, width, VOFIELDDECLEN(name));
        size_t b = text.find_first_not_of(' ');
        text = b == std::string::npos ? std::string() : text.substr(b);
    } else if (auto* s = std::get_if<std::string>(&v)) {
        // Text is taken with its blanks, and they count toward the width.
        text = *s;
    } else {
        text = FIELDVALUETEXT(v);
    }
    // Too long a text loses its right end. A shorter one is filled on the left: 42 in a field of
    // width 5 without decimals and fill '0' becomes "00042".
    if (static_cast<int>(text.size()) >= width) return text.substr(0, static_cast<size_t>(width));
    return std::string(static_cast<size_t>(width) - text.size(), fill) + text;
}

// Walks the fields of the current area and copies those the source also has by name. Names in
// exceptNames must be in upper case, since they are compared exactly with the upper-cased field
// name.
bool VOFIELDGETPUT(const std::string& sourceAlias, const std::vector<std::string>& exceptNames) {
    WorkArea& dst = need_area("VOFieldGetPut");
    WorkArea* src = WorkAreas::global().find(sourceAlias);
    if (!src) SYSTEMERROR("[VOFieldGetPut] Alias \"" + sourceAlias + "\" is not open !", 2);
    for (int pos = 1; pos <= dst.fieldCount(); ++pos) {
        const std::string name = rt::ascii_upper(dst.field(pos).name);
        if (std::find(exceptNames.begin(), exceptNames.end(), name) != exceptNames.end()) continue;
        int spos = src->fieldPos(name);
        if (spos <= 0) continue;
        MAININFOSHOW("VOFieldGetPut: " + name);
        // Read from the source's current record, so both areas must already stand on the right
        // rows.
        FieldValue v = src->fieldGet(spos);
        ERRORREMARKSET(VOFIELDREMARK(dst, pos, v));
        put_checked(dst, pos, [&] { dst.fieldPut(pos, v); });
    }
    MAININFOCLEAR();
    return true;
}

bool VOFIELDGETPUTEX2(const std::string& sourceAlias, const std::vector<std::vector<std::string>>& list,
                      int index) {
    WorkArea& dst = need_area("VOFieldGetPutEx");
    WorkArea* src = WorkAreas::global().find(sourceAlias);
    if (!src) SYSTEMERROR("[VOFieldGetPutEx] Alias \"" + sourceAlias + "\" is not open !", 2);
    for (const auto& entry : list) {
        std::string srcName, dstName;
        // A positive index picks one column, counted from 1, as the name on both sides; otherwise
        // the first two columns are source and target. For the entry {"KODE", "NAMA"}, index 2
        // copies NAMA to NAMA and index 0 copies KODE to NAMA. Entries too short for the choice
        // are skipped.
        if (index > 0) {
            if (entry.size() < static_cast<size_t>(index)) continue;
            srcName = dstName = entry[static_cast<size_t>(index - 1)];
        } else {
            if (entry.size() < 2) continue;
            srcName = entry[0];
            dstName = entry[1];
        }
        int spos = src->fieldPos(srcName);
        int dpos = dst.fieldPos(dstName);
        // A name listed here must exist on both sides, unlike in VOFIELDGETPUT. Entries earlier in
        // the list have already been written when this error comes.
        if (spos <= 0 || dpos <= 0)
            SYSTEMERROR("[VOFieldGetPutEx] " + dst.alias() + "->" + dstName + " := " + src->alias() + "->" + srcName +
                            " : field not found !",
                        2);
        FieldValue v = src->fieldGet(spos);
        ERRORREMARKSET(VOFIELDREMARK(dst, dpos, v));
        put_checked(dst, dpos, [&] { dst.fieldPut(dpos, v); });
    }
    return true;
}

bool VOFIELDGETPUTEX(const std::string& sourceAlias, const std::vector<std::vector<std::string>>& list) {
    // Uses the first column for both sides; further names in an entry are ignored.
    return VOFIELDGETPUTEX2(sourceAlias, list, 1);
}
