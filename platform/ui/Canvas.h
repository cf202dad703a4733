// The root of a UI tree. Scale-to-fit: the canvas rectangle is the screen expressed in canvas
// units, with the reference size fitted inside it (matching width or height, whichever is
// smaller). Canvas and screen coordinates are y-up with the origin at the bottom left.
#pragma once

#include <glm/vec2.hpp>

#include "platform/core/Component.h"

namespace pb {

class Canvas : public Component {
  public:
    glm::vec2 referenceSize{1080, 1920};
    float worldScale = 1.f;  // world units per canvas unit, on every screen size

    // Lays the canvas node over the screen; called by the engine before events and drawing.
    void fitToScreen(glm::vec2 screenPixels);
    // Fits every root canvas under root (the first canvas down each branch; nested canvases
    // follow their root): the engine each frame, the renderer before drawing, a screen change.
    static void fitAll(Node& root, glm::vec2 screenPixels);
    float scaleFactor() const { return scale_; }  // screen pixels per canvas unit
    // Screen pixels per world unit: how the renderer turns world positions into pixels.
    float pixelsPerWorldUnit() const { return scale_ / units(); }

    // Screen pixels to world (the canvas's "camera") and back.
    glm::vec2 screenToWorld(glm::vec2 screen) const;
    glm::vec2 worldToScreen(glm::vec2 world) const;
    // Screen point to the local rectangle coordinates of `rect` (relative to its pivot).
    glm::vec2 screenToLocal(Node* rect, glm::vec2 screen) const;

    static Canvas* main();  // the first shown canvas of the stage
    // The canvas a node is drawn by (the nearest above it, or the main one), and the centre of the
    // node's rectangle in screen pixels on it: where a finger taps the node.
    static Canvas* above(Node* n);
    static glm::vec2 screenCentreOf(Node* n);

    void awake() override;

  private:
    // A world scale of 0 or less would fold the canvas to a point: taken as 1.
    float units() const { return worldScale > 0 ? worldScale : 1.f; }
    float scale_ = 1.f;
};

}  // namespace pb
