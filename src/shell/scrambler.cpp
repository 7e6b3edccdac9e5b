/*
 * Scrambles and unscrambles text with a running XOR whose key for each character comes from the
 * scrambled character before it and its position. Both directions must step that key identically,
 * or everything after the first difference is garbled.
 */
#include "shell/scrambler.h"

#include "db/schema/initdbtable.h"
#include "platform/runtime/random.h"

std::string passencrypt_with_lead(const std::string& plain, uint8_t lead) {
    std::string out;
    out.reserve(plain.size() + 1);
    out.push_back(static_cast<char>(lead));
    uint8_t prev = lead;
    for (size_t i = 0; i < plain.size(); ++i) {
        // With lead 1, "AB" (65, 66) becomes 1, 64, 3: 1 XOR 65 = 64, the next key is 64 XOR 1 =
        // 65, and 65 XOR 66 = 3.
        const uint8_t b = static_cast<uint8_t>(prev ^ static_cast<uint8_t>(plain[i]));
        out.push_back(static_cast<char>(b));
        prev = static_cast<uint8_t>(b ^ static_cast<uint8_t>(i + 1));
    }
    return out;
}

std::string PASSENCRYPT(const std::string& plain) {
    // int(fraction * 126 + 1): a code from 1 to 126
    const uint8_t lead = static_cast<uint8_t>(rt::random_below(126) + 1);
    return passencrypt_with_lead(plain, lead);
}

std::string PASSDECRYPT(const std::string& scrambled) {
    if (scrambled.size() <= 1) return {};
    std::string out;
    out.reserve(scrambled.size() - 1);
    uint8_t prev = static_cast<uint8_t>(scrambled[0]);
    for (size_t j = 2; j <= scrambled.size(); ++j) {
        const uint8_t e = static_cast<uint8_t>(scrambled[j - 1]);
        out.push_back(static_cast<char>(prev ^ e));
        // Here j - 1 is the same position that i + 1 is when scrambling.
        prev = static_cast<uint8_t>((j - 1) ^ e);
    }
    return out;
}

void users_install_scrambler() { PASSSCRAMBLERSET(PASSENCRYPT, PASSDECRYPT); }
