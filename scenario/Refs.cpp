// Resolving scenario references through the type registry and the live tree.
#include "scenario/Refs.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/anim/StateMachine.h"
#include "platform/assets/Asset.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "scenario/Properties.h"

namespace pb::scn {

namespace {

// Turns a parsed reference into a live node, a component or a value, and does the reading,
// converting, printing and comparing around it. resolve hands the expression to a Walker, which
// finds the head object and applies the steps in order to one Resolved. nodeOf and valueOf take
// that result further, evalValue builds a value and fits it to a target type, and compareValues
// judges two values, with describe supplying the text. A stage must be loaded before resolving,
// and the last call's result sits in one program-wide slot.
bool isVectorKind(TypeInfo::Kind k) {
    return k == TypeInfo::Kind::Vec2 || k == TypeInfo::Kind::Vec3 || k == TypeInfo::Kind::Color;
}

// Gives -1 for a name the kind does not have: z is 2 on a Vec3 but -1 on a Vec2. Kinds other than
// Color and Vec2 are treated as Vec3, so callers check isVectorKind first.
int memberIndex(TypeInfo::Kind k, std::string_view name) {
    if (k == TypeInfo::Kind::Color) {
        static const char* names[] = {"r", "g", "b", "a"};
        for (int i = 0; i < 4; ++i)
            if (name == names[i]) return i;
        return -1;
    }
    int n = k == TypeInfo::Kind::Vec2 ? 2 : 3;
    static const char* names[] = {"x", "y", "z"};
    for (int i = 0; i < n; ++i)
        if (name == names[i]) return i;
    return -1;
}

// Returns a reference into v itself, so assigning to it changes v. The value must hold a vec2,
// vec3 or Color, since std::get throws for anything else. The index comes from memberIndex and is
// not checked again.
float& vectorSlot(Value& v, int i) {
    ValueBase& b = v;
    if (auto* p = std::get_if<glm::vec2>(&b)) return (*p)[i];
    if (auto* p = std::get_if<glm::vec3>(&b)) return (*p)[i];
    auto& c = std::get<Color>(b);
    return i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a;
}

// `.x` of a vector through the whole vector's getter and setter, so it works for fields and
// computed properties alike.
Ref vectorMember(const Ref& parent, int i) {
    // Both lambdas hold their own copy of the parent Ref, because the caller overwrites the Ref it
    // passed in with this result.
    return Ref(
        &typeOf<float>(),
        [parent, i] {
            Value v = parent.get();
            // A parent that holds no vector at the moment reads as 0 instead of making vectorSlot
            // throw.
            if (!(v.is<glm::vec2>() || v.is<glm::vec3>() || v.is<Color>())) return Value(0.f);
            return Value(vectorSlot(v, i));
        },
        [parent, i](const Value& nv) {
            // The vector is read afresh at each set, so the other members keep their current
            // values: with (1, 2, 3), setting y to 5 sends (1, 5, 3) to the parent's setter. A
            // read-only parent throws there.
            Value v = parent.get();
            vectorSlot(v, i) = nv.toFloat();
            parent.set(v);
        });
}

// A node with an empty path is shown by its name, so that messages do not print an empty pair of
// quotes.
std::string nodeLabel(const Node* n) {
    std::string p = n->path();
    return p.empty() ? n->name : p;
}

// Visits a node before its children, in child order. This order decides what Type#K counts and
// which component a subtree step finds first. A destroyed node is skipped with its whole subtree,
// and a null start visits nothing.
void walkLive(Node* n, const std::function<void(Node&)>& f) {
    if (!n || n->destroyed()) return;
    f(*n);
    for (int i = 0; i < n->childCount(); ++i) walkLive(n->child(i), f);
}

// A component without a registered type matches nothing.
bool isA(const Component* c, const ComponentType& t) {
    const ComponentType* ct = c->componentType();
    return ct && ct->isA(t);
}

// With several matches on one node, the first in component order wins.
Component* findOnNode(Node* n, const ComponentType& t) {
    for (const auto& c : n->components())
        if (isA(c.get(), t)) return c.get();
    return nullptr;
}

}  // namespace

// For pointers, a registered component name is tried first, then the two asset types, then node. A
// pointer that fits none of them falls through to the type's own name, as other kinds do.
std::string typeLabel(const TypeInfo& t) {
    if (t.kind == TypeInfo::Kind::Pointer) {
        if (const ComponentType* ct = TypeRegistry::get().find(t.pointeeType)) return ct->name;
        if (t.pointeeType == std::type_index(typeid(Picture))) return "picture";
        if (t.pointeeType == std::type_index(typeid(AudioClip))) return "clip";
        if (t.pointee == TypeInfo::Pointee::Node) return "node";
    }
    return t.name.empty() ? "value" : t.name;
}

namespace {

std::string kindName(const TypeInfo& t) { return typeLabel(t); }

// Resolves one expression and is then thrown away. The step position is a member because field can
// consume an extra step and upTo needs it for messages.
class Walker {
  public:
    explicit Walker(const RefExpr& r) : r_(r) {}

