// The fake home screen's clock and date, as the phone writes them.
#include <gtest/gtest.h>

#include "shell/ClockText.h"

TEST(ClockText, WritesTheTimeAndDateAsThePhoneDoes) {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;  // December
    t.tm_mday = 25;
    t.tm_wday = 5;  // Friday
    t.tm_hour = 7;
    t.tm_min = 5;
    const struct {
        const char* format;
        const char* shown;
    } cases[] = {
        {"clock", "07:05"}, {"status", "7:05"}, {"date", "12月25日 星期五"}, {"other", "07:05"}};
    for (auto c : cases) EXPECT_EQ(ClockText::render(c.format, t), c.shown) << c.format;
    t.tm_wday = 0;
    t.tm_mon = 0;
    t.tm_mday = 1;
    EXPECT_EQ(ClockText::render("date", t), "1月1日 星期日");
    // In English the date reads as an English phone writes it; the times are the same.
    EXPECT_EQ(ClockText::render("date", t, pb::Language::English), "Sun, Jan 1");
    EXPECT_EQ(ClockText::render("status", t, pb::Language::English), "7:05");
}
