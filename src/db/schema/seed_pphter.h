#pragma once

// The PPh 21 effective-rate (TER) brackets a new G_PPHTER receives: categories A, B
// and C of Government Regulation 58 of 2023, written for the eight tax-status codes,
// all as rows of month 1.

#include <vector>

struct PPHTERROW {
    int bulan = 0;
    int ptkp = 0;
    double batas1 = 0;
    double batas2 = 0;  // 0 in the open last bracket
    double tarif = 0;   // percent
    bool operator==(const PPHTERROW&) const = default;
};

// {upper bound (0 = open), rate} of one category: 'A', 'B' or 'C'.
struct PPHTERBRACKET {
    double upper;
    double rate;
};
const std::vector<PPHTERBRACKET>& PPHTERCATEGORY(char category);
// The tax-status codes in writing order with their category: 1, 6, 2 (A), 7, 8, 3, 4
// (B), 5 (C).
const std::vector<std::pair<int, char>>& PPHTERCODES();
// The 333 seed rows, in writing order.
std::vector<PPHTERROW> PPHTERSEEDROWS();