    Resolved run() {
        Resolved cur;
        cur.text = r_.text;
        Node* stage = Engine::get().stage();
        // Checked before the head is looked at, so even result and Audio references need a stage.
        if (!stage) throw ResolveError("no stage is loaded");
        std::size_t first = 0;  // steps a global head has taken
        // Tested before the registry, so a component type named result could be reached only with
        // an ordinal, as result#0.
        if (r_.head == RefExpr::Head::Type && !r_.ordinal && r_.type == "result") {
            cur = resultHead();
        } else if (r_.head == RefExpr::Head::Type && !r_.ordinal &&
                   !TypeRegistry::get().find(r_.type) && isGlobalObject(r_.type)) {
            // A global has no object to stand on, so its first step must be the property and is
            // consumed here. For Audio.masterVolume the loop below starts at step 1 and finds
            // nothing left to do.
            if (r_.steps.empty() || r_.steps[0].kind != RefStep::Kind::Field)
                throw ResolveError(fmt::format("{}: write {}.PROPERTY", r_.type, r_.type));
            Ref g;
            if (!globalProperty(r_.type, r_.steps[0].name, g))
                throw ResolveError(fmt::format("{} has no property {}", r_.type, r_.steps[0].name));
            cur.kind = Resolved::Kind::Value;
            cur.ref = std::move(g);
            first = 1;
        } else if (r_.head == RefExpr::Head::Path) {
            // Each segment moves one level down from the stage, which itself is not named in the
            // path.
            Node* n = stage;
            for (const auto& seg : r_.path) {
                Node* next = nullptr;
                for (int i = 0; i < n->childCount() && !next; ++i)
                    if (n->child(i)->name == seg && !n->child(i)->destroyed()) next = n->child(i);
                // A name wins over a number: segment 2 finds a live child named "2" first, and
                // only without one the child at index 2, counting from 0. Negative numbers are not
                // tried as an index.
                if (!next)
                    if (auto k = parseInt(seg); k && *k >= 0) next = n->child(*k);
                if (!next)
                    throw ResolveError(
                        fmt::format("no node \"{}\" under {}", seg,
                                    n == stage ? "the stage root" : "\"" + nodeLabel(n) + "\""));
                n = next;
            }
            cur.kind = Resolved::Kind::Node;
            cur.node = n;
        } else {
            const ComponentType& t = componentType(r_.type);
            auto all = liveComponents(t);
            // Ordinals count from 0 in tree order: with three live components, #0 to #2 are
            // accepted. They can shift when the tree changes, since the list is built anew for
            // each resolve.
            if (r_.ordinal) {
                if (*r_.ordinal < 0 || *r_.ordinal >= int(all.size()))
                    throw ResolveError(fmt::format("{}#{}: there {} {} live {}", r_.type,
                                                   *r_.ordinal, all.size() == 1 ? "is" : "are",
                                                   all.size(), r_.type));
                cur.component = all[*r_.ordinal];
            } else {
                if (all.empty()) throw ResolveError(fmt::format("no live {}", r_.type));
                // Several matches without an ordinal are an error, so a reference does not
                // silently depend on tree order.
                if (all.size() > 1)
                    throw ResolveError(
                        fmt::format("{} live {} components; write {}#K to choose one", all.size(),
                                    r_.type, r_.type));
                cur.component = all[0];
            }
            cur.kind = Resolved::Kind::Component;
        }
        // The text is set once at the end: copied at every step, a long reference would cost
        // time quadratic in its length.
        cur.text.clear();
        // The loop runs on the member i_, so that a step which consumes its successor can move it
        // forward.
        for (i_ = first; i_ < r_.steps.size(); ++i_) step(cur, r_.steps[i_]);
        cur.text = r_.text;
        return cur;
    }

