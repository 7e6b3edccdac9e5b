#pragma once

// Master and child records: locking every child row of a master record, and
// soft-deleting a master with all its children under one date and time.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/date.h"

class OBJECT;

// One element of a child list: a child alias, or a child with children of its
// own (the child's field the grandchildren point to, their key name, and
// their list).
struct DBCHILD {
    DBCHILD(const char* a) : alias(a) {}
    DBCHILD(std::string a) : alias(std::move(a)) {}
    DBCHILD(std::string a, std::string f, std::string k, std::vector<DBCHILD> c)
        : alias(std::move(a)), field(std::move(f)), key(std::move(k)), children(std::move(c)) {}
    std::string alias;
    std::string field;
    std::string key;
    std::vector<DBCHILD> children;
};

// {alias, record numbers locked} per child alias visited, in order.
using DBLOCKEDRECORDS = std::vector<std::pair<std::string, std::vector<uint32_t>>>;

// Locks every child row whose key field (named like the child's order)
// equals the master field's value. On a refusal releases everything locked
// and the master's current record and gives FALSE. With a null list the locks
// are kept but not reported. With `say` FALSE a child row held elsewhere is refused
// without the lock protocol's box (the caller says it, once).
bool DBCHILDLOCKREC(const OBJECT* owner, const std::string& masterAlias, const std::string& masterField,
                    const std::string& keyName, const std::vector<DBCHILD>& children, DBLOCKEDRECORDS* locked,
                    bool say = true);
// Soft-deletes the master's current record and all its children with one
// stamp (today and now). The master's lock is taken again first when the
// caller no longer holds it; FALSE (nothing changed) when that or a child's
// lock fails, or when a commit fails.
bool DBCHILDHAPUS(const OBJECT* owner, const std::string& masterAlias, const std::string& masterField,
                  const std::string& keyName, const std::vector<DBCHILD>& children);
bool DBCHILDHAPUSEX(const OBJECT* owner, const std::string& masterAlias, const std::string& masterField,
                    const std::string& keyName, const std::vector<DBCHILD>& children, const Date& date,
                    const std::string& time);
// Releases the master's current record, then every listed record.
bool DBCHILDHAPUSUNLOCK(const std::string& masterAlias, const DBLOCKEDRECORDS& locked);
// The same without touching the master: only the children are deleted and
// released (the master stays locked on success).
bool DBCHILDHAPUS2(const OBJECT* owner, const std::string& masterAlias, const std::string& masterField,
                   const std::string& keyName, const std::vector<DBCHILD>& children);
bool DBCHILDHAPUS2EX(const OBJECT* owner, const std::string& masterAlias, const std::string& masterField,
                     const std::string& keyName, const std::vector<DBCHILD>& children, const Date& date,
                     const std::string& time);
bool DBCHILDHAPUSUNLOCK2(const std::string& masterAlias, const DBLOCKEDRECORDS& locked);
