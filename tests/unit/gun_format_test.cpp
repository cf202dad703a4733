// The chooser's magazine text: floats in general format, as the detail line shows them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shell/GeneralFormat.h"

namespace {

// Runs generalFormat over tables of floats and compares the text exactly, covering plain decimals,
// scientific notation and values that are not finite.
struct Case {
    float value;
    const char* text;
};

TEST(GunGeneralFormat, WritesShortestDigitsWithoutTrailingZeros) {
    // The digits are the fewest that still identify the float, so 0.1f prints as 0.1 but a third
    // needs 0.33333334.
    const Case cases[] = {
        {30.f, "30"},
        {7.5f, "7.5"},
        {0.f, "0"},
        {100.f, "100"},
        {-7.5f, "-7.5"},
        {0.1f, "0.1"},
        {1.f / 3.f, "0.33333334"},
        {12.25f, "12.25"},
        {1000000.f, "1000000"},
        {16777216.f, "16777216"},
        {0.0001f, "0.0001"},
        {0.00012f, "0.00012"},
    };
    for (const Case& c : cases) EXPECT_EQ(generalFormat(c.value), c.text) << c.value;
}

TEST(GunGeneralFormat, SwitchesToScientificForVeryLargeAndVerySmall) {
    // At the low end 0.0001 is still written plainly and 0.00001 is not; at the high end 16777216
    // is plain and 1e9 is not. The exponent carries a sign and at least two digits.
    const Case cases[] = {
        {1e9f, "1E+09"},      {1e10f, "1E+10"},
        {1.5e10f, "1.5E+10"}, {3.4028235e38f, "3.4028235E+38"},
        {0.00001f, "1E-05"},  {-1.5e-5f, "-1.5E-05"},
        {1e-30f, "1E-30"},
    };
    for (const Case& c : cases) EXPECT_EQ(generalFormat(c.value), c.text) << c.value;
}

TEST(GunGeneralFormat, NamesValuesThatAreNotNumbers) {
    EXPECT_EQ(generalFormat(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(generalFormat(std::numeric_limits<float>::infinity()), "∞");
    EXPECT_EQ(generalFormat(-std::numeric_limits<float>::infinity()), "-∞");
}

}  // namespace