  private:
    // `result`: what the last call returned, as a node, a component or a read-only value.
    static Resolved resultHead() {
        // The three checks keep apart no call so far, a call that failed and a call without a
        // return type, so that each gets its own message.
        const CallResult& r = callResult();
        if (!r.made) throw ResolveError("result: no call has run yet in this file");
        if (!r.returned) throw ResolveError(fmt::format("result: {} failed", r.call));
        if (!r.type) throw ResolveError(fmt::format("result: {} returns nothing", r.call));
        Resolved cur;
        Object* o = r.value.toObject();
        if (auto* n = dynamic_cast<Node*>(o)) {
            cur.kind = Resolved::Kind::Node;
            cur.node = n;
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            cur.kind = Resolved::Kind::Component;
            // A returned list or map is read in place from the kept storage, so that count and
            // index work on it. The Ref points into the stored call result and is good only while
            // that result keeps it.
            cur.component = c;
        } else if (r.kept &&
                   (r.type->kind == TypeInfo::Kind::List || r.type->kind == TypeInfo::Kind::Map)) {
            cur.kind = Resolved::Kind::Value;
            cur.ref = Ref(r.type, r.kept.get());
        } else {
            cur.kind = Resolved::Kind::Value;
            // The value is copied into the getter, so a later call does not change a reference
            // already resolved. A null object also ends up here, as a read-only null value.
            Value v = r.value;
            cur.ref = Ref(
                r.type, [v] { return v; },
                [](const Value&) { throw ReflectError("result is read-only"); });
        }
        return cur;
    }

    void step(Resolved& cur, const RefStep& s) {
        switch (s.kind) {
            case RefStep::Kind::Field:
                field(cur, s.name);
                break;
            case RefStep::Kind::Index:
                index(cur, s.name);
                break;
            case RefStep::Kind::Child: {
                // nodeAt also takes a component or a field that holds an object, so a child step
                // can follow any of these and starts from the object's node.
                Node* n = nodeAt(cur);
                Node* c = n->child(s.number);
                if (!c)
                    throw ResolveError(fmt::format("\"{}\" has {} children, no child {}",
                                                   nodeLabel(n), n->childCount(), s.number));
                // The whole Resolved is replaced, so that no Ref or angular flag of the previous
                // value stays behind.
                cur = Resolved{Resolved::Kind::Node, c, nullptr, {}, false, {}};
                break;
            }
            case RefStep::Kind::Component: {
                // The type is looked up before the node, so a misspelt type name is reported as
                // such, whatever the reference has reached.
                const ComponentType& t = componentType(s.name);
                Node* n = nodeAt(cur);
                Component* c = findOnNode(n, t);
                if (!c) throw ResolveError(fmt::format("no {} on \"{}\"", s.name, nodeLabel(n)));
                cur = Resolved{Resolved::Kind::Component, nullptr, c, {}, false, {}};
                break;
            }
            case RefStep::Kind::Subtree: {
                const ComponentType& t = componentType(s.name);
                Node* n = nodeAt(cur);
                Component* found = nullptr;
                // The walk cannot stop early, so the guard keeps the first match. It starts at the
                // node itself, whose own components come before those of its descendants.
                walkLive(n, [&](Node& m) {
                    if (!found) found = findOnNode(&m, t);
                });
                if (!found)
                    throw ResolveError(
                        fmt::format("no {} in the subtree of \"{}\"", s.name, nodeLabel(n)));
                cur = Resolved{Resolved::Kind::Component, nullptr, found, {}, false, {}};
                break;
            }
        }
    }

    // A field value holding a node or component leads on to that object.
    void follow(Resolved& cur) {
        // Nodes, components and plain values pass through unchanged. Pointer values alone are
        // followed, and the pointer is read now, so later changes to the field do not move the
        // reference.
        if (cur.kind != Resolved::Kind::Value || cur.ref.type().kind != TypeInfo::Kind::Pointer)
            return;
        Object* o = cur.ref.get().toObject();
        if (!o) throw ResolveError(fmt::format("{} is null", upTo()));
        if (auto* n = dynamic_cast<Node*>(o)) {
            cur = Resolved{Resolved::Kind::Node, n, nullptr, {}, false, {}};
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            cur = Resolved{Resolved::Kind::Component, nullptr, c, {}, false, {}};
        } else {
            throw ResolveError(
                fmt::format("{} is {}, which has no fields", upTo(), describeObject(o)));
        }
    }

