/*
 * Builds the multipart request for the tax rates of one date, reads the rates and decree texts out
 * of the HTML reply and words the outcome for the user. The caller sends the request itself,
 * parses a good reply and then asks KURSPAJAKPROBLEM whether the page may be shown. Parsing keeps
 * no state between calls; the address and the time limits are read from the settings at each call.
 */
#include "ledger/currency/taxrate_form.h"

#include "platform/http/chttp.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/kvreg.h"

namespace {

constexpr const char* kCrLf = "\r\n";

// `what` must not be empty, or the loop would find it at the same place without end.
void tr_remove_all(std::string& s, const std::string& what) {
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p)) s.erase(p, what.size());
}

bool tr_contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

}  // namespace

std::string KURSPAJAKDATETEXT(const Date& d) {
    if (d.empty()) return "    -  -  ";
    const std::string s = d.dtos();
    return s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2);
}

std::string KURSPAJAKHEADERS() {
    return std::string("Content-Type: multipart/form-data; boundary=") + KURSPAJAKBOUNDARY + kCrLf + "Accept: */*" +
           kCrLf + kCrLf;
}

// The boundary must be the one named in KURSPAJAKHEADERS: each part opens with "--" and the
// boundary, and the last delimiter adds a closing "--". The empty line ends a part's headers;
// without it the value would be read as a header.
std::string KURSPAJAKBODY(const std::string& dateText) {
    const std::string b = KURSPAJAKBOUNDARY;
    std::string body;
    auto line = [&](const std::string& l) { body += l + kCrLf; };
    line("--" + b);
    line("Content-Disposition: form-data; name=\"content\"");
    line("");
    line("browseKurs");
    line("--" + b);
    line("Content-Disposition: form-data; name=\"txtTglKurs\"");
    line("");
    line(dateText);
    line("--" + b + "--");
    return body;
}

