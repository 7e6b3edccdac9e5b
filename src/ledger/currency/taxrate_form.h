#pragma once

// The tax exchange-rate page of the customs authority: the form that asks for one date
// and the reading of the rate table out of the page that answers it.

#include <array>
#include <string>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

struct HTTPFORMRESULT;

// The form's fixed boundary text.
inline constexpr const char* KURSPAJAKBOUNDARY = "--UPLOAD--BOUNDARY--CekKurs--UPLOAD-BOUNDARY--";

// The date as the form sends it: "2024-03-07"; the empty date "    -  -  ".
std::string KURSPAJAKDATETEXT(const Date& d);
// The request headers, each line ended by CR LF, the last by a blank line.
std::string KURSPAJAKHEADERS();
// The multipart body of the form for a date text, byte for byte.
std::string KURSPAJAKBODY(const std::string& dateText);

// One rate of the page: the currency text and its rate (0 when none).
struct KURSPAJAKRATE {
    std::string valuta;
    rt::Decimal value;
};
// Three currencies to a grid row.
using KURSPAJAKROW = std::array<KURSPAJAKRATE, 3>;

struct KURSPAJAKPAGE {
    std::vector<KURSPAJAKROW> rows;
    std::string noSkep, tglSkep, periode;  // decree number, decree date, period
    bool malformed = false;                // a rate beyond N 19.4 was met
    // Holds a rate table that can be shown.
    bool usable() const { return !malformed && !rows.empty(); }
};

// Reads the rate rows and the three decree texts out of a page. Tags are matched case
// sensitively; a row without "</tr" or a cell without "</td" ends at the end of the
// text. Never fails and always ends.
KURSPAJAKPAGE KURSPAJAKPARSE(const std::string& reply);

// A rate cell's text as a number: "." removed, "," as the decimal point, read up to
// where the number ends ("12,5 %" is 12.5). FALSE when the number does not fit N 19.4.
bool KURSPAJAKNUMBER(const std::string& cell, rt::Decimal& value);

// ---- the source of the page

// The page the form is posted to.
inline constexpr const char* KURSPAJAKPAGE_NAME = "kurs.html";
// The address of the authority's web server, with its scheme (none: HTTPS), from the
// setting "KursPajakServer" of the program's settings; "" while it is not set up.
std::string KURSPAJAKSOURCE();
void KURSPAJAKSOURCE(const std::string& address);
// The connect and whole-transfer time limits in milliseconds (settings
// "HttpConnectTimeout" and "HttpTimeout" in seconds; 10 and 30 when not set).
long KURSPAJAKCONNECTTIMEOUTMS();
long KURSPAJAKTIMEOUTMS();
// The message while no source is set up.
std::string KURSPAJAKNOSOURCETEXT();
// What to tell the user about a finished lookup, in the current language: "" when the
// reply is a page with a rate table that can be shown (or the user cancelled, `cancelled`
// then TRUE). A failed request, a status outside 2xx and a page without a usable rate
// table each have their own message.
std::string KURSPAJAKPROBLEM(const HTTPFORMRESULT& reply, const KURSPAJAKPAGE& page, bool* cancelled = nullptr);
