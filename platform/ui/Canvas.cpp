// Scale-to-fit of the root canvas and the conversions between screen, world and rectangle
// coordinates.
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"

namespace pb {

void Canvas::fitToScreen(glm::vec2 screen) {
    Node* n = node();
    if (!n || screen.x <= 0 || screen.y <= 0 || referenceSize.x <= 0 || referenceSize.y <= 0)
        return;
    scale_ = std::min(screen.x / referenceSize.x, screen.y / referenceSize.y);
    // The canvas rectangle is the whole screen in canvas units, centred on the screen centre.
    n->anchorMin = n->anchorMax = n->pivot = {0.5f, 0.5f};
    n->sizeDelta = screen / scale_;
    n->setLocalRotation(glm::quat(1, 0, 0, 0));
    // Uniform, z included: a child turned about x or y keeps its true size on screen.
    n->setLocalScale(glm::vec3(units()));
    glm::vec2 centre = screenToWorld(screen * 0.5f);
    n->setWorldPosition({centre.x, centre.y, 0.f});
}

// World units are canvas units times worldScale, whatever the screen: a pixel is
// worldScale / scale_ world units, and world (0, 0) is the screen's bottom-left corner.
glm::vec2 Canvas::screenToWorld(glm::vec2 screen) const { return screen / scale_ * units(); }

glm::vec2 Canvas::worldToScreen(glm::vec2 world) const { return world / units() * scale_; }

glm::vec2 Canvas::screenToLocal(Node* rect, glm::vec2 screen) const {
    if (!rect) return screen;
    return rect->worldToLocal(screenToWorld(screen));
}

namespace {
Canvas* firstShownCanvas(Node& n) {
    if (!n.activeSelf()) return nullptr;
    if (auto* c = n.getComponent<Canvas>()) return c;
    for (int i = 0; i < n.childCount(); ++i)
        if (Canvas* c = firstShownCanvas(*n.child(i))) return c;
    return nullptr;
}
}  // namespace

Canvas* Canvas::main() {
    Node* stage = Engine::get().stage();
    return stage ? firstShownCanvas(*stage) : nullptr;
}

void Canvas::fitAll(Node& n, glm::vec2 screen) {
    if (auto* c = n.getComponent<Canvas>()) {
        c->fitToScreen(screen);
        return;
    }
    for (int i = 0, e = n.childCount(); i < e; ++i) fitAll(*n.child(i), screen);
}

void Canvas::awake() { fitToScreen(Engine::get().screenSize()); }

Canvas* Canvas::above(Node* n) {
    for (Node* p = n; p; p = p->parent())
        if (auto* c = p->getComponent<Canvas>()) return c;
    return main();
}

glm::vec2 Canvas::screenCentreOf(Node* n) {
    glm::vec2 local = n->rectMin() + n->rectSize() * 0.5f;
    glm::vec4 w = n->worldMatrix() * glm::vec4(local, 0.f, 1.f);
    Canvas* c = above(n);
    return c ? c->worldToScreen({w.x, w.y}) : glm::vec2(w.x, w.y);
}

}  // namespace pb