    // A name is looked up by what the reference has reached: first as a member of a value, then as
    // a field of a component, and last as a property of a node. follow runs first, so a pointer
    // field already counts as the object it holds.
    void field(Resolved& cur, const std::string& name) {
        follow(cur);
        if (cur.kind == Resolved::Kind::Value) {
            const TypeInfo& t = cur.ref.type();
            if (isVectorKind(t.kind)) {
                // This must come before memberIndex, which has no z for a Vec2 and would make
                // size.z an error.
                if (cur.flatRect && name == "z") {
                    // A rectangle is flat: its size reads 0 in z, which cannot be set.
                    cur.ref = property<float>([] { return 0.f; });
                    cur.flatRect = false;
                    return;
                }
                int k = memberIndex(t.kind, name);
                if (k < 0)
                    throw ResolveError(
                        fmt::format("{} ({}) has no member {}", upTo(), t.name, name));
                // The angular flag is kept on purpose of the next comparison: rotation.y is still
                // in degrees and wraps like the whole rotation. flatRect is cleared because the
                // value is now a single float.
                cur.ref = vectorMember(cur.ref, k);
                cur.flatRect = false;
                return;
            }
            // A struct without this member goes on to the general error at the end of the block.
            if (t.kind == TypeInfo::Kind::Struct && t.member(name)) {
                cur.ref = cur.ref.member(name);
                if (!cur.ref) throw ResolveError(fmt::format("{} has no member {}", upTo(), name));
                return;
            }
            if (t.kind == TypeInfo::Kind::Map) {
                // `.KEY` reads like `[KEY]` (a state machine's param.Shoot).
                Ref e;
                // A failed lookup is swallowed here because the name may still be count. Any other
                // name gets its own message below.
                try {
                    e = cur.ref.index(parseInt(name) ? Value(*parseInt(name)) : Value(name));
                } catch (const ReflectError&) {
                }
                // A real key wins, so a map with a key named count gives that entry and not its
                // size.
                if (e) {
                    cur.ref = std::move(e);
                    return;
                }
                if (name != "count")
                    throw ResolveError(fmt::format("{} has no key {}", upTo(), name));
            }
            if ((t.kind == TypeInfo::Kind::List || t.kind == TypeInfo::Kind::Map) &&
                name == "count") {
                // The list is copied because cur.ref is overwritten in the next statement. The
                // getter counts at each read, so the number follows later additions and removals.
                Ref list = cur.ref;
                cur.ref = property<int>([list] { return int(list.count()); });
                cur.angular = false;
                return;
            }
            throw ResolveError(
                fmt::format("{} is a {}, which has no member {}", upTo(), kindName(t), name));
        }
        // The order is state machine parameter, registered field, then property of the component's
        // node. A registered field therefore hides a node property of the same name.
        if (cur.kind == Resolved::Kind::Component) {
            Component* c = cur.component;
            const ComponentType* ct = c->componentType();
            // A state machine's parameters: param.NAME.
            if (name == "param" && dynamic_cast<StateMachine*>(c) && !(ct && ct->field(name))) {
                // The parameter's name must be there as the next field step, since param alone has
                // no value to give.
                if (i_ + 1 >= r_.steps.size() || r_.steps[i_ + 1].kind != RefStep::Kind::Field)
                    throw ResolveError(fmt::format("{}: write param.NAME", upTo()));
                // Consumes the second step: with param at step 0 and Shoot at step 1, i_ becomes 1
                // and the loop goes on at step 2. The name is copied because the lambdas outlive
                // this call.
                std::string p = r_.steps[++i_].name;
                auto* sm = static_cast<StateMachine*>(c);
                cur.kind = Resolved::Kind::Value;
                cur.ref = property<bool>([sm, p] { return sm->getBool(p); },
                                         [sm, p](bool v) { sm->setBool(p, v); });
                return;
            }
            // Fields and properties as the registry has them: `set Toggle.isOn true` goes through
            // the toggle's setter (checkmark and handlers), as the layout's isOn does.
            if (ct)
                if (const FieldInfo* f = ct->field(name)) {
                    cur.kind = Resolved::Kind::Value;
                    cur.ref = f->on(c);
                    return;
                }
            // Names the registry does not know fall back to the node, so Button.position means the
            // position of the button's node.
            Resolved np;
            if (nodeProperty(c->node(), name, np)) {
                cur = std::move(np);
                return;
            }
            throw ResolveError(
                fmt::format("{} has no field or property {}", ct ? ct->name : c->typeName(), name));
        }
        // Values and components have returned or thrown by now, so cur is a node.
        Resolved np;
        if (!nodeProperty(cur.node, name, np))
            throw ResolveError(fmt::format(
                "a node has no property {} (for a component's field write :Type.{})", name, name));
        cur = std::move(np);
    }

