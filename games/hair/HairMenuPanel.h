// The hair-clipper prank's start panel: home and start.
#pragma once

#include "platform/ui/Button.h"
#include "shell/PanelBase.h"

class HairMenuPanel : public PanelBase {
  public:
    pb::Button* homeBtn = nullptr;
    pb::Button* startBtn = nullptr;

    void awake() override;
};
