// Development aid: the A key blows the node up and plays its particle effect.
#pragma once

#include "platform/anim/ParticleEmitter.h"
#include "platform/core/Component.h"

class effectTets : public pb::Component {
  public:
    pb::ParticleEmitter* ef = nullptr;

    void update(float dt) override;
};
