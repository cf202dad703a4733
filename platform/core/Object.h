// Common base of everything a layout or a scenario can point at: nodes, components and assets.
#pragma once

#include <string>

namespace pb {

class Object {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Name of the most derived registered type ("Node", "Image", "GunGamePanel", "AudioClip").
    virtual std::string typeName() const = 0;

    // Parts above the core that hold objects by address (the tween list) hear of each one that
    // goes away, so that they never touch it again. Adding the same hook again changes nothing.
    using ForgetHook = void (*)(Object*);
    static void addForgetHook(ForgetHook hook);
};

}  // namespace pb
