// The properties a scenario reference reads and sets besides the registry's fields: every node's
// transform and rectangle, every component's `enabled`, and the runtime widgets' own (an image's
// alpha, a toggle's isOn, a slider's value, ...). They are all here, in one place, so that they
// can move into the type registry with nothing else to change.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "scenario/Refs.h"

namespace pb::scn {

// A value reached through a getter and an optional setter (read-only without one).
template <class T>
Ref property(std::function<T()> get, std::function<void(T)> set = {}) {
    const TypeInfo* t = &typeOf<T>();
    std::function<void(const Value&)> setter;
    if (set)
        setter = [set, t](const Value& v) {
            T x{};
            t->set(&x, v);
            set(x);
        };
    else
        setter = [](const Value&) { throw ReflectError("this property is read-only"); };
    return Ref(
        t,
        [get, t] {
            T v = get();
            return t->get(&v);
        },
        std::move(setter));
}

// A node's property `name` into out (a value, with whether it is angular or a flat rectangle).
bool nodeProperty(Node* n, const std::string& name, Resolved& out);

// The runtime's own objects that a reference may start with (`Audio.masterVolume`), when no
// component type has that name.
bool isGlobalObject(const std::string& name);
bool globalProperty(const std::string& object, const std::string& name, Ref& out);

}  // namespace pb::scn
