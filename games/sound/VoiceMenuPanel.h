// The sound prank's chooser: a scrolling list of prank sounds; an entry opens the play panel on
// its sound.
#pragma once

#include "platform/core/Node.h"
#include "platform/ui/Button.h"
#include "shell/PanelBase.h"

class VoiceMenuPanel : public PanelBase {
  public:
    pb::Button* homeBtn = nullptr;
    pb::Node* scrollView = nullptr;  // the list; its entries are bound to JumpGame in the layout

    void JumpGame(int index);

    void awake() override;
};
