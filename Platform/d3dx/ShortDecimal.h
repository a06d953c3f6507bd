#pragma once
// The nearest double to a short decimal number, without the C library. A number whose digits
// fit a double's 53-bit significand and whose power of ten a double holds exactly (10^0 to
// 10^22) is one multiplication or division away from its value: both operands are exact, so
// that one correctly rounded operation gives the nearest double, bit for bit what strtod gives.
// The text files' coordinates are nearly all of this kind; parsing them this way matters where
// strtod is slow (the browser build's works in 128-bit software floating point).

#include <cstdint>

namespace xfile {

// [first, last) as scanned by the lexer: an optional '-', digits with at most one '.', and an
// optional exponent ('e' or 'E', an optional sign, digits). True with `*value` set when the
// number is short enough to be exact this way; false leaves it to strtod.
inline bool ParseShortDecimal(const char* first, const char* last, double* value) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    std::uint64_t digits = 0;
    int scale = 0;  // the power of ten the digits are multiplied by
    bool anyDigit = false;
    bool inFraction = false;
    for (; p != last; ++p) {
        if (*p == '.' && !inFraction) {
            inFraction = true;
            continue;
        }
        if (*p < '0' || *p > '9') break;
        anyDigit = true;
        digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
        if (digits >= kExactLimit) return false;
        if (inFraction) --scale;
    }
    if (!anyDigit) return false;
    if (p != last) {
        if (*p != 'e' && *p != 'E') return false;
        ++p;
        const bool negativeExponent = p != last && *p == '-';
        if (p != last && (*p == '-' || *p == '+')) ++p;
        if (p == last) return false;
        int exponent = 0;
        for (; p != last; ++p) {
            if (*p < '0' || *p > '9' || exponent > 1000) return false;
            exponent = exponent * 10 + (*p - '0');
        }
        scale += negativeExponent ? -exponent : exponent;
    }
    if (scale < -22 || scale > 22) return false;
    const double significand = static_cast<double>(digits);
    const double magnitude = scale >= 0 ? significand * kPowers[scale] : significand / kPowers[-scale];
    *value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace xfile
