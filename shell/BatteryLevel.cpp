// Reads the phone's charge into a fake status bar.
#include "shell/BatteryLevel.h"

#include <algorithm>
#include <string>

#include "platform/core/Platform.h"
#include "platform/core/Reflect.h"

namespace {
// Reading the charge asks the system (files under /sys on Linux): often enough for a status bar.
constexpr float kReadEvery = 30;
}  // namespace

void BatteryLevel::onEnable() {
    nextRead_.start(kReadEvery);
    show(pb::Platform::batteryPercent().value_or(fallback));
}

void BatteryLevel::update(float dt) {
    if (!nextRead_.tick(dt)) return;
    nextRead_.start(kReadEvery);
    show(pb::Platform::batteryPercent().value_or(fallback));
}

void BatteryLevel::show(int percent) {
    percent = std::clamp(percent, 0, 100);
    if (text) {
        std::string shown = std::to_string(percent) + "%";
        if (text->text != shown) text->text = std::move(shown);
    }
    if (fill) fill->fillAmount = float(percent) / 100.f;
}

void registerBatteryLevelType() { PB_COMPONENT(BatteryLevel).PB_FIELDS(text, fill, fallback); }
