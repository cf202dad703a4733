// Gets the explosion's frames rasterised before they are needed. Pictures are rasterised the
// first time they are drawn at a size, and the explosion's frames are screen-sized: drawn cold,
// the first explosion of a run would stutter. While the bomb counts down (the screen holds still
// and takes no input) this draws one frame after another, all but invisibly, at the explosion's
// own size, so the explosion finds them ready.
#pragma once

#include <cstddef>
#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "shell/AnimPlayer.h"

class BoomGamePanel;

class FrameWarmer : public pb::Component {
  public:
    BoomGamePanel* gamePanel = nullptr;
    AnimPlayer* anim = nullptr;  // whose frames to warm; this node has the same rectangle
    float interval = 0.35f;      // seconds of countdown between two frames

    void awake() override;
    void update(float dt) override;

  private:
    pb::Image* image_ = nullptr;
    std::size_t next_ = 0;    // the next frame to draw
    float wait_ = 0;          // since the last one
    glm::vec2 warmedFor_{0};  // the screen the frames were drawn for
};
