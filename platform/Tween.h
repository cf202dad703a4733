// Value animation: a node's local x or y, local rotation (the shortest way), local scale, an
// image's alpha or fill amount, to a target over a duration. Tweens live on one global list:
// hiding a node does not stop them, and a new tween on the same target does not cancel an older
// one unless asked (kill).
#pragma once

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "Object.h"

namespace pb {

class Node;
class Image;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine,
                  OutSine, InOutSine, OutBack, OutBounce };
bool easeFromName(const std::string& name, Ease& out);  // "Linear", "OutQuad", ...
float applyEase(Ease e, float t);

enum class TweenProp { LocalX, LocalY, LocalRotation, LocalScale, Alpha, Fill };

class Tween {
public:
    Tween& ease(Ease e) { ease_ = e; return *this; }
    Tween& delay(float s) { delay_ = s; return *this; }
    Tween& onComplete(std::function<void()> f) { complete_ = std::move(f); return *this; }
    bool finished() const { return finished_; }
    Object* target() const { return target_; }
    TweenProp property() const { return prop_; }

    // Starting a tween reads the start value at once.
    static Tween& moveX(Node* n, float to, float duration);
    static Tween& moveY(Node* n, float to, float duration);
    static Tween& rotate(Node* n, glm::vec3 eulerTo, float duration);
    static Tween& scale(Node* n, glm::vec3 to, float duration);
    static Tween& alpha(Image* img, float to, float duration);
    static Tween& fill(Image* img, float to, float duration);

    static void advanceAll(float dt);
    // Stops every tween on the target (and one property when given); completion does not run.
    static void kill(Object* target);
    static void kill(Object* target, TweenProp p);
    static int activeCount();
    static void clearAll();

private:
    static Tween& add(Object* target, TweenProp p, float duration);
    void step(float dt);
    void apply(float k);

    Object* target_ = nullptr;
    TweenProp prop_{};
    float duration_ = 0, delay_ = 0, elapsed_ = 0;
    Ease ease_ = Ease::OutQuad;
    bool finished_ = false;
    std::function<void()> complete_;
    glm::vec3 from_{0.f}, to_{0.f};
    glm::quat qFrom_{1, 0, 0, 0}, qTo_{1, 0, 0, 0};
};

}  // namespace pb
