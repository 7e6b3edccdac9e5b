#pragma once

// Salted password hashes (Argon2id through libsodium) for the users table. The stored
// text is libsodium's own string form: it names the algorithm, its cost and the salt,
// so a hash made with other cost settings still verifies.

#include <cstddef>
#include <cstdint>
#include <string>

// Width of the stored hash text (libsodium's crypto_pwhash_STRBYTES, less its NUL).
inline constexpr int PASSHASH_LEN = 127;

// The hash text of a password; "" when the hashing fails (out of memory).
std::string passhash_make(const std::string& password);
// TRUE when the password matches the stored hash text (trailing blanks and NULs of a
// field value are ignored). An empty or damaged hash never matches.
bool passhash_verify(const std::string& password, const std::string& stored);

// Test seam: the cost of new hashes. The program uses libsodium's interactive limits;
// tests lower them so a hash takes milliseconds. reset restores the program's values.
void passhash_set_cost_for_tests(unsigned long long opsLimit, size_t memLimit);
void passhash_reset_cost();

// Overwrites the bytes of a text that held a password and empties it.
void passhash_wipe(std::string& secret);
