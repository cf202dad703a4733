// The master output switch: the stored "music" key (1 on, 0 off) sets the master volume of all
// audio every frame and shows which indicator is active.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Node.h"

class MusicManager : public pb::Component {
  public:
    pb::Node* music_on = nullptr;
    pb::Node* music_off = nullptr;

    // Stores the value as it is; the next frame applies it (1 or 0; anything else changes nothing).
    void setMusic(int num);

    void awake() override;
    void update(float dt) override;
};
