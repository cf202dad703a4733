// The snake hisses as it appears and now and then while it crawls: a one-shot on its own source,
// silent while sound effects are off. Its node is the snake's, so it starts and stops with it.
#pragma once

#include "platform/assets/Asset.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class SnakeHiss : public pb::Component {
  public:
    pb::AudioClip* clip = nullptr;
    pb::AudioSource* source = nullptr;
    float minGap = 3;  // seconds between hisses, drawn anew each time
    float maxGap = 6;

    void onEnable() override;

  private:
    void hiss();
    pb::Routine hissing();
};
