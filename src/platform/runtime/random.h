#pragma once

#include <cstdint>

// The runtime's random generator. Every draw comes from the operating system's
// cryptographically strong source (getrandom), since the system uses random texts
// for passwords and for the scrambler's lead characters.
namespace rt {

uint64_t random_u64();
// A fraction from 0 up to but not including 1, with 53 random bits.
double random_fraction();
// A whole number from 0 to bound - 1 without modulo bias; 0 when bound is 0.
uint64_t random_below(uint64_t bound);

}  // namespace rt
