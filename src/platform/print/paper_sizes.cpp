/*
 * Converts between stored paper numbers and Qt page sizes by scanning one constant table, whose
 * rows serve both directions. From number to size each number has at most one row, while from size
 * to number the first matching row wins, so the order of the rows is part of the result. The two
 * directions are therefore not exact inverses: 77 gives A4, and A4 gives back 9. A number without
 * a row gives an empty result, and a size without a row gives the user-defined number.
 */
#include "platform/print/paper_sizes.h"

#include <iterator>

namespace print {
namespace {

// One number and its sheet. A number stands in a single row, but a sheet may stand in several, as
// Letter does for 1, 54 and 75; a new row for a sheet already listed must come after its first
// one, or the number given for that sheet changes.
struct PaperRow {
    int paper;
    QPageSize::PageSizeId id;
};

// In the order of the paper numbers; a sheet named by several numbers (small,
// transverse and rotated variants) maps back to its first number.
constexpr PaperRow kPaperRows[] = {
    {1, QPageSize::Letter},           {2, QPageSize::LetterSmall},
    {3, QPageSize::Tabloid},          {4, QPageSize::Ledger},
    {5, QPageSize::Legal},            {6, QPageSize::Statement},
    {7, QPageSize::ExecutiveStandard},       {8, QPageSize::A3},
    {9, QPageSize::A4},               {10, QPageSize::A4Small},
    {11, QPageSize::A5},              {12, QPageSize::JisB4},
    {13, QPageSize::JisB5},           {14, QPageSize::Folio},
    {15, QPageSize::Quarto},          {16, QPageSize::Imperial10x14},
    {17, QPageSize::Tabloid},         {18, QPageSize::Note},
    {19, QPageSize::Envelope9},       {20, QPageSize::Envelope10},
    {21, QPageSize::Envelope11},      {22, QPageSize::Envelope12},
    {23, QPageSize::Envelope14},      {24, QPageSize::AnsiC},
    {25, QPageSize::AnsiD},           {26, QPageSize::AnsiE},
    {27, QPageSize::EnvelopeDL},      {28, QPageSize::EnvelopeC5},
    {29, QPageSize::EnvelopeC3},      {30, QPageSize::EnvelopeC4},
    {31, QPageSize::EnvelopeC6},      {32, QPageSize::EnvelopeC65},
    {33, QPageSize::EnvelopeB4},      {34, QPageSize::EnvelopeB5},
    {35, QPageSize::EnvelopeB6},      {36, QPageSize::EnvelopeItalian},
    {37, QPageSize::EnvelopeMonarch}, {38, QPageSize::EnvelopePersonal},
    {39, QPageSize::FanFoldUS},       {40, QPageSize::FanFoldGerman},
    {41, QPageSize::FanFoldGermanLegal}, {42, QPageSize::B4},
    {43, QPageSize::Postcard},        {44, QPageSize::Imperial9x11},
    {45, QPageSize::Imperial10x11},   {46, QPageSize::Imperial15x11},
    {47, QPageSize::EnvelopeInvite},  {50, QPageSize::LetterExtra},
    {51, QPageSize::LegalExtra},      {52, QPageSize::TabloidExtra},
    {53, QPageSize::A4Extra},         {54, QPageSize::Letter},
    {55, QPageSize::A4},              {56, QPageSize::LetterExtra},
    {57, QPageSize::SuperA},          {58, QPageSize::SuperB},
    {59, QPageSize::LetterPlus},      {60, QPageSize::A4Plus},
    {61, QPageSize::A5},              {62, QPageSize::JisB5},
    {63, QPageSize::A3Extra},         {64, QPageSize::A5Extra},
    {65, QPageSize::B5Extra},         {66, QPageSize::A2},
    {67, QPageSize::A3},              {68, QPageSize::A3Extra},
    {69, QPageSize::DoublePostcard},  {70, QPageSize::A6},
    {71, QPageSize::EnvelopeKaku2},   {72, QPageSize::EnvelopeKaku3},
    {73, QPageSize::EnvelopeChou3},   {74, QPageSize::EnvelopeChou4},
    {75, QPageSize::Letter},          {76, QPageSize::A3},
    {77, QPageSize::A4},              {78, QPageSize::A5},
    {79, QPageSize::JisB4},           {80, QPageSize::JisB5},
    {81, QPageSize::Postcard},        {82, QPageSize::DoublePostcard},
    {83, QPageSize::A6},              {84, QPageSize::EnvelopeKaku2},
    {85, QPageSize::EnvelopeKaku3},   {86, QPageSize::EnvelopeChou3},
    {87, QPageSize::EnvelopeChou4},   {88, QPageSize::JisB6},
    {89, QPageSize::JisB6},           {90, QPageSize::Imperial12x11},
    {91, QPageSize::EnvelopeYou4},    {92, QPageSize::EnvelopeYou4},
    {93, QPageSize::Prc16K},          {94, QPageSize::Prc32K},
    {95, QPageSize::Prc32KBig},       {96, QPageSize::EnvelopePrc1},
    {97, QPageSize::EnvelopePrc2},    {98, QPageSize::EnvelopePrc3},
    {99, QPageSize::EnvelopePrc4},    {100, QPageSize::EnvelopePrc5},
    {101, QPageSize::EnvelopePrc6},   {102, QPageSize::EnvelopePrc7},
    {103, QPageSize::EnvelopePrc8},   {104, QPageSize::EnvelopePrc9},
    {105, QPageSize::EnvelopePrc10},  {106, QPageSize::Prc16K},
    {107, QPageSize::Prc32K},         {108, QPageSize::Prc32KBig},
    {109, QPageSize::EnvelopePrc1},   {110, QPageSize::EnvelopePrc2},
    {111, QPageSize::EnvelopePrc3},   {112, QPageSize::EnvelopePrc4},
    {113, QPageSize::EnvelopePrc5},   {114, QPageSize::EnvelopePrc6},
    {115, QPageSize::EnvelopePrc7},   {116, QPageSize::EnvelopePrc8},
    {117, QPageSize::EnvelopePrc9},   {118, QPageSize::EnvelopePrc10},
};

}  // namespace

// The numbers run from 1 to 118 with a gap at 48 and 49, so a caller must be ready for an empty
// result inside the range too. A rotated or transverse number gives just the sheet, and the
// turning is lost.
std::optional<QPageSize::PageSizeId> page_size_of_paper(int paper) {
    for (const PaperRow& r : kPaperRows)
        if (r.paper == paper) return r.id;
    return std::nullopt;
}

// Scans from the top and stops at the first match: JisB5 stands at 13, 62 and 80 and gives 13.
int paper_of_page_size(QPageSize::PageSizeId id) {
    for (const PaperRow& r : kPaperRows)
        if (r.id == id) return r.paper;
    // Custom has no row, so a page of free dimensions ends here.
    return kPaperUser;
}

// Goes by the page's id alone, not by its measurements.
int paper_of_page(const QPageSize& page) {
    // An invalid page has no sheet to look up and counts as user-defined.
    if (!page.isValid()) return kPaperUser;
    return paper_of_page_size(page.id());
}

}  // namespace print
