#pragma once

// The report data-set writers: each rebuilds its table(s) in the report folder it is
// given and answers TRUE when the set was written to the end and the owner still wants
// to go on, FALSE otherwise (nothing is touched when the owner's flag is FALSE on
// entry). The data tables are read under their program aliases (G_PERKIR, G_MAUANG,
// ...), open as the program has them once a data set is opened; the settings object
// gives the control record's values.

#include <cstdint>
#include <string>

#include "platform/runtime/date.h"
#include "reports/repdb_common.h"

// GLKONTRO: one row with the company, the configuration, the posting accounts and the
// caption of the report; left open under the alias KONTRO (also when its tag failed).
bool REPDB_KONTRO(REPDBOWNER& owner, const std::string& folder, uint16_t language, const Date& first,
                  const Date& last, uint16_t kind, const std::string& caption, const std::string& freeText);
// GLDIVISI: the combination row when asked (ID -1), the company (ID 0), the divisions.
bool REPDB_DIVISI(REPDBOWNER& owner, const std::string& folder, REPDBPROGRESS* progress, bool combination);
// GLMAUANG: the currencies with their rate of `month` (no carry-forward).
bool REPDB_MAUANG(REPDBOWNER& owner, const std::string& folder, REPDBPROGRESS* progress, uint16_t month);
// GLKURSMA: the non-zero monthly rates up to `month`.
bool REPDB_KURSMA(REPDBOWNER& owner, const std::string& folder, REPDBPROGRESS* progress, uint16_t month);

// GLGRPPER: the eight account groups.
bool REPDB_GRPPER(REPDBOWNER& owner, const std::string& folder, REPDBPROGRESS* progress);
// GLGRPPE2..GLGRPPE5 (header sections of levels 0 to 3), GLPERKIR, GLSUBLED and
// GLPERSAL (opening balances per account, division and sub ledger). GLPERKIR, GLSUBLED
// and GLPERSAL stay open under their aliases.
bool REPDB_PERKIR(REPDBOWNER& owner, const std::string& folder, REPDBPROGRESS* progress, DBTEXTVIEW* caption,
                  DBBARVIEW* bar);
// GLPCOCTR: the profit/cost centres after a first row "---".
bool REPDB_PCOCTR(REPDBOWNER& owner, const std::string& folder, REPDBPROGRESS* progress, DBTEXTVIEW* caption,
                  DBBARVIEW* bar);
