#pragma once

// The program's reversible scrambler for stored texts (the rights string and the
// allowed-account list of a user, the pay fields of the payroll tables, the drive
// list's password column, the application-name file). Stored files rely on its byte
// format. It hides nothing from a determined reader: user passwords are never stored
// with it (see users/login.h).

#include <cstdint>
#include <string>

// A lead character with a random code from 1 to 126, then one character per input
// character: b = prev XOR c, prev = b XOR position (positions from 1, reduced to 8 bits).
std::string PASSENCRYPT(const std::string& plain);
// The same with a given lead character code (1 to 126); for byte-exact checks.
std::string passencrypt_with_lead(const std::string& plain, uint8_t lead);
// The plain text of a scrambled one (the whole field value, trailing blanks included):
// one character shorter; "" for "" or a single character.
std::string PASSDECRYPT(const std::string& scrambled);

// Installs the two functions as the table definitions' scrambler hook.
void users_install_scrambler();
