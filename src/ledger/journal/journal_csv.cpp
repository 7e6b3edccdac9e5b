/*
 * Turns the bytes of a semicolon-separated text into journals ready for import, or into a list of
 * refused lines. JOURNALCSVLOAD gets the file into table text, then JOURNALCSVREAD cuts it into
 * lines, splits and checks each, and groups the accepted ones by journal number. A failing line
 * does not stop the reading, so one pass reports them all. The journals built from the other lines
 * are still in the result, which is why a caller has to look at errors and cancelled before using
 * them.
 */
#include "ledger/journal/journal_csv.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <filesystem>

#include "platform/runtime/cp1252.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"

namespace {

std::string jcsv_pick(const char* ind, const char* eng) { return kv::english() ? eng : ind; }

bool jcsv_blank(char c) { return c == ' ' || c == '\t'; }

std::string jcsv_trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && jcsv_blank(s[a])) ++a;
    while (b > a && jcsv_blank(s[b - 1])) --b;
    return std::string(s.substr(a, b - a));
}

// The date of "YYYYMMDD" (empty for anything else).
Date jcsv_date(const std::string& s) {
    // The digit check comes before std::stoi, which would throw on letters. "20230229" passes it
    // but is no calendar date, so it too ends as the empty date that JOURNALCSVREAD refuses.
    if (s.size() != 8) return Date();
    for (char c : s)
        if (c < '0' || c > '9') return Date();
    const int y = std::stoi(s.substr(0, 4)), m = std::stoi(s.substr(4, 2)), d = std::stoi(s.substr(6, 2));
    if (!Date::valid(y, m, d)) return Date();
    return Date::fromYmd(y, m, d);
}

// Related reasons share one tag; a reason without a tag gives an empty string, and the message
// then rests on the reason text alone.
const char* jcsv_tag(IMPORTREASON r) {
    switch (r) {
    case IMPORTREASON::CURRENCY:
    case IMPORTREASON::ACCOUNTCURRENCY: return "(CUR) ";
    case IMPORTREASON::ACCOUNT:
    case IMPORTREASON::HEADERACCOUNT:
    case IMPORTREASON::ACCOUNTREFUSED: return "(ACC) ";
    case IMPORTREASON::DATE: return "(DATE) ";
    case IMPORTREASON::SUBLEDGER:
    case IMPORTREASON::SUBLEDGERMISSING: return "(SUBLED) ";
    case IMPORTREASON::CENTRE: return "(PCOCTR) ";
    case IMPORTREASON::DIVISION: return "(DIV) ";
    case IMPORTREASON::NUMBER: return "(NO) ";
    case IMPORTREASON::NOTE:
    case IMPORTREASON::LINENOTE: return "(NOTE) ";
    case IMPORTREASON::NEGATIVE:
    case IMPORTREASON::ZEROLINE: return "(VALUE) ";
    default: return "";
    }
}

}  // namespace

std::vector<std::string> JOURNALCSVSPLIT(std::string_view line) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t semi = line.find(';', start);
        if (semi == std::string_view::npos) {
            // "a;b;" gives two fields and "a;b;;" three, the last one empty. An empty line gives
            // none.
            if (start < line.size()) out.push_back(jcsv_trim(line.substr(start)));
            break;
        }
        out.push_back(jcsv_trim(line.substr(start, semi - start)));
        start = semi + 1;
    }
    return out;
}

std::string JOURNALCSVTEXT(std::string_view raw) {
    if (raw.size() >= 3 && static_cast<unsigned char>(raw[0]) == 0xEF && static_cast<unsigned char>(raw[1]) == 0xBB &&
        static_cast<unsigned char>(raw[2]) == 0xBF)
        return cp1252::from_utf8(raw.substr(3));
    return std::string(raw);
}

// Reading stops at the first character that does not fit, without an error: "12.5x" gives 12.5 and
// "1,234" gives 1. Text without a number gives 0, so callers cannot tell it from a written zero.
rt::Decimal JOURNALCSVVAL(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && jcsv_blank(text[i])) ++i;
    size_t end = i;
    if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
    const size_t digitsFrom = end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    // Where the whole-number digits stop. It tells a lone "." (no digits on either side, so 0)
    // from ".5", and gives the digit count for the limit, in which leading zeros count too.
    size_t intEnd = end;
    if (end < text.size() && text[end] == '.') {
        ++end;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    }
    if (end == digitsFrom || (intEnd == digitsFrom && end == intEnd + 1)) return rt::Decimal();
    // At most 15 integer digits: a longer number is out of any amount field's range.
    if (intEnd - digitsFrom > 15) return rt::Decimal();
    std::string num(text.substr(i, end - i));
    if (!num.empty() && num[0] == '+') num.erase(0, 1);
    try {
        return rt::Decimal::parse(num).value_or(rt::Decimal());
    } catch (const std::exception&) {
        return rt::Decimal();
    }
}

