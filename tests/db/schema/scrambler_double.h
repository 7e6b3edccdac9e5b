#pragma once

// A stand-in for the users subsystem's password scrambler: a fixed key character in
// front, each character shifted by one. Reversible and one character longer, as the
// real one is; counts its calls.
#include <string>

#include "db/schema/initdbtable.h"

struct ScramblerDouble {
    int encryptCalls = 0;
    int decryptCalls = 0;

    static std::string shift(const std::string& s, int by) {
        std::string r = s;
        for (char& c : r) c = static_cast<char>(static_cast<unsigned char>(c) + by);
        return r;
    }
    void install() {
        PASSSCRAMBLERSET(
            [this](const std::string& plain) {
                ++encryptCalls;
                return "K" + shift(plain, 1);
            },
            [this](const std::string& s) {
                ++decryptCalls;
                return s.size() <= 1 ? std::string() : shift(s.substr(1), -1);
            });
    }
    ~ScramblerDouble() { PASSSCRAMBLERSET(nullptr, nullptr); }
};

// An old row under KVUPDATE made of {name, value} pairs.
#include <map>
class MapRow : public DBROWSOURCE {
public:
    std::map<std::string, DBVALUE> fields;
    std::optional<DBVALUE> FIELDGET(const std::string& name) const override {
        auto it = fields.find(name);
        if (it == fields.end()) return std::nullopt;
        return it->second;
    }
};