    // Unlike field, this does not follow pointers: an index needs a list or map directly before
    // it.
    void index(Resolved& cur, const std::string& key) {
        if (cur.kind != Resolved::Kind::Value)
            throw ResolveError(
                fmt::format("{} is not a list or map, so [{}] means nothing", upTo(), key));
        const TypeInfo& t = cur.ref.type();
        if (t.kind == TypeInfo::Kind::List) {
            auto k = parseInt(key);
            if (!k) throw ResolveError(fmt::format("a list index must be a number, not {}", key));
            std::size_t n = cur.ref.count();
            // Checked here to give a message with the count: with 3 elements, 0 to 2 pass.
            if (*k < 0 || std::size_t(*k) >= n)
                throw ResolveError(fmt::format("{} has {} elements, no [{}]", upTo(), n, *k));
            Ref e = cur.ref.index(Value(*k));
            if (!e) throw ResolveError(fmt::format("{} has no element [{}]", upTo(), *k));
            cur.ref = std::move(e);
        } else if (t.kind == TypeInfo::Kind::Map) {
            // A key that reads as a whole number is looked up as an int and everything else as a
            // string, so [3] asks for the number 3 and not for the text.
            Value kv = parseInt(key) ? Value(*parseInt(key)) : Value(key);
            Ref e;
            try {
                e = cur.ref.index(kv);
            } catch (const ReflectError& err) {
                // The registry's complaint about the key is passed on as a ResolveError, with the
                // reference so far in front.
                throw ResolveError(fmt::format("{}: key {}: {}", upTo(), key, err.what()));
            }
            if (!e) throw ResolveError(fmt::format("{} has no key {}", upTo(), key));
            cur.ref = std::move(e);
        } else {
            throw ResolveError(fmt::format("{} is a {}, not a list or map", upTo(), kindName(t)));
        }
        // An element is a new value, so wrapping in degrees does not carry over to it.
        cur.angular = false;
    }

    // nodeOf, with the reference's text in its message only when there is one to give.
    Node* nodeAt(const Resolved& cur) const {
        try {
            return nodeOf(cur);
        } catch (const ResolveError&) {
            // cur.text is empty during the walk, so the first message would lack the reference.
            // The same call is repeated on a copy that has the text, and it throws again with the
            // full message. The copy is made only on this failing path.
            Resolved named = cur;
            named.text = r_.text;
            return nodeOf(named);
        }
    }

    // The reference text up to the current step, for messages.
    std::string upTo() const {
        // Rebuilds the reference from its parts. The step at i_ itself is left out: when title
        // fails in Shop.panels[3].title, i_ is 2 and the result is Shop.panels[3].
        std::string s = r_.head == RefExpr::Head::Path ? "" : r_.type;
        if (r_.head == RefExpr::Head::Path)
            for (const auto& p : r_.path) s += "/" + p;
        if (r_.ordinal) s += "#" + std::to_string(*r_.ordinal);
        for (std::size_t k = 0; k < i_ && k < r_.steps.size(); ++k) {
            const RefStep& st = r_.steps[k];
            switch (st.kind) {
                case RefStep::Kind::Field:
                    s += "." + st.name;
                    break;
                case RefStep::Kind::Index:
                    s += "[" + st.name + "]";
                    break;
                case RefStep::Kind::Child:
                    s += "/" + st.name;
                    break;
                case RefStep::Kind::Component:
                    s += ":" + st.name;
                    break;
                case RefStep::Kind::Subtree:
                    s += "//" + st.name;
                    break;
            }
        }
        return s;
    }

