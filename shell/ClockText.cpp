// Writes the local time into its text each frame (only when the text would change).
#include "shell/ClockText.h"

#include <fmt/format.h>

#include "platform/core/Reflect.h"

std::string ClockText::render(const std::string& format, const std::tm& when, pb::Language lang) {
    static const char* const kWeekdays[] = {"日", "一", "二", "三", "四", "五", "六"};
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Only the minutes are padded here, so five past nine gives 9:05, where the last branch gives
    // 09:05.
    if (format == "status") return fmt::format("{}:{:02}", when.tm_hour, when.tm_min);
    // The second modulo keeps the index within 0 to 6 even for a negative weekday: -1 becomes 6,
    // Saturday.
    const int day = ((when.tm_wday % 7) + 7) % 7;
    if (format == "date" && lang == pb::Language::English)
        return fmt::format("{}, {} {}", kDays[day], kMonths[((when.tm_mon % 12) + 12) % 12],
                           when.tm_mday);
    // Reached for every language but English; tm_mon counts from 0, so 5 prints as month 6.
    if (format == "date")
        return fmt::format("{}月{}日 星期{}", when.tm_mon + 1, when.tm_mday, kWeekdays[day]);
    // "clock" and any unrecognised format end up here.
    return fmt::format("{:02}:{:02}", when.tm_hour, when.tm_min);
}

// The elapsed time is ignored, so onEnable can pass 0.
void ClockText::update(float) {
    if (!text) return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string shown = render(format, local, pb::Locale::current());
    if (text->text != shown) text->text = std::move(shown);
}

void registerClockTextType() { PB_COMPONENT(ClockText).PB_FIELDS(text, format); }
