#pragma once

// Cell formatters of amount columns, for any grid over a server: an amount with its
// row's currency decimals (CBNILAI), a base-currency amount with the base currency's
// decimals (CBNILAI3) and a rate (CBKURS); each shows one blank for a zero (or, for
// CBNILAI, a row without a currency).

#include <cstdint>
#include <functional>
#include <string>

namespace grid {
class GridServer;
}

class CBNILAI {
public:
    CBNILAI(grid::GridServer& server, std::string fieldMu, std::string field, std::string picture);
    std::string EVAL(uint32_t recno) const;
    // The formatter as a column's display function.
    std::function<std::string(grid::GridServer&, uint32_t)> display() const;

private:
    grid::GridServer* server_;
    std::string fieldMu_, field_, picture_;
};

class CBNILAI3 {
public:
    CBNILAI3(grid::GridServer& server, std::string field);
    std::string EVAL(uint32_t recno) const;
    std::function<std::string(grid::GridServer&, uint32_t)> display() const;

private:
    grid::GridServer* server_;
    std::string field_, picture_;
};

class CBKURS {
public:
    CBKURS(grid::GridServer& server, std::string field);
    std::string EVAL(uint32_t recno) const;
    std::function<std::string(grid::GridServer&, uint32_t)> display() const;

private:
    grid::GridServer* server_;
    std::string field_;
};
