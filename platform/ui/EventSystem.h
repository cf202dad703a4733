// Turns the primary pointer into UI events: hit-test every raycast target under the point,
// topmost first (drawing order is tree pre-order, later siblings on top); a press goes to the
// first node upwards from the hit that handles presses, a click to the one that handles clicks
// when the release lands on that same node; a drag moves a scroll content or a slider.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "platform/core/Value.h"

namespace pb {

class Node;
class Component;
class Button;
class Toggle;
class Slider;
class ScrollContent;
class EventTrigger;

class EventSystem {
  public:
    static EventSystem& get();
    // Every shown raycast target under the screen point, topmost first.
    std::vector<Node*> raycastAll(glm::vec2 screen) const;
    // Whether the node carries something that takes pointer events (button, toggle, slider,
    // scroll content, event trigger), shown and enabled.
    static bool handlesEvents(const Node& n);
    void process();  // one frame of input
    void reset();

    // A press on a scroll content that moves further than this (canvas units) is a drag, not a
    // click: paging through a menu must not open the button the swipe began on.
    float dragThreshold = 20.f;

  private:
    struct Targets {
        EventTrigger* trigger = nullptr;
        Component* click = nullptr;  // Button or Toggle, interactable
        ScrollContent* scroll = nullptr;
        Slider* slider = nullptr;
    };
    Targets targetsAt(glm::vec2 screen) const;
    void pointerDown(glm::vec2 screen);
    void pointerMove(glm::vec2 screen);
    void pointerUp(glm::vec2 screen, bool cancelled = false);
    void forgetDead();  // drops targets whose component has left the tree
    void unpress();     // ends the button tint and its pressed state

    bool pressing_ = false;
    Component* trigger_ = nullptr;
    Component* click_ = nullptr;
    Component* scroll_ = nullptr;
    Component* slider_ = nullptr;
    Component* tinted_ = nullptr;  // the Image darkened while its button is held
    Color baseColor_, tintColor_;
    glm::vec2 pressPos_{0, 0}, lastPos_{0, 0};
};

}  // namespace pb
