// Short decimals parsed without the C library: every one taken is the very double strtod
// gives, and every one that cannot be exact that way is left to strtod.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "Platform/d3dx/ShortDecimal.h"

namespace {

bool Parse(const std::string& text, double* value) {
    return xfile::ParseShortDecimal(text.data(), text.data() + text.size(), value);
}

// The same bits, so that -0.0 and 0.0 differ.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST(ShortDecimal, TakesShortNumbersExactlyAndLeavesTheRestToStrtod) {
    const char* taken[] = {"0.0",      "-0.0",      "1.",        "-.5",       "0.1",       "3.14159265358979",
                           "-123.456", "1e22",      "1e-22",     "9007199254740991e0", "2.5E+3", "0.000001",
                           "17.0e-3",  "123456789012345.6", "-0.333333333333333"};
    for (const char* text : taken) {
        double value = 0.0;
        ASSERT_TRUE(Parse(text, &value)) << text;
        EXPECT_TRUE(SameBits(value, std::strtod(text, nullptr))) << text << ": " << value;
    }
    const char* left[] = {"",  "-", ".", "1e", "1e-", "9007199254740992.0", "0.12345678901234567",
                          "1e23", "1e-23", "4.9e-324", "1.7976931348623157e308", "1e99999999999", "1x"};
    for (const char* text : left) {
        double value = 42.0;
        EXPECT_FALSE(Parse(text, &value)) << text;
        EXPECT_EQ(value, 42.0) << text << ": nothing is written";
    }
}

// Numbers of the shapes the text files hold, and beyond: each one taken agrees with strtod to
// the bit, and all with at most 15 digits and a power of ten within 10^22 are taken.
TEST(ShortDecimal, AgreesWithStrtodOnRandomNumbers) {
    std::mt19937 random(20240613u);
    std::uniform_int_distribution<int> digit(0, 9), count(0, 12), exponent(-30, 30), coin(0, 3);
    int taken = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string text = coin(random) == 0 ? "-" : "";
        const int whole = count(random) % 8;
        const int fraction = whole == 0 ? 1 + count(random) : count(random);
        for (int d = 0; d < whole; ++d) text += static_cast<char>('0' + digit(random));
        text += '.';
        for (int d = 0; d < fraction; ++d) text += static_cast<char>('0' + digit(random));
        int scale = -fraction;
        if (coin(random) == 0) {
            const int e = exponent(random);
            text += "e" + std::to_string(e);
            scale += e;
        }
        double value = 0.0;
        if (Parse(text, &value)) {
            ++taken;
            ASSERT_TRUE(SameBits(value, std::strtod(text.c_str(), nullptr))) << text << ": " << value;
        } else {
            ASSERT_FALSE(whole + fraction <= 15 && scale >= -22 && scale <= 22) << text << " was left to strtod";
        }
    }
    EXPECT_GT(taken, 150000);
}
