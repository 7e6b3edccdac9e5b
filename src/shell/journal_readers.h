#pragma once

// The readers of the books as the user knows them, and their way in: the journal read
// hold (db/access/journal_readhold.h) says who keeps a reader out and how long; here
// the user is asked whether to wait again, and the writers kept waiting name the
// readers.

#include <string>
#include <vector>

#include "db/access/journal_readhold.h"

class DbfTable;
class OBJECT;

// What a reader is, as the writers it keeps waiting name it (the slot of its name in
// the hold file).
enum class JOURNALREADER { UNNAMED, LEDGER, TRIALBALANCE, REPORTRUN, JOURNALLIST, CASHFLOW };
static_assert(static_cast<int>(JOURNALREADER::CASHFLOW) < JOURNALREADNAMES);

// "buku besar" / "general ledger"; empty for UNNAMED.
std::string JOURNALREADERNAME(JOURNALREADER who);
// " (neraca saldo, buku besar)", or nothing when no reader gave its name.
std::string JOURNALREADERSNAMED(const std::vector<JOURNALREADER>& who);
// The readers other workstations hold on the folder now, each once, as the user knows
// them (JOURNALNAMESLOTSHELD: the slots of their names in the hold file).
std::vector<JOURNALREADER> JOURNALREADERSNOW(const std::string& folder);

// Takes `hold` as every reader of the books must before it reads (JOURNALREADENTER); a
// reader kept out longer than the bound by a writer, or by a write that cannot be
// carried out yet, asks the user, naming the workstation whose work is unfinished and
// the seconds waited, whether to wait again. FALSE when the user chose to stop:
// nothing may be read then. TRUE without a hold in a folder where the hold file cannot
// be made (nobody can write journals there).
bool JOURNALREADBEGIN(const OBJECT* owner, JOURNALREADHOLD& hold, JOURNALREADKIND kind, const DbfTable& headers,
                      JOURNALREADER who);
bool JOURNALREADBEGIN(const OBJECT* owner, JOURNALREADHOLD& hold, JOURNALREADKIND kind, const std::string& folder,
                      JOURNALREADER who);
