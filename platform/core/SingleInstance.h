// One live instance of a manager class (the panel manager, the sound player, the host bridge...),
// with what becomes of a second one written where the class claims its place:
//
//     void PanelManager::awake() {
//         pb::claimInstance(instance, this, pb::InstancePolicy::FirstStays);
//     }
//     PanelManager::~PanelManager() { pb::releaseInstance(instance, this); }
#pragma once

#include "platform/core/Node.h"

namespace pb {

enum class InstancePolicy {
    FirstStays,            // a later one removes its own node at the end of the frame
    FirstStaysLaterLives,  // a later one stays in the tree, but is not the instance
    LatestWins,            // a later one takes over
};

// Makes self the instance unless the policy keeps an earlier one; true when self is it.
template <class T>
bool claimInstance(T*& instance, T* self, InstancePolicy policy) {
    if (!instance || instance == self || policy == InstancePolicy::LatestWins) {
        instance = self;
        return true;
    }
    if (policy == InstancePolicy::FirstStays && self->node()) self->node()->destroy();
    return false;
}

// Gives the place up when self holds it (from the destructor).
template <class T>
void releaseInstance(T*& instance, const T* self) {
    if (instance == self) instance = nullptr;
}

}  // namespace pb
