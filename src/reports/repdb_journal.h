#pragma once

// Journal report data sets. The period layout (GLJURNAL with the journals of a
// processed period, GLJURNEX with their lines) is written by the report run's journal
// step; its structures and tags are given here. The voucher layout holds one journal
// for its printed form: debit and credit in columns, the rate each line implies, and
// who entered, changed and printed it.

#include <string>
#include <vector>

#include "reports/repdb_common.h"

// Period layout: the structures from G_JURNAL and G_JURNEX (open tables, else their
// definitions) and the tags of each table.
TABLESTRUCTARRAY REPDB_JURNALPERIOD_HEADER();
TABLESTRUCTARRAY REPDB_JURNALPERIOD_LINES();
std::vector<std::string> REPDB_JURNALPERIOD_HEADERTAGS();  // ID, TANGGAL
std::vector<std::string> REPDB_JURNALPERIOD_LINETAGS();    // JURNAL_ID, PERKIR_ID, SUBLED_ID, PCOCTR_ID

// The twelve audit columns of a printed form appended to a structure.
bool REPDB_SECURITY_ADD(REPDBOWNER& owner, TABLESTRUCTARRAY& structure);
// Fills the audit columns of the current row of the table open under `alias` from the
// current record of `server`: entry and change from the record, the print by the
// logged-in user now.
bool REPDB_SECURITY_WRITE2(const std::string& alias, WorkArea& server);

// Voucher layout: creates GLJURNAL and GLJURNEX in the folder (backslash added when
// missing) and opens them under their aliases.
bool REPDB_JURNALPRE(REPDBOWNER& owner, const std::string& folder);
// Writes the journal under the cursor of `journal` and its live lines (read from
// `lineAlias` through its tag JURNAL_ID) into the open voucher sets.
bool REPDB_JURNALEX(REPDBOWNER& owner, WorkArea& journal, const std::string& lineAlias = "O_JURNEX");
// Both, then closes the two sets.
bool REPDB_JURNAL(REPDBOWNER& owner, const std::string& folder, WorkArea& journal,
                  const std::string& lineAlias = "O_JURNEX");
