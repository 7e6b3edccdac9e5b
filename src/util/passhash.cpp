/*
 * Makes and checks password hash strings with libsodium, which both paths start on first use
 * through ready(). The two cost variables are shared by the whole process and affect new hashes
 * only.
 */
#include "util/passhash.h"

#include <sodium.h>


namespace {

unsigned long long g_ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
size_t g_mem = crypto_pwhash_MEMLIMIT_INTERACTIVE;

bool ready() {
    // sodium_init returns 1 when the library is already running, so only a negative result is a
    // failure. The static keeps the first answer for the life of the process.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

}  // namespace

static_assert(PASSHASH_LEN + 1 == crypto_pwhash_STRBYTES, "hash field width follows libsodium");

std::string passhash_make(const std::string& password) {
    if (!ready()) return {};
    char out[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), g_ops, g_mem, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return std::string(out);
}

bool passhash_verify(const std::string& password, const std::string& stored) {
    if (!ready()) return false;
    std::string h = stored;
    while (!h.empty() && (h.back() == ' ' || h.back() == '\0')) h.pop_back();
    if (h.empty() || h.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(h.c_str(), password.data(), password.size()) == 0;
}

void passhash_set_cost_for_tests(unsigned long long opsLimit, size_t memLimit) {
    // libsodium refuses limits below its minimum, and passhash_make would then return an empty
    // text.
    g_ops = opsLimit < crypto_pwhash_OPSLIMIT_MIN ? crypto_pwhash_OPSLIMIT_MIN : opsLimit;
    g_mem = memLimit < crypto_pwhash_MEMLIMIT_MIN ? crypto_pwhash_MEMLIMIT_MIN : memLimit;
}

void passhash_reset_cost() {
    g_ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    g_mem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
}

void passhash_wipe(std::string& secret) {
    // Zeroing comes before clear(), which only resets the length and would leave the characters in
    // the buffer.
    if (!secret.empty()) sodium_memzero(secret.data(), secret.size());
    secret.clear();
    secret.shrink_to_fit();
}
