// Drag rotation of a gun model about its own local axes.
#include "games/gun/GunRotate.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Engine.h"

void GunRotate::update(float) {
    const pb::Input& in = pb::Engine::get().input;
    if (in.pointerDown) _mouseReference = glm::vec3(in.pointerPos, 0.f);
    if (!in.pointerHeld) return;

    glm::vec3 current(in.pointerPos, 0.f);
    glm::vec3 offset = _mouseReference - current;
    _mouseOffset = offset;
    _rotation.x = -sensitivity * offset.y;
    _rotation.y = sensitivity * offset.x;
    _rotation.z = 0.f;

    // Turned about the node's own axes: the turn is applied after (inside) its rotation, z first,
    // then x, then y, as Euler turns of a model usually are.
    glm::quat turn = glm::angleAxis(glm::radians(_rotation.y), glm::vec3(0, 1, 0)) *
                     glm::angleAxis(glm::radians(_rotation.x), glm::vec3(1, 0, 0));
    node()->setLocalRotation(node()->localRotation() * turn);
    _mouseReference = current;
}
