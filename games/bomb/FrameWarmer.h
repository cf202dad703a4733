// Gets the explosion's frames rasterised before they are needed. They are screen-sized and the
// explosion shows them one after another from its first frame, so as the countdown starts (the
// screen holds still and takes no input) this asks the renderer to rasterise them all, on its
// workers, at the size of this node, which has the explosion's rectangle.
#pragma once

#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "shell/AnimPlayer.h"

class BoomGamePanel;

class FrameWarmer : public pb::Component {
  public:
    BoomGamePanel* gamePanel = nullptr;
    AnimPlayer* anim = nullptr;  // whose frames to prepare; this node has the same rectangle

    void update(float dt) override;

  private:
    bool counting_ = false;   // the countdown was running in the last frame
    glm::vec2 warmedFor_{0};  // the screen the frames were asked for
};
