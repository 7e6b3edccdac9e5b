#pragma once

// The depreciation schedule of one fixed asset: one row per month of its useful life,
// from the month of purchase, with the value, the accumulated depreciation and the
// depreciation of the month. The schedule is never stored; it is worked out again from
// the asset record whenever a window, a report data set or period processing needs it,
// so all of them agree to the last unit of the currency.
//
// Amounts are exact: fixed point on the scale of the N 19.4 money fields with 128-bit
// intermediates for products such as value x rate x months, rounded half away from zero
// to the decimals of the asset account's currency where the schedule rounds. The
// schedule's amounts are final; callers take them without rounding again.
//
// Methods (MTD_SUSUT): 0 straight line, 1 declining balance, 2 declining balance with
// the remaining book value written off in the last year of the life, 3 declining
// balance at 2 / life times the rate, 4 the same with the write-off. Any other code
// counts as 4.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

class WorkArea;

// The fields of a fixed-asset record (G_AKTTTP) the schedule reads.
struct AKTTTPRECORD {
    Date TGL_BELI;
    Date TGL_JUAL;
    Date TGL_OUT;
    uint32_t DIVISI_ID = 0;
    uint32_t PERKIR_1 = 0;
    uint32_t PERKIR_2 = 0;
    uint32_t PERKIR_3 = 0;
    uint32_t SUBLED_3 = 0;
    uint32_t PCOCTR_ID = 0;
    std::string KODE;
    std::string NAMA;
    std::string BELI_DARI;
    std::string JUAL_KPD;
    std::string OUT_KET;
    rt::Decimal NILAI_BELI;
    int MTD_SUSUT = 0;
    rt::Decimal NIL_SUSUT{100};
    int USIA_SUSUT = 0;
    std::string CATATAN;
    uint16_t MAUANG_ID = 0;
    rt::Decimal NILAI;
    rt::Decimal NILAI_3;
};

// What the schedule needs besides the record: the decimals of the asset account's
// currency (0 when the account or the currency does not exist) and whether the company
// uses profit/cost centres.
struct PENYUSUTANLOOKUP {
    int WDECIMAL = 0;
    bool IS_PROFITCOSTCTR = false;
};

// The schedule of one asset. Members in their fixed order; the four arrays have
// USIA_SUSUT x 12 elements, element k of each describing the same month.
struct PENYUSUTANAT {
    Date DTANGGALBELI;
    Date DTANGGALJUAL;
    Date DTANGGALOUT;
    uint32_t DWDIVISIID = 0;
    uint32_t DWPCOCTRID = 0;
    uint32_t DWPERKIR1 = 0;
    uint32_t DWPERKIR2 = 0;
    uint32_t DWPERKIR3 = 0;
    uint32_t DWSUBLED3 = 0;
    uint16_t WMAUANGID = 0;
    rt::Decimal FNILAI;
    rt::Decimal FNILAI3;
    std::string CKODE;
    std::string CNAMA;
    std::string CBELIDARI;
    std::string CJUALKEPADA;
    std::string COUTKETERANGAN;
    rt::Decimal FNILAIBELI;
    uint16_t WMETODESUSUT = 0;
    rt::Decimal FNILAISUSUT;
    uint16_t WUSIASUSUT = 0;
    Date DAKHIRSUSUT;
    Date DAKHIRSUSUTEX;
    std::string CCATATAN;
    std::vector<std::string> APERIODE;     // "YYYYMM"
    std::vector<rt::Decimal> ANILAI;       // always FNILAIBELI
    std::vector<rt::Decimal> AAKUMPENY;    // accumulated at the end of the month
    std::vector<rt::Decimal> APENYUSUTAN;  // depreciation of the month
};

// The schedule of `asset`. `limit` empty: no date limit; otherwise a sale or write-off
// after it is left out of the head (dates emptied, its accounts and amounts 0), the
// amounts stay those of the whole schedule. A record without a purchase date gets an
// empty schedule.
PENYUSUTANAT PENYUSUTANHITUNG(const AKTTTPRECORD& asset, const PENYUSUTANLOOKUP& lookup,
                              Date limit = Date());

// The three routines, each filling the arrays of a schedule whose head and arrays
// PENYUSUTANHITUNG has made. Year and month of the purchase as numbers.
void PENYUSUTANHITUNGGARISLURUS(PENYUSUTANAT& schedule, int decimals, int year, int month);
void PENYUSUTANHITUNGSALDOMENURUN(PENYUSUTANAT& schedule, int decimals, int year, int month,
                                  bool finalWriteOff);
void PENYUSUTANHITUNGSALDOMENURUNBENAR(PENYUSUTANAT& schedule, int decimals, int year, int month,
                                       bool finalWriteOff);

// The last day of the month of `d` (empty for the empty date).
Date depreciation_eom(Date d);

// The fixed-asset record under the cursor of `area` (G_AKTTTP's fields), read without
// moving it.
AKTTTPRECORD read_aktttp_record(WorkArea& area);
// The lookups of the record: the currency decimals of account PERKIR_1 and the
// company's profit/cost-centre use, through the settings object's lookups.
PENYUSUTANLOOKUP depreciation_lookup(const AKTTTPRECORD& asset);
// The decimals of the currency of account PERKIR_1 alone (0 when either is missing).
int depreciation_decimals(const AKTTTPRECORD& asset);

// A purchase value with more decimals than the asset account's currency has cannot be
// depreciated to whole units of that currency: "" when `value` fits `decimals`, else the
// refusal in the current language.
std::string depreciation_value_problem(rt::Decimal value, int decimals);

// How the depreciation of an asset stands against the income-tax law: non-building
// assets in four groups with lives of 4, 8, 16 and 20 years, straight line at 1 / life
// or declining balance at 2 / life with the rest written off at the end of the life;
// buildings straight line over 20 years (permanent) or 10 (non-permanent).
enum class TaxLawMethod { None, StraightLine, DecliningBalance };
struct TAXLAWCLASS {
    TaxLawMethod method = TaxLawMethod::None;
    int group = 0;                    // 1 to 4 when a non-building group matches
    bool permanentBuilding = false;   // straight line over 20 years
    bool nonPermanentBuilding = false;  // straight line over 10 years
    bool matches() const { return group != 0 || permanentBuilding || nonPermanentBuilding; }
};
// Code 0 at rate 100 is the law's straight line; code 4 at rate 100 and code 2 at
// 200 / life percent its declining balance; codes 1 and 3 are commercial methods that
// match nothing. A mismatch is a notice to show, never a refusal.
TAXLAWCLASS depreciation_tax_class(int method, rt::Decimal rate, int life);
// The notice for a mismatch in the current language ("" when the method matches).
std::string depreciation_tax_notice(const TAXLAWCLASS& c);
