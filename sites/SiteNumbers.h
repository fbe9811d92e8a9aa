#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace kestrova::sites {

// Numbers the stand-ins make up, fixed by a text so that every start serves the same pages.
inline uint64_t Fnv(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

// A number from 0 to 1 that depends only on the text.
inline double Unit(const std::string& text) {
    return static_cast<double>(Fnv(text) % 100000) / 100000.0;
}

// One decimal, as odds are written ("12.3").
inline std::string Fixed1(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", value);
    return buf;
}

}  // namespace kestrova::sites
