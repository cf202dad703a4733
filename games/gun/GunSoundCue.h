// A sound that a gun's animation plays at a moment of its clip (the reload's magazine out, in and
// bolt): a one-shot over the gun play panel's own source, silent while sound effects are off.
#pragma once

#include "platform/assets/Asset.h"
#include "platform/core/Component.h"

class GunSoundCue : public pb::Component {
  public:
    pb::AudioClip* clip = nullptr;

    void Play();
};
