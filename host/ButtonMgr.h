// A button that exists only for some distribution channels or host flags (rewarded video, more
// games, privacy, customer service, exit, the age-rating badge, the language switch). It hides
// itself on its first frame and shows itself again only where its kind is allowed; a click goes
// to the matching bridge command.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/ui/Button.h"

class ButtonMgr : public pb::Component {
  public:
    PB_CLASS_ENUM(BTN, REWARD = 0, MOREGAME = 2,
                  YINSI = 3,  // privacy
                  KEFU = 4,   // customer service
                  EXIT = 5, AGE = 6, LANG = 7, INSTALL = 8, NATIVEICON = 9);

    BTN name = BTN::REWARD;
    pb::Button* btn = nullptr;  // may be absent (a badge without a button)

    // The reward button's action: a video whose success only writes a log line.
    void clickReward();
    // The language switch's action: "zh" becomes "en", anything else "zh".
    void changeLang();

    void awake() override;
    void start() override;

  private:
    void onClick();
    bool allowed();
    void showAgePicture();
};
