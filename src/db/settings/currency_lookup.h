#pragma once

// Currencies (G_MAUANG), monthly rates (G_KURSMA) and the two rate rules: the rate
// implied by an amount pair and the base amount of a foreign amount at a rate. The
// base currency has ID 1 and rate 1. The caller has G_MAUANG and G_KURSMA open under
// those aliases.

#include <cstdint>
#include <string>

#include "db/settings/dbkontro.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/object.h"

// Snapshot of one G_MAUANG row.
class DBMAUANG : public OBJECT {
public:
    // Without an alias: the empty values; with one, LOADDATA from its current record.
    explicit DBMAUANG(const std::string& alias = {});
    void LOADDATA();

    std::string CALIAS;
    uint16_t WID = 0;
    std::string CKODE;
    bool LMUKALI = false;
    uint16_t WDECIMAL = 0;
};

// The code of a currency ID ("###" when none); RETURN_MAUANG2 with false gives "..."
// without touching the table.
std::string RETURN_MAUANG(uint16_t id);
std::string RETURN_MAUANG2(uint16_t id, bool find);

DBMAUANG RETURN_DBMAUANG(uint16_t id);
LISTROWS LIST_MAUANG(bool includeBase);
bool IS_MULTICUR();
uint16_t GET_MUPAJAK();
std::string RETURN_MUDASAR();
uint16_t MU_ROUNDVALUE();
double GET_KURSEX(uint16_t id, uint16_t month);
double GET_KURS(uint16_t id);
// The same rates read exactly from KURS.
rt::Decimal GET_KURSEX_DEC(uint16_t id, uint16_t month);
rt::Decimal GET_KURS_DEC(uint16_t id);

double RET_KURSEX(const DBMAUANG& currency, double amount, double baseAmount);
double RET_KURSEX2(uint16_t id, double amount, double baseAmount);
double RET_NILAI2MU3EX(const DBMAUANG& currency, double amount, double rate);
double RET_NILAI2MU3EX2(uint16_t id, double amount, double rate);
// The base amount with the base currency's decimals given (no table access).
double ret_nilai2mu3(const DBMAUANG& currency, double amount, double rate, uint16_t baseDecimals);

// The same rules on exact amounts: the quotient or product is worked out exactly and
// rounded once, half away from zero (the rate to 4 decimals, the base amount to the
// base currency's decimals); a zero divisor gives 0. A result beyond the amount
// range throws rt::DecimalError.
rt::Decimal RET_KURSEX(const DBMAUANG& currency, rt::Decimal amount, rt::Decimal baseAmount);
rt::Decimal RET_KURSEX2(uint16_t id, rt::Decimal amount, rt::Decimal baseAmount);
rt::Decimal RET_NILAI2MU3EX(const DBMAUANG& currency, rt::Decimal amount, rt::Decimal rate);
rt::Decimal RET_NILAI2MU3EX2(uint16_t id, rt::Decimal amount, rt::Decimal rate);
rt::Decimal ret_nilai2mu3(const DBMAUANG& currency, rt::Decimal amount, rt::Decimal rate, uint16_t baseDecimals);
std::string MU_PICTURE(const DBMAUANG& currency, const std::string& picture);
std::string MU_PICTUREEX(uint16_t id, const std::string& picture);