JOURNALCSVRESULT JOURNALCSVREAD(std::string_view text, const IMPORTMASTERS& m, const IMPORTCONTEXT& ctx, bool lineNotes,
                                const std::function<bool(int)>& progress) {
    JOURNALCSVRESULT res;
    std::map<std::string, size_t> byNumber;
    const std::string linePrefix = jcsv_pick("Baris ", "Line ");
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(pos, nl - pos);
        // Without a final newline nl is the text's size, so pos passes the end and the loop stops.
        // A newline at the very end starts no further line.
        pos = nl + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Blank and refused lines are counted too, so the number matches the line a user sees in
        // an editor.
        const int number = ++res.lines;
        if (progress && !progress(number)) {
            res.cancelled = true;
            return res;
        }
        auto fail = [&](const char* tag, const std::string& why) {
            res.errors += linePrefix + std::to_string(number) + (why.empty() ? "" : " (" + why + ")") +
                          ": Invalid Record " + tag + ": " + std::string(line.substr(0, JOURNALCSVMAXLINE)) + "\r\n";
        };
        if (line.size() > JOURNALCSVMAXLINE) {
            fail("", jcsv_pick("lebih dari 5000 karakter", "more than 5000 characters"));
            continue;
        }
        const std::vector<std::string> f = JOURNALCSVSPLIT(line);
        // A blank line has no fields and is refused here as well. The check also makes f[0] to
        // f[9] safe to index below.
        if (f.size() < 10) {
            fail("", {});
            continue;
        }
        IMPORTLINE l;
        l.sourceLine = number;
        l.perkirKd = f[4];
        l.subledKd = f[5];
        l.mauangKd = f[6];
        // Only a value above 0 means credit; "0", an empty field, a negative number or plain text
        // all make the line a debit.
        l.debet = !(JOURNALCSVVAL(f[7]) > rt::Decimal());
        l.nilai = JOURNALCSVVAL(f[8]);
        l.nilai3 = JOURNALCSVVAL(f[9]);
        if (f.size() >= 11) l.pcoctrKd = f[10];
        if (f.size() >= 12 && lineNotes) l.catatan = f[11];
        // Currency, then account, then the date, then the rest.
        IMPORTREASON r = IMPORTLINECHECK(l, m, ctx);
        const Date date = jcsv_date(f[2]);
        // The first reason found is kept, as each later check runs only while r is still NONE.
        // Both month bounds are themselves allowed dates.
        if (r == IMPORTREASON::NONE && (date.empty() || date < ctx.monthFirst || date > ctx.monthLast))
            r = IMPORTREASON::DATE;
        if (r == IMPORTREASON::NONE && l.nilai.is_zero()) r = IMPORTREASON::ZEROLINE;
        const double divisi = JOURNALCSVVAL(f[0]).to_double();
        if (r == IMPORTREASON::NONE && !m.divisions.count(std::llround(divisi))) r = IMPORTREASON::DIVISION;
        if (r == IMPORTREASON::NONE && (f[1].empty() || static_cast<int>(f[1].size()) > m.noWidth))
            r = IMPORTREASON::NUMBER;
        if (r == IMPORTREASON::NONE && (f[3].empty() || static_cast<int>(f[3].size()) > m.noteWidth))
            r = IMPORTREASON::NOTE;
        if (r != IMPORTREASON::NONE) {
            // These three reasons are reported by their tag alone; the others carry their text in
            // brackets after the line number.
            fail(jcsv_tag(r), r == IMPORTREASON::CURRENCY || r == IMPORTREASON::ACCOUNT || r == IMPORTREASON::DATE
                                  ? std::string()
                                  : IMPORTREASONTEXT(r));
            continue;
        }
        // "jv01" and "JV01" fall together, and the lines of a journal need not follow one another.
        // The journal keeps the number as its first accepted line spells it; the division, date
        // and note of later lines are checked but not stored.
        const std::string key = rt::upper(f[1]);
        auto it = byNumber.find(key);
        if (it == byNumber.end()) {
            IMPORTJOURNAL j;
            j.record = static_cast<uint32_t>(res.journals.size() + 1);
            j.divisi = divisi;
            j.no = f[1];
            j.tanggal = date;
            j.catatan = f[3];
            res.journals.push_back(std::move(j));
            // The map holds positions, not pointers, because a later push_back may move the
            // journals in memory.
            it = byNumber.emplace(key, res.journals.size() - 1).first;
        }
        res.journals[it->second].lines.push_back(std::move(l));
    }
    return res;
}

bool JOURNALCSVLOAD(const std::string& nativePath, std::string& text, std::string& message) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(nativePath, ec);
    std::ifstream in(nativePath, std::ios::binary);
    if (ec || !in) {
        message = jcsv_pick("Gagal membuka file: ", "Failed opening file: ") + nativePath + " !";
        return false;
    }
    // Checked before any content is read, so an oversized file never takes up memory. The caller's
    // text is assigned only on success.
    if (size > JOURNALCSVMAXBYTES) {
        message = jcsv_pick("File terlalu besar untuk diimport: ", "The file is too large to import: ") + nativePath +
                  " !";
        return false;
    }
    std::ostringstream raw;
    raw << in.rdbuf();
    if (!in && !in.eof()) {
        message = jcsv_pick("Gagal membaca file: ", "Failed reading file: ") + nativePath + " !";
        return false;
    }
    text = JOURNALCSVTEXT(raw.str());
    return true;
}
