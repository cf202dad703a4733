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
};

}  // namespace pb
