// The event system: hit-testing and the press / drag / release rules for the primary pointer.
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollContent.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace pb {

namespace {

// Shown, enabled and not on its way out: may receive events.
bool usable(const Component* c) {
    // Reads through the pointer, so a stored target must first be known to be alive, by
    // forgetDead() or inTree().
    if (!c || !c->enabled()) return false;
    Node* n = c->node();
    return n && !n->destroyed() && n->activeInHierarchy();
}

// Returns the first usable component of the type. A disabled one counts as absent, so the search
// upwards in targetsAt() passes over it.
template <class C>
C* usableOn(const Node* n) {
    for (auto& c : n->components())
        if (auto* p = dynamic_cast<C*>(c.get()); p && usable(p)) return p;
    return nullptr;
}

bool isRaycastTarget(const Node& n) {
    for (auto& c : n.components()) {
        if (!c->enabled()) continue;
        if (auto* img = dynamic_cast<Image*>(c.get()); img && img->raycastTarget) return true;
        if (auto* txt = dynamic_cast<Text*>(c.get()); txt && txt->raycastTarget) return true;
    }
    return false;
}

void collectHits(Node* n, glm::vec2 world, std::vector<Node*>& out) {
    // A hidden node hides its whole subtree from the pointer. Missing a node's own rectangle does
    // not: its children are still tested and may be hit outside it.
    if (!n->activeSelf() || n->destroyed()) return;
    if (isRaycastTarget(*n) && n->containsWorldPoint(world)) out.push_back(n);
    for (int i = 0; i < n->childCount(); ++i) collectHits(n->child(i), world, out);
}

// Whether the component is still in the live tree. Stored targets are compared by address only
// until found there, so a component destroyed since the press is never touched.
bool inTree(Node* n, const Component* c) {
    for (auto& own : n->components())
        if (own.get() == c) return true;
    for (int i = 0; i < n->childCount(); ++i)
        if (inTree(n->child(i), c)) return true;
    return false;
}

// Takes the list by value, so a handler may add or remove listeners, or destroy their owner, while
// the loop runs over the copy.
void runAll(std::vector<Callback> handlers) {
    for (auto& h : handlers)
        if (h) h();
}

}  // namespace

EventSystem& EventSystem::get() {
    static EventSystem instance;
    return instance;
}

// Drops the press without reading through the targets, which may already be destroyed. No release
// handler or click runs.
void EventSystem::reset() {
    pressing_ = false;
    trigger_ = click_ = scroll_ = slider_ = tinted_ = nullptr;
}

std::vector<Node*> EventSystem::raycastAll(glm::vec2 screen) const {
    std::vector<Node*> hits;
    Node* root = Engine::get().stage();
    if (!root) return hits;
    Canvas* canvas = Canvas::main();
    glm::vec2 world = canvas ? canvas->screenToWorld(screen) : screen;
    collectHits(root, world, hits);
    // Pre-order is drawing order; the last drawn is on top.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

// Interactable is not checked: a shown, enabled button that refuses clicks still counts.
bool EventSystem::handlesEvents(const Node& n) {
    return usableOn<Button>(&n) || usableOn<Toggle>(&n) || usableOn<Slider>(&n) ||
           usableOn<ScrollContent>(&n) || usableOn<EventTrigger>(&n);
}

EventSystem::Targets EventSystem::targetsAt(glm::vec2 screen) const {
    Targets t;
    auto hits = raycastAll(screen);
    if (hits.empty()) return t;
    bool clickFound = false, sliderFound = false;
    // Only the topmost hit and its ancestors are searched, so a picture without handlers blocks a
    // button behind it unless that button is an ancestor. Each role is filled on its own: a label
    // inside a button inside a scroll content yields both a click and a scroll target.
    for (Node* n = hits.front(); n; n = n->parent()) {
        if (!t.trigger) t.trigger = usableOn<EventTrigger>(n);
        if (!clickFound) {
            // The first clickable upwards takes the click; a disabled one swallows it.
            if (auto* b = usableOn<Button>(n)) {
                clickFound = true;
                if (b->interactable) t.click = b;
            } else if (auto* tg = usableOn<Toggle>(n)) {
                clickFound = true;
                if (tg->interactable) t.click = tg;
            }
        }
        if (!t.scroll) t.scroll = usableOn<ScrollContent>(n);
        // As with clicks, the nearest slider ends the search even when it is not interactable.
        if (!sliderFound)
            if (auto* s = usableOn<Slider>(n)) {
                sliderFound = true;
                if (s->interactable) t.slider = s;
            }
    }
    return t;
}

void EventSystem::forgetDead() {
    Component** slots[] = {&trigger_, &click_, &scroll_, &slider_, &tinted_};
    Node* root = Engine::get().stage();
    for (Component** s : slots)
        if (*s && (!root || !inTree(root, *s))) *s = nullptr;
}

void EventSystem::process() {
    Input& in = Engine::get().input;
    forgetDead();
    glm::vec2 p = in.pointerPos;
    // A cancel belongs to the latest press that ended in this frame.
    const bool cancelled = in.pointerCancelled;
    if (pressing_ && (in.pointerUp || in.pointerDown)) {
        // The earlier press ended in this frame, perhaps with a new one beginning.
        const bool newOneEnded = in.pointerDown && !in.pointerHeld;
        pointerUp(p, cancelled && !newOneEnded);
        if (in.pointerDown) {
            pointerDown(p);
            if (!in.pointerHeld) pointerUp(p, cancelled);
        }
        return;
    }
    if (in.pointerDown) pointerDown(p);
    if (pressing_ && in.pointerHeld && p != lastPos_) pointerMove(p);
    if (pressing_ && (in.pointerUp || !in.pointerHeld)) pointerUp(p, cancelled);
}

void EventSystem::pointerDown(glm::vec2 screen) {
    pressing_ = true;
    pressPos_ = lastPos_ = screen;
    Targets t = targetsAt(screen);
    trigger_ = t.trigger;
    click_ = t.click;
    scroll_ = t.scroll;
    slider_ = t.slider;
    tinted_ = nullptr;

    if (auto* trig = static_cast<EventTrigger*>(trigger_)) {
        trig->pressed = true;
        runAll(trig->onPress);
    }
    forgetDead();  // a press handler may have changed the tree

    if (auto* b = dynamic_cast<Button*>(click_); b && usable(b)) {
        b->pressed = true;
        if (auto* img = b->node()->getComponent<Image>()) {
            baseColor_ = img->color;
            const Color& k = b->pressedTint;
            tintColor_ = {baseColor_.r * k.r, baseColor_.g * k.g, baseColor_.b * k.b,
                          baseColor_.a * k.a};
            img->color = tintColor_;
            tinted_ = img;
        }
    }
    if (auto* s = static_cast<ScrollContent*>(scroll_); s && usable(s)) s->dragging = true;
    if (auto* s = static_cast<Slider*>(slider_); s && usable(s)) s->setFromScreen(screen);
}

void EventSystem::pointerMove(glm::vec2 screen) {
    glm::vec2 prev = lastPos_;
    lastPos_ = screen;
    Canvas* canvas = Canvas::main();
    if (auto* s = static_cast<ScrollContent*>(scroll_); s && usable(s)) {
        // The content's position is in its parent's units: measure the finger there.
        Node* parent = s->node()->parent();
        glm::vec2 d = screen - prev;
        if (canvas && parent)
            d = canvas->screenToLocal(parent, screen) - canvas->screenToLocal(parent, prev);
        else if (canvas)
            d = canvas->screenToWorld(screen) - canvas->screenToWorld(prev);
        s->dragBy(d);
        // The distance runs straight from the press point, in canvas units. At a scale of 0.5, 12
        // pixels make 24 units, which passes the default 20 and cancels the click for good, even
        // if the finger returns.
        if (click_) {
            float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.f;
            if (glm::length(screen - pressPos_) / scale > dragThreshold) {
                // Must come before click_ is cleared, since it finds the pressed button through
                // click_.
                unpress();
                click_ = nullptr;
            }
        }
    }
    if (auto* s = static_cast<Slider*>(slider_); s && usable(s)) s->setFromScreen(screen);
}

void EventSystem::unpress() {
    if (auto* img = static_cast<Image*>(tinted_)) {
        // Restore only what is still our tint: a colour or alpha set while held stays.
        float* cur = &img->color.r;
        const float* base = &baseColor_.r;
        const float* tint = &tintColor_.r;
        // Channels are compared one by one. If white was tinted to 0.85 and a handler then set
        // alpha to 0, red, green and blue return to 1 and alpha stays 0.
        for (int i = 0; i < 4; ++i)
            if (cur[i] == tint[i]) cur[i] = base[i];
        tinted_ = nullptr;
    }
    if (auto* b = dynamic_cast<Button*>(click_)) b->pressed = false;
}

void EventSystem::pointerUp(glm::vec2 screen, bool cancelled) {
    if (screen != lastPos_) pointerMove(screen);
    Targets up = targetsAt(screen);
    unpress();
    auto* trig = static_cast<EventTrigger*>(trigger_);
    Component* click = click_;
    if (auto* s = static_cast<ScrollContent*>(scroll_)) s->dragging = false;
    if (trig) trig->pressed = false;
    pressing_ = false;
    trigger_ = click_ = scroll_ = slider_ = nullptr;

    // A cancelled press is still released (a hold ends), but it is no tap.
    if (trig && usable(trig)) runAll(trig->onRelease);
    if (cancelled || !click || click != up.click) return;
    // The release handlers may have hidden the control, or swapped the stage under it.
    Node* root = Engine::get().stage();
    if (!root || !inTree(root, click) || !usable(click)) return;
    if (auto* b = dynamic_cast<Button*>(click))
        b->click();
    else if (auto* t = dynamic_cast<Toggle*>(click))
        t->click();
}

}  // namespace pb
