// Scenario references against the live tree: from `GunGamePanel#0.nowGun.magazineFull` to the
// node, component or field it names, through the type registry. Also turns scenario values into
// runtime values and compares and describes them for reports.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "platform/core/Value.h"
#include "scenario/Syntax.h"

namespace pb::scn {

// A reference that does not lead anywhere in the live tree right now.
struct ResolveError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Resolved {
    enum class Kind { Node, Component, Value };
    Kind kind = Kind::Node;
    Node* node = nullptr;            // Kind::Node
    Component* component = nullptr;  // Kind::Component
    Ref ref;                         // Kind::Value: a field, property, element or member
    bool angular = false;            // a rotation: compares modulo 360
    std::string text;                // the reference as written
    bool flatRect = false;           // a node's size: its `.z` reads 0

    // The node or component named, or the object a pointer field holds (nullptr when empty).
    Object* object() const;
};

Resolved resolve(const RefExpr& r);
Resolved resolve(const std::string& text);

// What the last `call` of the file returned, for references that start with `result`.
struct CallResult {
    bool made = false;               // a call has run in this file
    bool returned = false;           // and it returned (it did not fail)
    std::string call;                // "ScnProbe#0.Twice", for messages
    const TypeInfo* type = nullptr;  // what the operation returns; nullptr for nothing
    Value value;                     // a value, node or component
    std::shared_ptr<void> kept;      // the returned list or map itself, read through `type`
};
void setCallResult(CallResult r);
const CallResult& callResult();

// The node a reference means for shown, hidden, tap and node properties.
Node* nodeOf(const Resolved& r);
// The component a reference means: itself, the object a pointer field holds, or the first
// component on its node that `fits`.
template <class C>
C* componentOf(const Resolved& r) {
    if (auto* c = dynamic_cast<C*>(r.object())) return c;
    Node* n = nodeOf(r);
    return n->getComponent<C>();
}

// Every live component of the type (derived types included), in tree order.
std::vector<Component*> liveComponents(const ComponentType& t);
const ComponentType& componentType(const std::string& name);  // throws ResolveError

// The runtime value a reference stands for: an Object* for nodes and components.
Value valueOf(const Resolved& r);

// A scenario value as a runtime value; with `target`, converted to that type (an asset path
// loads the asset, a component given for a node field means its node, and so on). Throws
// ResolveError.
Value evalValue(const ValueExpr& e, const TypeInfo* target = nullptr);

struct Comparison {
    bool equal = false;
    std::string seen;  // the actual value, described
};
// Numbers within `tolerance` (modulo 360 when angular); vectors and colours member by member;
// texts exactly; objects by identity (pictures and clips by path).
Comparison compareValues(const Value& actual, const TypeInfo* type, const Value& expected,
                         double tolerance, bool angular);

std::string describe(const Value& v, const TypeInfo* type = nullptr);
// "int", "PanelType", "GunController", "node", "picture": a field's type as a reader knows it.
std::string typeLabel(const TypeInfo& t);
std::string describeObject(const Object* o);

}  // namespace pb::scn