// "15.873,25" becomes "15873,25" and then "15873.25". The points must go before the commas are
// turned, or the decimal point would be removed with them. On FALSE `value` keeps what it held.
bool KURSPAJAKNUMBER(const std::string& cell, rt::Decimal& value) {
    std::string t = cell;
    tr_remove_all(t, ".");
    for (char& ch : t)
        if (ch == ',') ch = '.';
    t = rt::alltrim(t);
    // Read up to where the number ends: an optional sign, digits, one point, digits.
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    const size_t digitsFrom = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    const size_t intDigits = i - digitsFrom;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    }
    std::string num = t.substr(0, i);
    // Text that does not begin with a number, such as "-" or "n/a", gives 0 and TRUE.
    if (num.empty() || num == "-" || num == "+" || num == ".") {
        value = rt::Decimal();
        return true;
    }
    if (num.back() == '.') num.pop_back();
    // N 19.4 holds 14 integer digits (less one for a sign).
    size_t lead = digitsFrom;
    while (lead < digitsFrom + intDigits && lead + 1 < digitsFrom + intDigits && t[lead] == '0') ++lead;
    // Leading zeros do not count, but a last digit is kept: "0015873" has 5 significant digits,
    // "000" has 1.
    const size_t significant = digitsFrom + intDigits - lead;
    if (significant > (t[0] == '-' ? 13u : 14u)) return false;
    try {
        const auto parsed = rt::Decimal::parse(num);
        value = parsed ? *parsed : rt::Decimal();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// `group` is the slot (1 to 3) for the next rate and runs on across table rows, so three "<tr"
// rows with one currency each fill one grid row; past 3 a new one starts. `cellCount` and
// `labelKind` start afresh in each table row.
KURSPAJAKPAGE KURSPAJAKPARSE(const std::string& reply) {
    KURSPAJAKPAGE page;
    int group = 0;
    std::string text = reply;
    while (!text.empty()) {
        const size_t tr = text.find("<tr");
        if (tr == std::string::npos) break;
        text = tr + 4 <= text.size() ? text.substr(tr + 4) : std::string();
        std::string row;
        const size_t end = text.find("</tr");
        if (end == std::string::npos) {
            row = text;  // no closing tag: the rest is the last row
            text.clear();
        } else {
            row = text.substr(0, end);
        }
        int cellCount = 0;
        int labelKind = 0;
        while (!row.empty()) {
            const size_t td = row.find("<td");
            if (td == std::string::npos) break;
            row = row.substr(td + 3);
            if (const size_t gt = row.find('>'); gt != std::string::npos) row = row.substr(gt + 1);
            std::string cell;
            const size_t close = row.find("</td");
            if (close == std::string::npos) {
                cell = row;  // no closing tag: the rest is the last cell
                row.clear();
            } else {
                cell = row.substr(0, close);
            }
            // The entity goes before the trim and the digit test, otherwise a padded rate would
            // not be seen to begin with a digit.
            tr_remove_all(cell, "&nbsp;");
            cell = rt::alltrim(cell);
            // After a label in the same table row, a cell beginning with a digit is the label's
            // text, such as a decree date, and no rate.
            const bool rateCell = labelKind == 0 && !cell.empty() && cell[0] >= '0' && cell[0] <= '9';
            if (rateCell) {
                ++cellCount;
                if (group == 0 || group > 3) {
                    page.rows.push_back({});
                    group = 1;
                }
                KURSPAJAKRATE& r = page.rows.back()[static_cast<size_t>(group - 1)];
                if (cellCount == 1) {
                    r.valuta = cell;
                } else if (cellCount == 2) {
                    rt::Decimal v;
                    if (!KURSPAJAKNUMBER(cell, v)) page.malformed = true;
                    r.value = v;
                }
                // The slot moves on after the rate, so that the name in the first cell and the
                // rate in the second share one slot.
                if (cellCount >= 2) ++group;
            } else {
                // The cell is stored under the label met before it, and then tested for being a
                // label itself. Later cells overwrite earlier ones: after "No Skep", the cells ":"
                // and "12/2024" leave "12/2024".
                if (labelKind == 1) page.noSkep = cell;
                else if (labelKind == 2) page.tglSkep = cell;
                else if (labelKind == 3) page.periode = cell;
                if (tr_contains(cell, "No ")) labelKind = 1;
                else if (tr_contains(cell, "Tgl ")) labelKind = 2;
                else if (tr_contains(cell, "Periode")) labelKind = 3;
            }
        }
    }
    return page;
}

// ---------------------------------------------------------------- source

namespace {
std::string tr_say(const char* id, const char* en) { return kv::english() ? en : id; }
constexpr const char* kTrSettings = "Setting";
}  // namespace

// Trimmed on reading, so a setting of blanks counts as not set up.
std::string KURSPAJAKSOURCE() { return rt::alltrim(KVREGGETSTRINGEX(kTrSettings, "KursPajakServer", "")); }

void KURSPAJAKSOURCE(const std::string& address) { KVREGWRITESTRING(kTrSettings, "KursPajakServer", address); }

long KURSPAJAKCONNECTTIMEOUTMS() {
    const uint32_t s = KVREGGETDWORDEX(kTrSettings, "HttpConnectTimeout", 10);
    // 0 and values over 600 fall back to the default and are not clamped: 600 gives 600000 ms, 601
    // gives 10000.
    return static_cast<long>(s == 0 || s > 600 ? 10 : s) * 1000;
}

long KURSPAJAKTIMEOUTMS() {
    const uint32_t s = KVREGGETDWORDEX(kTrSettings, "HttpTimeout", 30);
    return static_cast<long>(s == 0 || s > 3600 ? 30 : s) * 1000;
}

std::string KURSPAJAKNOSOURCETEXT() {
    return tr_say("Sumber kurs pajak belum diatur !\r\nIsi alamat server (https://...) pada pengaturan "
                  "\"KursPajakServer\".",
                  "The tax rate source is not set up !\r\nEnter the server's address (https://...) in the setting "
                  "\"KursPajakServer\".");
}

// The transfer is judged first, then the status, then the page. A cancel returns "" just as
// success does, so a caller must look at `cancelled` before it uses the page.
std::string KURSPAJAKPROBLEM(const HTTPFORMRESULT& reply, const KURSPAJAKPAGE& page, bool* cancelled) {
    if (cancelled) *cancelled = reply.fail == HTTPFAIL::CANCELLED;
    switch (reply.fail) {
        case HTTPFAIL::NONE: break;
        case HTTPFAIL::CANCELLED: return {};
        case HTTPFAIL::INSECURE:
            return tr_say("Alamat sumber kurs pajak harus memakai HTTPS !",
                          "The tax rate source address must use HTTPS !");
        case HTTPFAIL::CONNECT:
            return tr_say("Server kurs pajak tidak bisa dihubungi !\r\nPeriksa koneksi internet anda.",
                          "The tax rate server could not be reached !\r\nCheck your internet connection.");
        case HTTPFAIL::TIMEOUT:
            return tr_say("Server kurs pajak tidak menjawab tepat waktu !",
                          "The tax rate server did not answer in time !");
        case HTTPFAIL::TLS:
            return tr_say("Koneksi aman ke server kurs pajak gagal (sertifikat atau nama server tidak sah) !",
                          "The secure connection to the tax rate server failed (certificate or server name not "
                          "valid) !");
        case HTTPFAIL::TOOLARGE:
            return tr_say("Jawaban server kurs pajak terlalu besar !", "The tax rate server's reply is too large !");
        case HTTPFAIL::SESSION:
        case HTTPFAIL::REQUEST:
            return tr_say("Permintaan kurs pajak gagal !", "The tax rate request failed !");
    }
    if (reply.status < 200 || reply.status > 299)
        return tr_say("Server kurs pajak menjawab dengan status ", "The tax rate server answered with status ") +
               std::to_string(reply.status) + " !";
    if (!page.usable())
        return tr_say("Halaman dari server kurs pajak tidak berisi tabel kurs !",
                      "The tax rate server's page holds no rate table !");
    return {};
}
