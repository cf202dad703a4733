// A text that shows the phone's own time or date, as a real home or lock screen does, so a fake
// one does not give itself away with a frozen 09:41.
#pragma once

#include <ctime>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Locale.h"
#include "platform/ui/Text.h"

class ClockText : public pb::Component {
  public:
    pb::Text* text = nullptr;
    // "clock" 09:41, "status" 9:41 (the status bar's short form), "date" 6月18日 星期二 (in
    // English "Tue, Jun 18").
    std::string format = "clock";

    void update(float dt) override;
    void onEnable() override { update(0); }

    static std::string render(const std::string& format, const std::tm& when,
                              pb::Language lang = pb::Language::Chinese);
};

void registerClockTextType();