    // Held by reference, so the expression must outlive the Walker.
    const RefExpr& r_;
    // Index of the step being applied; the steps before it are done.
    std::size_t i_ = 0;
};

}  // namespace

// Null can mean a null pointer or a value that is no pointer at all. A caller that must tell them
// apart looks at the Ref's type, as nodeOf does.
Object* Resolved::object() const {
    switch (kind) {
        case Kind::Node:
            return node;
        case Kind::Component:
            return component;
        case Kind::Value:
            if (ref && ref.type().kind == TypeInfo::Kind::Pointer) return ref.get().toObject();
            return nullptr;
    }
    return nullptr;
}

const ComponentType& componentType(const std::string& name) {
    const ComponentType* t = TypeRegistry::get().find(name);
    if (!t) throw ResolveError(fmt::format("no component type named {}", name));
    return *t;
}

// Collects in tree order, and a node with several matching components adds each of them. Only
// destroyed nodes are left out, so components on inactive nodes count as live. Without a stage the
// result is empty.
std::vector<Component*> liveComponents(const ComponentType& t) {
    std::vector<Component*> out;
    walkLive(Engine::get().stage(), [&](Node& n) {
        for (const auto& c : n.components())
            if (isA(c.get(), t)) out.push_back(c.get());
    });
    return out;
}

Resolved resolve(const RefExpr& r) { return Walker(r).run(); }

namespace {
CallResult& lastCall() {
    // Built on first use and shared by the whole program. Every reference callResult hands out
    // points at this object and sees the contents change with the next setCallResult.
    static CallResult r;
    return r;
}
}  // namespace

void setCallResult(CallResult r) { lastCall() = std::move(r); }
const CallResult& callResult() { return lastCall(); }
// The parsed expression is a temporary that lives until the inner resolve returns, which is as
// long as the Walker needs it.
Resolved resolve(const std::string& text) { return resolve(parseRef(text)); }

Node* nodeOf(const Resolved& r) {
    if (r.kind == Resolved::Kind::Node) return r.node;
    if (r.kind == Resolved::Kind::Component) return r.component->node();
    Object* o = r.object();
    if (auto* n = dynamic_cast<Node*>(o)) return n;
    if (auto* c = dynamic_cast<Component*>(o)) return c->node();
    // Separates a null pointer from a value of another type, so that the message says which of the
    // two it was.
    if (r.ref && r.ref.type().kind == TypeInfo::Kind::Pointer && !o)
        throw ResolveError(fmt::format("{} is null", r.text));
    throw ResolveError(fmt::format("{} is a value ({}), not a node or component", r.text,
                                   r.ref ? describe(r.ref.get(), &r.ref.type()) : "nothing"));
}

Value valueOf(const Resolved& r) {
    // Cast to Object* so that the value holds the one pointer type that describe and compareValues
    // test for.
    if (r.kind == Resolved::Kind::Node) return Value(static_cast<Object*>(r.node));
    if (r.kind == Resolved::Kind::Component) return Value(static_cast<Object*>(r.component));
    return r.ref.get();
}

// Works in two stages: the expression becomes a plain value, which is then fitted to the target.
// Without a target, or with Any, the plain value is returned as it is.
Value evalValue(const ValueExpr& e, const TypeInfo* target) {
    Value v;
    switch (e.kind) {
        case ValueExpr::Kind::Int:
            v = Value(e.i);
            break;
        case ValueExpr::Kind::Float:
            v = Value(float(e.f));
            break;
        case ValueExpr::Kind::Bool:
            v = Value(e.b);
            break;
        case ValueExpr::Kind::String:
        // A bare name is carried as a string like a quoted one; what it means is left to the
        // target type.
        case ValueExpr::Kind::Name:
            v = Value(e.s);
            break;
        case ValueExpr::Kind::Null:
            v = Value(static_cast<Object*>(nullptr));
            break;
        // The text is copied into the callback, which may run after the expression is gone.
        case ValueExpr::Kind::LogCallback: {
            std::string text = e.s;
            v = Value(Callback([text] { Log::log(text); }));
            break;
        }
        case ValueExpr::Kind::Ref:
            // The reference is resolved and read now, so the result is its value at this moment.
            v = valueOf(resolve(e.ref));
            break;
    }
    if (!target || target->kind == TypeInfo::Kind::Any) return v;
    if (target->kind == TypeInfo::Kind::Pointer) {
        // A string given for an asset pointer is a path and is loaded here. Audio clips have their
        // own loader; every other asset type goes through the picture loader.
        if (v.is<std::string>() && target->pointee == TypeInfo::Pointee::Asset) {
            const std::string& path = v.as<std::string>();
            Object* a = nullptr;
            if (target->pointeeType == std::type_index(typeid(AudioClip))) {
                a = Resources::loadClip(path);
                if (!a) throw ResolveError(fmt::format("no clip \"{}\"", path));
            } else {
                a = Resources::loadPicture(path);
                if (!a) throw ResolveError(fmt::format("no picture \"{}\"", path));
            }
            v = Value(a);
        } else if (Object* o = v.toObject()) {
            // A component given where a node is wanted becomes its node. Other objects are left
            // for convert to accept or refuse.
            if (target->pointee == TypeInfo::Pointee::Node) {
                if (auto* c = dynamic_cast<Component*>(o))
                    v = Value(static_cast<Object*>(c->node()));
            } else if (target->pointee == TypeInfo::Pointee::Component) {
                // A node given where a component is wanted becomes its first component that the
                // target accepts. Without an accepts test nothing fits, and that is an error.
                if (auto* n = dynamic_cast<Node*>(o)) {
                    Object* fit = nullptr;
                    for (const auto& c : n->components())
                        if (!fit && target->accepts && target->accepts(c.get())) fit = c.get();
                    if (!fit)
                        throw ResolveError(fmt::format("{} carries no component that fits {}",
                                                       describeObject(n), typeLabel(*target)));
                    v = Value(fit);
                }
            }
        }
    }
    try {
        // Every value with a definite target passes through here, including those replaced above.
        // A refusal becomes a ResolveError that quotes the expression.
        return target->convert(v);
    } catch (const ReflectError& err) {
        throw ResolveError(
            fmt::format("{} does not fit a {}: {}", e.text, kindName(*target), err.what()));
    }
}

namespace {

std::string number(double d) {
    // Whole numbers below 1e9 are printed as integers, so 5.0 gives 5 and -0.0 gives 0. The finite
    // test comes first because converting an infinity or NaN to an integer is undefined.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e9)
        return fmt::format("{}", static_cast<long long>(d));
    // Narrowed back to float so that 0.1f prints as 0.1 and not with the digits that widening it
    // to double brings out.
    return fmt::format("{}", float(d));
}

// The tolerance is inclusive, so 0 asks for exact equality. NaN is close to nothing, itself
// included.
bool close(double a, double b, double tol, bool angular) {
    double d = std::fabs(a - b);
    if (angular) {
        // Takes the shorter way round: 359 and 1 differ by 358, and min(358, 2) gives 2. Full
        // turns drop out first, so 725 and 5 differ by 0.
        d = std::fmod(d, 360.0);
        d = std::min(d, 360.0 - d);
    }
    return d <= tol;
}

// Null for a null object or one that is not an asset. The pointer leads into the asset and is
// valid only as long as it is.
const std::string* assetPath(const Object* o) {
    auto* a = dynamic_cast<const Asset*>(o);
    return a ? &a->path() : nullptr;
}

}  // namespace

std::string describeObject(const Object* o) {
    if (!o) return "null";
    if (auto* n = dynamic_cast<const Node*>(o)) return fmt::format("node \"{}\"", nodeLabel(n));
    // A component without a node is still described, with a question mark for the place.
    if (auto* c = dynamic_cast<const Component*>(o))
        return fmt::format("{} on \"{}\"", c->typeName(), c->node() ? nodeLabel(c->node()) : "?");
    if (auto* p = assetPath(o)) return fmt::format("{} \"{}\"", o->typeName(), *p);
    return o->typeName();
}

// The type matters for enums alone, whose values are plain numbers and could not be named without
// it. All else is judged by what the value holds.
std::string describe(const Value& v, const TypeInfo* type) {
    if (type && type->kind == TypeInfo::Kind::Enum && v.isNumber()) {
        int k = v.toInt();
        std::string n = type->enumName(k);
        // When enumName gives back just the digits, they are printed once; otherwise the name
        // comes first, as in Shop (3).
        return n == std::to_string(k) ? n : fmt::format("{} ({})", n, k);
    }
    if (v.isNone()) return "nothing";
    if (v.is<bool>()) return v.as<bool>() ? "true" : "false";
    if (v.is<int>()) return std::to_string(v.as<int>());
    if (v.is<float>()) return number(v.as<float>());
    if (v.is<std::string>()) return quote(v.as<std::string>());
    if (v.is<glm::vec2>()) {
        auto p = v.as<glm::vec2>();
        return fmt::format("({}, {})", number(p.x), number(p.y));
    }
    if (v.is<glm::vec3>()) {
        auto p = v.as<glm::vec3>();
        return fmt::format("({}, {}, {})", number(p.x), number(p.y), number(p.z));
    }
    if (v.is<Color>()) {
        auto c = v.as<Color>();
        return fmt::format("({}, {}, {}, {})", number(c.r), number(c.g), number(c.b), number(c.a));
    }
    if (v.is<Object*>()) return describeObject(v.as<Object*>());
    if (v.is<Callback>()) return "a callback";
    return "?";
}

// Tries the kinds of value in turn, and the first that fits the pair decides. The tolerance and
// the angular flag apply to numbers and vector members; everything else must match exactly.
Comparison compareValues(const Value& actual, const TypeInfo* type, const Value& expected,
                         double tolerance, bool angular) {
    Comparison out;
    // Filled before any comparison, so every return carries the text of what was found.
    out.seen = describe(actual, type);
    if (actual.isNumber() && expected.isNumber()) {
        // Integers as doubles, so that large counts keep every digit; a tolerance applies to them
        // as to any number (`expect count 5 ~1` holds for 4).
        auto wide = [](const Value& v) { return v.is<int>() ? double(v.as<int>()) : v.toFloat(); };
        out.equal = close(wide(actual), wide(expected), tolerance, angular);
        return out;
    }
    // A number does not stand for a truth value: 1 is not equal to true.
    if (actual.isNumber() && expected.is<bool>()) {
        out.equal = false;
        return out;
    }
    auto members = [](const Value& v, std::vector<float>& m) {
        if (v.is<glm::vec2>())
            m = {v.as<glm::vec2>().x, v.as<glm::vec2>().y};
        else if (v.is<glm::vec3>())
            m = {v.as<glm::vec3>().x, v.as<glm::vec3>().y, v.as<glm::vec3>().z};
        else if (v.is<Color>())
            m = {v.as<Color>().r, v.as<Color>().g, v.as<Color>().b, v.as<Color>().a};
        else
            return false;
        return true;
    };
    std::vector<float> a, e;
    if (members(actual, a) && members(expected, e)) {
        // Vectors of different length are unequal, whatever their members.
        out.equal = a.size() == e.size();
        // Each member is checked by itself and not the distance between the points: (0, 0) and (1,
        // 1) are equal with a tolerance of 1.
        for (std::size_t i = 0; out.equal && i < a.size(); ++i)
            out.equal = close(a[i], e[i], tolerance, angular);
        return out;
    }
    if (actual.is<Object*>() || expected.is<Object*>()) {
        Object* x = actual.toObject();
        Object* y = expected.toObject();
        // Against an object, the other side must be an object or hold nothing. Nothing then counts
        // as null, so it equals a null pointer.
        if (!actual.is<Object*>() && !actual.isNone()) return out;
        if (!expected.is<Object*>() && !expected.isNone()) return out;
        // A component given for a node means its node.
        if (dynamic_cast<Node*>(x))
            if (auto* c = dynamic_cast<Component*>(y)) y = c->node();
        // The same the other way round. Two components are left as they are, so two different ones
        // on one node stay unequal.
        if (dynamic_cast<Node*>(y))
            if (auto* c = dynamic_cast<Component*>(x)) x = c->node();
        out.equal = x == y;
        // Two separate asset objects count as the same when their paths agree, so an asset loaded
        // for the comparison can match the one in use.
        if (!out.equal && x && y) {
            const std::string* px = assetPath(x);
            const std::string* py = assetPath(y);
            out.equal = px && py && *px == *py;
        }
        return out;
    }
    if (actual.is<bool>() && expected.is<bool>()) {
        out.equal = actual.as<bool>() == expected.as<bool>();
        return out;
    }
    if (actual.is<std::string>() && expected.is<std::string>()) {
        out.equal = actual.as<std::string>() == expected.as<std::string>();
        return out;
    }
    // Pairs of different kinds, such as a string and a bool, end here and are unequal; only two
    // empty values match.
    out.equal = actual.isNone() && expected.isNone();
    return out;
}

}  // namespace pb::scn
