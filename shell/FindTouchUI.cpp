// The event system's own hit test, so the lookup agrees with where a tap would go.
#include "shell/FindTouchUI.h"

#include "platform/core/Engine.h"
#include "platform/ui/EventSystem.h"

pb::Node* FindTouchUI::ClickUI() {
    const glm::vec2 at = pb::Engine::get().input.pointerPos;
    list.clear();
    for (pb::Node* n : pb::EventSystem::get().raycastAll(at)) list.push_back({n});
    pb::Node* hit = FindFirstRaycast(list).node;
    if (!hit) return nullptr;
    for (pb::Node* n = hit; n; n = n->parent())
        if (pb::EventSystem::handlesEvents(*n)) return n;
    return hit;
}

RaycastResult FindTouchUI::FindFirstRaycast(const std::vector<RaycastResult>& candidates) {
    for (const RaycastResult& r : candidates)
        if (r.node) return r;
    return {};
}
