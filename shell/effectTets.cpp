// On the frame the A key goes down: scale 160, z scale on to 300 over 2 s, and the effect.
#include "shell/effectTets.h"

#include "platform/anim/Tween.h"
#include "platform/core/Engine.h"

void effectTets::update(float /*dt*/) {
    if (!pb::Engine::get().input.keyDown(pb::Key::A)) return;
    node()->setLocalScale(glm::vec3(160.f));
    pb::Tween::scale(node(), glm::vec3(160.f, 160.f, 300.f), 2.f);
    if (ef) ef->play();
}
