// Value animation: a node's local x or y, local rotation (the shortest way), local scale, or any
// numeric field or property a component registers, to a target over a duration. Tweens live on one
// global list: hiding a node does not stop them, and a new tween on the same target does not cancel
// an older one unless asked (kill).
#pragma once

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace pb {

class Node;
class Image;
class Component;

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack,
    OutBounce
};
bool easeFromName(const std::string& name, Ease& out);  // "Linear", "OutQuad", ...
float applyEase(Ease e, float t);

// The properties the node tweens below animate, by the name kill() knows them by.
enum class TweenProp { LocalX, LocalY, LocalRotation, LocalScale, Alpha, Fill };
const char* tweenPropName(TweenProp p);  // "localX", "localY", "rotation", "scale", "alpha", "fill"

class Tween {
  public:
    Tween& ease(Ease e) {
        ease_ = e;
        return *this;
    }
    Tween& delay(float s) {
        delay_ = s;
        return *this;
    }
    Tween& onComplete(std::function<void()> f) {
        complete_ = std::move(f);
        return *this;
    }
    bool finished() const { return finished_; }
    Object* target() const { return target_; }
    const std::string& property() const { return prop_; }

    // Starting a tween reads the start value at once.
    static Tween& moveX(Node* n, float to, float duration);
    static Tween& moveY(Node* n, float to, float duration);
    static Tween& rotate(Node* n, glm::vec3 eulerTo, float duration);
    static Tween& scale(Node* n, glm::vec3 to, float duration);
    static Tween& alpha(Image* img, float to, float duration);  // its "alpha" property
    static Tween& fill(Image* img, float to, float duration);   // its "fill" property
    // Any numeric field or property a component registers (an energy bar's fill, a volume):
    // tween(source, "volume", 0, 1). Throws ReflectError when it has no such number to set.
    static Tween& to(Component* c, const std::string& property, float to, float duration);

    static void advanceAll(float dt);
    // Stops every tween on the target (and one property when given); completion does not run.
    static void kill(Object* target);
    static void kill(Object* target, TweenProp p);
    static void kill(Object* target, const std::string& property);
    static int activeCount();
    static void clearAll();

  private:
    // A tween of the value that set(k) writes for k from 0 (start) to 1 (end).
    static Tween& add(Object* target, std::string property, float duration,
                      std::function<void(float)> set);
    static Tween& moveAxis(Node* n, int axis, float to, float duration);  // 0 x, 1 y
    void step(float dt);

    Object* target_ = nullptr;
    std::string prop_;
    float duration_ = 0, delay_ = 0, elapsed_ = 0;
    Ease ease_ = Ease::OutQuad;
    bool finished_ = false;
    std::function<void()> complete_;
    std::function<void(float)> set_;
};

}  // namespace pb
