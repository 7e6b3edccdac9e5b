/*
 * Holds the bracket tables of the three categories, expands them into rows and writes those rows
 * into a newly created table. PPHTERSEEDROWS walks the status codes, takes the brackets of the
 * code's category and derives the lower bounds, which the tables do not store.
 * INITDB_PPHTER::NEWTABLERECORDS then opens the table under the alias KVTABLE, and
 * NEWTABLERECORDSEX finds it again through that alias, so the open has to come first.
 */
#include "db/schema/seed_pphter.h"

#include "db/schema/initdb_tables.h"
#include "db/access/seedtable.h"

// The lists are function-local statics, so the returned reference stays valid until the program
// ends. Within a list the upper bounds must rise, because PPHTERSEEDROWS takes a lower bound from
// the entry before it; the closing 0 marks the open bracket and has to stay last. A letter other
// than A or B gets the list of C.
const std::vector<PPHTERBRACKET>& PPHTERCATEGORY(char category) {
    static const std::vector<PPHTERBRACKET> a = {
        {5400000, 0},      {5650000, 0.25},   {5950000, 0.5},    {6300000, 0.75},   {6750000, 1},
        {7500000, 1.25},   {8550000, 1.5},    {9650000, 1.75},   {10050000, 2},     {10350000, 2.25},
        {10700000, 2.5},   {11050000, 3},     {11600000, 3.5},   {12500000, 4},     {13750000, 5},
        {15100000, 6},     {16950000, 7},     {19750000, 8},     {24150000, 9},     {26450000, 10},
        {28000000, 11},    {30050000, 12},    {32400000, 13},    {35400000, 14},    {39100000, 15},
        {43850000, 16},    {47800000, 17},    {51400000, 18},    {56300000, 19},    {62200000, 20},
        {68600000, 21},    {77500000, 22},    {89000000, 23},    {103000000, 24},   {125000000, 25},
        {157000000, 26},   {206000000, 27},   {337000000, 28},   {454000000, 29},   {550000000, 30},
        {695000000, 31},   {910000000, 32},   {1400000000, 33},  {0, 34}};
    static const std::vector<PPHTERBRACKET> b = {
        {6200000, 0},      {6500000, 0.25},   {6850000, 0.5},    {7300000, 0.75},   {9200000, 1},
        {10750000, 1.5},   {11250000, 2},     {11600000, 2.5},   {12600000, 3},     {13600000, 4},
        {14950000, 5},     {16400000, 6},     {18450000, 7},     {21850000, 8},     {26000000, 9},
        {27700000, 10},    {29350000, 11},    {31450000, 12},    {33950000, 13},    {37100000, 14},
        {41100000, 15},    {45800000, 16},    {49500000, 17},    {53800000, 18},    {58500000, 19},
        {64000000, 20},    {71000000, 21},    {80000000, 22},    {93000000, 23},    {109000000, 24},
        {129000000, 25},   {163000000, 26},   {211000000, 27},   {374000000, 28},   {459000000, 29},
        {555000000, 30},   {704000000, 31},   {957000000, 32},   {1405000000, 33},  {0, 34}};
    static const std::vector<PPHTERBRACKET> c = {
        {6600000, 0},      {6950000, 0.25},   {7350000, 0.5},    {7800000, 0.75},   {8850000, 1},
        {9800000, 1.25},   {10950000, 1.5},   {11200000, 1.75},  {12050000, 2},     {12950000, 3},
        {14150000, 4},     {15550000, 5},     {17050000, 6},     {19500000, 7},     {22700000, 8},
        {26600000, 9},     {28100000, 10},    {30100000, 11},    {32600000, 12},    {35400000, 13},
        {38900000, 14},    {43000000, 15},    {47400000, 16},    {51200000, 17},    {55800000, 18},
        {60400000, 19},    {66700000, 20},    {74500000, 21},    {83200000, 22},    {95600000, 23},
        {110000000, 24},   {134000000, 25},   {169000000, 26},   {221000000, 27},   {390000000, 28},
        {463000000, 29},   {561000000, 30},   {709000000, 31},   {965000000, 32},   {1419000000, 33},
        {0, 34}};
    switch (category) {
        case 'A': return a;
        case 'B': return b;
        default: return c;
    }
}

const std::vector<std::pair<int, char>>& PPHTERCODES() {
    static const std::vector<std::pair<int, char>> codes = {{1, 'A'}, {6, 'A'}, {2, 'A'}, {7, 'B'},
                                                            {8, 'B'}, {3, 'B'}, {4, 'B'}, {5, 'C'}};
    return codes;
}

// The row count follows from the lists: 44 brackets in A for three codes, 40 in B for four and 41
// in C for one give 132 + 160 + 41 = 333.
std::vector<PPHTERROW> PPHTERSEEDROWS() {
    std::vector<PPHTERROW> rows;
    for (const auto& [code, category] : PPHTERCODES()) {
        double lower = 0;
        for (const auto& b : PPHTERCATEGORY(category)) {
            rows.push_back({1, code, lower, b.upper, b.rate});
            // The next bracket starts one rupiah above this one, so ranges neither overlap nor
            // touch. Category A gives 0 to 5400000 at 0, then 5400001 to 5650000 at 0.25, and ends
            // with 1400000001 to 0 at 34.
            lower = b.upper + 1;
        }
    }
    return rows;
}

void INITDB_PPHTER::NEWTABLERECORDS(const std::string& folder, OBJECT* /*creator*/) {
    DBOPENTABLEORQUIT(folder, FILENAME(), "KVTABLE", false);
    for (const auto& r : PPHTERSEEDROWS())
        NEWTABLERECORDSEX(static_cast<uint16_t>(r.bulan), static_cast<uint16_t>(r.ptkp), r.batas1, r.batas2,
                          r.tarif);
    if (WorkArea* a = WorkAreas::global().find("KVTABLE")) a->commit(true);
    DBCLOSEAREA("KVTABLE");
}

// Looks the area up by alias instead of taking it as a parameter, and returns FALSE with nothing
// written when KVTABLE is not open.
bool INITDB_PPHTER::NEWTABLERECORDSEX(uint16_t bulan, uint16_t ptkp, double batas1, double batas2, double tarif) {
    WorkArea* a = WorkAreas::global().find("KVTABLE");
    if (a == nullptr) return false;
    DBAPPENDRECORD(*a, {{"BULAN", DBVALUE(double(bulan))},
                        {"PTKP", DBVALUE(double(ptkp))},
                        {"BATAS_1", DBVALUE(batas1)},
                        {"BATAS_2", DBVALUE(batas2)},
                        {"TARIF", DBVALUE(tarif)}});
    a->commit();
    return true;
}
