// Writes the local time into its text each frame (only when the text would change).
#include "shell/ClockText.h"

#include <fmt/format.h>

#include "platform/core/Reflect.h"

std::string ClockText::render(const std::string& format, const std::tm& when) {
    static const char* const kWeekdays[] = {"日", "一", "二", "三", "四", "五", "六"};
    if (format == "status") return fmt::format("{}:{:02}", when.tm_hour, when.tm_min);
    if (format == "date")
        return fmt::format("{}月{}日 星期{}", when.tm_mon + 1, when.tm_mday,
                           kWeekdays[((when.tm_wday % 7) + 7) % 7]);
    return fmt::format("{:02}:{:02}", when.tm_hour, when.tm_min);
}

void ClockText::update(float) {
    if (!text) return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string shown = render(format, local);
    if (text->text != shown) text->text = std::move(shown);
}

void registerClockTextType() { PB_COMPONENT(ClockText).PB_FIELDS(text, format); }
