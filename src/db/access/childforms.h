#pragma once

// The object forms of the master/child protocol: the methods windows carry
// (DBCHILDMETHODS, mixed into a window class) and the TABLECHILD object. The
// master key is always the master's ID; the child's order and key field share
// the key name.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/runtime/object.h"
#include "platform/tables/workarea.h"

class DBCHILDMETHODS {
public:
    virtual ~DBCHILDMETHODS() = default;

    // Locks the children of every non-empty child alias; on a refusal releases
    // the master's current record and every lock of the children named so far.
    bool DBCHILDLOCK(const std::string& masterAlias, const std::string& keyName,
                     const std::vector<std::string>& childAliases);
    bool DBCHILDLOCKEX(const std::string& masterAlias, const std::string& keyName, const std::string& childAlias);
    // Hook asked before each child row is locked.
    virtual bool DBCHILDLOCKEXPRE(const std::string& /*childAlias*/) { return true; }

    // Writes a value into every child row and change-stamps it.
    bool DBCHILDRESET(const std::string& masterAlias, const std::string& keyName, const std::string& field,
                      const FieldValue& value, const std::vector<std::string>& childAliases);
    bool DBCHILDRESETEX(const std::string& childAlias, const Date& date, const std::string& time,
                        const std::string& field, const FieldValue& value);

    // Soft-deletes every child row (the master stays).
    bool DBCHILDCLEAR(const std::string& masterAlias, const std::string& keyName,
                      const std::vector<std::string>& childAliases);
    bool DBCHILDCLEAREX(const std::string& childAlias, const Date& date, const std::string& time);
    // Optional hooks: nullopt means the window does not have the method.
    virtual std::optional<bool> DBCHILDCLEARPRE(const std::string& /*childAlias*/) { return std::nullopt; }
    virtual void DBCHILDCLEAREXEX(const std::string& /*childAlias*/) {}

protected:
    // The owner of the lock messages (the window itself).
    virtual const OBJECT* DBCHILDOWNER() const { return nullptr; }
};

class TABLECHILD {
public:
    explicit TABLECHILD(const OBJECT* owner = nullptr) : owner_(owner) {}
    virtual ~TABLECHILD() = default;

    void TABLEMASTER(const std::string& alias) { master_ = alias; }
    void TABLEORDER(const std::string& keyName) { order_ = keyName; }
    // Adds a non-empty child alias with an empty record list.
    void ADDTABLECHILD(const std::string& alias);
    bool TABLECHILDLOCK();
    bool TABLECHILDLOCKEX(size_t childIndex);
    bool TABLEUNLOCKALL();
    bool TABLECHILDCLEAR();
    bool TABLECHILDCLEAREX(size_t childIndex, const Date& date, const std::string& time);
    bool TABLECHILDRESET(const std::string& field, const FieldValue& value);
    bool TABLECHILDRESETEX(size_t childIndex, const Date& date, const std::string& time, const std::string& field,
                           const FieldValue& value);

    const std::vector<std::string>& CHILDREN() const { return children_; }
    const std::vector<std::vector<uint32_t>>& LOCKED() const { return locked_; }

    // Optional hooks (nullopt: the object has no such method).
    virtual std::optional<bool> TABLECHILDLOCKPRE(const std::string&) { return std::nullopt; }
    virtual std::optional<bool> TABLECHILDCLEARPRE(const std::string&) { return std::nullopt; }
    virtual void TABLECHILDCLEAREXEX(const std::string&) {}

private:
    const OBJECT* owner_;
    std::string master_;
    std::string order_;
    std::vector<std::string> children_;
    std::vector<std::vector<uint32_t>> locked_;
};
