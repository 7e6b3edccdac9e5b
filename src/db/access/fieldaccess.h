#pragma once

// Fields of the current work area by name. A name the table lacks is a
// programming error: it is reported with the alias, the name and the call
// stack, and the program ends, unless a must-exist flag lets the caller probe.
// Every write stores "Field : <name>  Value Put: <value>" as the error log's
// remark first; fields that hold scrambled secrets (passwords, user rights,
// pay amounts) are named without their value.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/decimal.h"
#include "platform/tables/workarea.h"

FieldValue VOFIELDGET(const std::string& name);
// With mustExist FALSE a missing field gives the default (monostate = NIL).
FieldValue VOFIELDGETEX(const std::string& name, bool mustExist, const FieldValue& deflt = {});
FieldValue VOFIELDPUT(const std::string& name, const FieldValue& value);
// With mustExist FALSE a missing field gives NIL (monostate) and writes nothing.
FieldValue VOFIELDPUTEX(const std::string& name, const FieldValue& value, bool mustExist);
// Amounts, exactly: a numeric field read digit for digit, and written with the
// amount's own decimal text (an N 19.4 field holds every Decimal it can fit
// unchanged). A value the field cannot hold is a run-time error like VOFIELDPUT's.
rt::Decimal VOFIELDGETDEC(const std::string& name);
rt::Decimal VOFIELDPUTDEC(const std::string& name, const rt::Decimal& value);
uint16_t VOFIELDLEN(const std::string& name);
uint16_t VOFIELDDECLEN(const std::string& name);
std::string VOFIELDPICTURE(const std::string& name);
std::string VOFIELDPICTUREEX(int position);
std::string VOFIELDPADL(const std::string& name, char fill);

// Copies the fields of the source alias's current record into the current
// record by equal names, leaving out the names listed (upper case) and those
// the source lacks.
bool VOFIELDGETPUT(const std::string& sourceAlias, const std::vector<std::string>& exceptNames);
// Copies by a list: each entry {name} (index 1: the same name on both sides),
// or {source name, destination name} with index 0. A name either table lacks
// is a run-time error (the program ends).
bool VOFIELDGETPUTEX(const std::string& sourceAlias, const std::vector<std::vector<std::string>>& list);
bool VOFIELDGETPUTEX2(const std::string& sourceAlias, const std::vector<std::vector<std::string>>& list,
                      int index);

// The remark text stored before a write (the value left out for scrambled
// fields).
std::string VOFIELDREMARK(const WorkArea& area, int position, const FieldValue& value);
// TRUE when the field of that table holds a scrambled secret, a pay or tax amount or
// a person's identity (identity card, tax and social security numbers, name,
// address, birth date of the employee and withholding tables): its value stays out
// of the error log.
bool ISSCRAMBLEDFIELD(const WorkArea& area, int position);
// A value as the runtime's AsString shows it (numbers in plain text, dates in
// the date format, logicals .T./.F., NIL as "NIL").
std::string FIELDVALUETEXT(const FieldValue& value);
