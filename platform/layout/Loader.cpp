// The layout loader: parses a stage, builds the node tree with its components, sets fields through
// the type registry, and resolves references and bindings once the whole tree exists, so that
// forward references work. Every problem is collected with its place.
//
// In this file: documents and messages; ids; nodes, transforms and components; the second pass
// (references, bindings, property writes and required fields).
#include "platform/layout/Loader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/JsonText.h"
#include "platform/layout/Layout.h"
#include "platform/layout/TextForms.h"

namespace pb::loader {

namespace {

// Turns a stage's JSON into a node tree in two passes that share one error list. The first pass
// creates nodes and components, registers ids under their scope and notes what cannot be settled
// yet. The second needs the whole tree: it looks up references and bindings, runs the postponed
// writes, then checks required fields and list lengths. A problem is recorded with its place and
// work goes on, so one load reports as much as it can; the errors are thrown together at the end,
// and the tree is handed out when there are none.
std::string componentTypeName(std::type_index t) {
    if (const ComponentType* ct = TypeRegistry::get().find(t)) return ct->name;
    return "component of that kind";
}

}  // namespace

std::unique_ptr<Node> Loader::stage(const std::string& text, const std::string& file) {
    build(text, file);
    return finish();
}

// Layout may run this on a thread of its own before the stage is wanted, so it throws no
// LayoutErrors itself: problems wait in errors_ until finish(). Work that has to happen on the
// loading thread belongs in finish().
void Loader::build(const std::string& text, const std::string& file) {
    const Doc* d = keep(Doc{file});
    if (auto j = parse(text, file)) {
        if (!j->is_object()) {
            fail(d, "", "a stage is an object with a \"root\" node, got " + describe(*j));
        } else {
            // An unknown key is reported but does not stop the build, so mistakes deeper in the
            // stage show up in the same load.
            for (auto& [k, v] : j->items())
                if (k != "root" && k != "texts")
                    fail(d, at("", k), fmt::format("unknown key \"{}\"", k));
            if (auto t = j->find("texts"); t != j->end()) textTable(*t, d);
            auto it = j->find("root");
            if (it == j->end())
                fail(d, "", "a stage needs a \"root\" node");
            else
                buildNode(*it, d, "/root", 0, nullptr, "");
        }
    }
}

// Call it once, after build(): it moves both the errors and the tree out of the loader.
std::unique_ptr<Node> Loader::finish() {
    if (root_) {
        // The order matters: references and postponed writes fill fields, so checking for empty
        // fields or unequal lists any earlier would report values that are still on their way.
        resolve();
        for (auto& set : deferred_) set();
        checkRequired();
        checkLengths();
    }
    if (!errors_.empty()) throw LayoutErrors(std::move(errors_));
    // Reached when nothing failed, so a stage that is refused does not install its text table.
    texts_.install();
    return std::move(root_);
}

void Loader::fail(const Doc* d, const std::string& ptr, const std::string& what) {
    std::string place = locate(d, ptr);
    std::string line = place + ": " + what;
    // The same line is listed once however often it is hit, for example when a prefab file with a
    // mistake is included several times.
    if (seen_.insert(line).second) errors_.push_back(std::move(line));
    // The place is kept apart from the message, because the later checks ask whether a field has
    // already been reported, whatever was said about it.
    failedAt_.insert(std::move(place));
}

// The stage's text table: a file inside the layout folder.
void Loader::textTable(const Json& name, const Doc* d) {
    const std::string ptr = "/texts";
    if (!name.is_string() || name.get<std::string>().empty()) {
        fail(d, ptr, "expected the text table's file name, got " + describe(name));
        return;
    }
    const std::string file = name.get<std::string>();
    std::optional<std::string> text = readFile(fs::path(dir_) / file);
    if (!text) {
        fail(d, ptr, fmt::format("no text table \"{}\"", file));
        return;
    }
    // The table gets a document of its own, so a mistake inside it is reported under the table's
    // file name and not under the stage's "/texts".
    const Doc* td = keep(Doc{file});
    if (auto j = parse(*text, file))
        texts_.table(*j, file, [&](const std::string& p, const std::string& w) { fail(td, p, w); });
}

// Ids, built components and pending references hold the returned pointer until finish() is done,
// so docs_ must keep its elements in place as it grows.
const Doc* Loader::keep(Doc d) {
    docs_.push_back(std::move(d));
    return &docs_.back();
}

// Translates a place inside an included document to the place in the including file that supplied
// the value, one level per turn. With a redirect from "/root/text" to "/root/children/3/text", the
// pointer "/root/text/size" becomes "/root/children/3/text/size" in the parent. When no redirect
// covers the pointer, the value came from the document itself and the walk stops there. The
// longest matching prefix wins, so a redirect for an inner value beats one for the object around
// it.
std::string Loader::locate(const Doc* d, std::string ptr) {
    while (d->parent) {
        const std::pair<std::string, std::string>* best = nullptr;
        for (auto& r : d->redirects)
            if (isPrefix(r.first, ptr) && (!best || r.first.size() > best->first.size())) best = &r;
        if (!best) break;
        ptr = best->second + ptr.substr(best->first.size());
        d = d->parent;
    }
    return ptr.empty() ? d->file : d->file + ": " + ptr;
}

// Syntax errors and numbers out of range go straight to errors_, since fail() needs a document and
// this has just a file name. Each oversized number is listed before the text is given up.
std::optional<Json> Loader::parse(const std::string& text, const std::string& file) {
    try {
        std::vector<HugeNumber> huge;
        Json j = parseJsonText<Json>(text, huge, /*ignoreComments=*/true);
        for (const HugeNumber& h : huge) {
            std::string line =
                fmt::format("{}: {}: {} is outside the range of numbers", file, h.pointer, h.token);
            if (seen_.insert(line).second) errors_.push_back(std::move(line));
        }
        if (!huge.empty()) return std::nullopt;
        return j;
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        const std::string lead = "parse error at ";
        auto pos = what.find(lead);
        if (pos != std::string::npos)
            what = what.substr(pos + lead.size());
        else if ((pos = what.find("] ")) != std::string::npos)
            what = what.substr(pos + 2);
        std::string line = file + ": " + what;
        if (seen_.insert(line).second) errors_.push_back(std::move(line));
        return std::nullopt;
    }
}

bool Loader::validId(const Json& j, const Doc* d, const std::string& ptr, std::string& out) {
    if (!j.is_string()) {
        fail(d, ptr, "expected an id (a string), got " + describe(j));
        return false;
    }
    out = j.get<std::string>();
    // These characters have a meaning elsewhere: the dot separates scopes in the id table, the
    // colon starts the type in a reference, and # and / open the two kinds of reference.
    if (out.empty() || out.find_first_of(".:#/") != std::string::npos) {
        fail(d, ptr, fmt::format("\"{}\" is not a usable id (not empty, without . : # /)", out));
        return false;
    }
    return true;
}

// nullptr when the id is taken (reported).
IdEntry* Loader::registerId(int scope, const std::string& id, Object* o, Node* n, const Doc* d,
                            const std::string& ptr) {
    // A scope's text ends in a dot unless it is empty, so "panel." and "icon" make "panel.icon".
    // Two includes can then use the same id without a clash.
    std::string full = scopes_[std::size_t(scope)] + id;
    // An existing entry is left untouched, so references keep going to the first holder of the id,
    // and the message can say where that one is.
    auto [it, fresh] = ids_.try_emplace(std::move(full), IdEntry{o, n, d, ptr});
    if (!fresh) {
        fail(d, ptr,
             fmt::format("duplicate id \"{}\" (first at {})", it->first,
                         locate(it->second.doc, it->second.ptr)));
        return nullptr;
    }
    return &it->second;
}

// Innermost scope first, then outwards: a prefab's own "#icon" before a global one.
const IdEntry* Loader::lookup(int scope, std::string_view id) const {
    // For scope "a.b." and id "icon" the keys tried are "a.b.icon", "a.icon" and "icon". Each turn
    // removes the last dot and the name before it; the empty scope is tried last, and a miss there
    // ends the search.
    std::string s = scopes_[std::size_t(scope)];
    std::string key;
    while (true) {
        key.assign(s).append(id);
        if (auto it = ids_.find(key); it != ids_.end()) return &it->second;
        if (s.empty()) return nullptr;
        s.pop_back();  // the trailing '.'
        auto dot = s.rfind('.');
        s.resize(dot == std::string::npos ? 0 : dot + 1);
    }
}

Node* Loader::buildNode(const Json& j, const Doc* d, const std::string& ptr, int scope,
                        Node* parent, const std::string& defaultName) {
    // Nodes (and prefabs in prefabs) nest by recursion: a bound keeps a hostile file from
    // running the stack out.
    if (depth_ >= kMaxDepth) {
        fail(d, ptr, fmt::format("nested too deep (limit {})", kMaxDepth));
        return nullptr;
    }
    ++depth_;
    // Lowers the depth again on each way out, including the early returns below. A missed
    // decrement would make later siblings count as nested deeper than they are.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{depth_};
    if (!j.is_object()) {
        fail(d, ptr, "expected a node (an object), got " + describe(j));
        return nullptr;
    }
    // Includes branch off before the key check, because the list of keys below is that of a plain
    // node.
    if (j.contains("prefab")) return buildInclude(j, d, ptr, scope, parent);
    NodeKeys keys;
    const KeySlot slots[] = {{"name", &keys.name},
                             {"id", &keys.id},
                             {"active", &keys.active},
                             {"rect", &keys.rect},
                             {"rotation", &keys.rotation},
                             {"scale", &keys.scale},
                             {"z", &keys.z},
                             {"components", &keys.components},
                             {"children", &keys.children}};
    // Keys are sorted into slots first and handled in a fixed order below, so the order in which a
    // node's keys are written does not affect how it is built.
    takeKeys(j, slots, [&](const std::string& k) {
        fail(d, at(ptr, k), fmt::format("unknown key \"{}\" (a node has {})", k, listKeys(slots)));
    });

    std::string name = defaultName;
    if (const Json* it = keys.name) {
        if (!it->is_string() || it->get_ref<const std::string&>().empty() ||
            it->get_ref<const std::string&>().find('/') != std::string::npos)
            fail(d, at(ptr, "name"),
                 "expected a node name (a string, not empty, without /), got " + describe(*it));
        else
            name = it->get_ref<const std::string&>();
    } else if (name.empty()) {
        fail(d, ptr, "a node needs a \"name\"");
    }

    auto owned = std::make_unique<Node>(name.empty() ? "Node" : name);
    // Taken before ownership moves to the parent or to root_, after which owned is empty.
    Node* n = owned.get();
    // The tree is not the running stage yet, so neither adding nor hiding runs any hook.
    if (parent)
        parent->addChild(std::move(owned));
    else
        root_ = std::move(owned);

    if (const Json* it = keys.active) {
        if (it->is_boolean())
            n->setActive(it->get<bool>());
        else
            fail(d, at(ptr, "active"), "expected true or false, got " + describe(*it));
    }
    // Has to follow addChild: the anchored position is worked out against the parent, which the
    // node would not have yet.
    buildTransform(keys, n, d, ptr);
    // The node's own id is registered before those of its components and children, so in a clash
    // within this subtree the outer node counts as the first holder.
    if (const Json* it = keys.id) {
        std::string id;
        if (validId(*it, d, at(ptr, "id"), id)) registerId(scope, id, n, n, d, at(ptr, "id"));
    }
    if (const Json* it = keys.components) {
        std::string cp = at(ptr, "components");
        if (!it->is_array())
            fail(d, cp, "expected an array of components, got " + describe(*it));
        else
            for (std::size_t i = 0; i < it->size(); ++i)
                buildComponent((*it)[i], n, d, at(cp, i), scope);
    }
    if (const Json* it = keys.children) {
        std::string cp = at(ptr, "children");
        if (!it->is_array())
            fail(d, cp, "expected an array of nodes, got " + describe(*it));
        else
            for (std::size_t i = 0; i < it->size(); ++i)
                buildNode((*it)[i], d, at(cp, i), scope, n, "");
    }
    return n;
}

void Loader::buildTransform(const NodeKeys& keys, Node* n, const Doc* d, const std::string& ptr) {
    glm::vec2 pos{0.f};
    if (const Json* it = keys.rect) {
        // Anchors on opposite corners with no extra size make the node cover its parent exactly.
        // The pivot keeps its default and the position stays 0.
        if (it->is_string() && it->get_ref<const std::string&>() == "fill") {
            n->anchorMin = {0, 0};
            n->anchorMax = {1, 1};
            n->sizeDelta = {0, 0};
        } else if (it->is_object()) {
            const std::string rp = at(ptr, "rect");
            const Json *anchor = nullptr, *anchorMin = nullptr, *anchorMax = nullptr,
                       *pivot = nullptr, *size = nullptr, *position = nullptr;
            const KeySlot slots[] = {{"anchorMin", &anchorMin}, {"anchorMax", &anchorMax},
                                     {"anchor", &anchor},       {"pivot", &pivot},
                                     {"size", &size},           {"pos", &position}};
            takeKeys(*it, slots, [&](const std::string& k) {
                fail(d, at(rp, k),
                     fmt::format("unknown key \"{}\" (a rect has {})", k, listKeys(slots)));
            });
            glm::vec2 v;
            // Both anchors first, so that anchorMin / anchorMax can refine them.
            if (anchor && vec2(*anchor, d, rp, "anchor", v)) n->anchorMin = n->anchorMax = v;
            // With anchor [0.5, 0.5] and anchorMax [1, 0.5], the node ends up with a minimum of
            // (0.5, 0.5) and a maximum of (1, 0.5), whichever key comes first in the file.
            if (anchorMin && vec2(*anchorMin, d, rp, "anchorMin", v)) n->anchorMin = v;
            if (anchorMax && vec2(*anchorMax, d, rp, "anchorMax", v)) n->anchorMax = v;
            if (pivot && vec2(*pivot, d, rp, "pivot", v)) n->pivot = v;
            if (size && vec2(*size, d, rp, "size", v)) n->sizeDelta = v;
            if (position && vec2(*position, d, rp, "pos", v)) pos = v;
        } else {
            fail(d, at(ptr, "rect"),
                 "expected \"fill\" or an object of anchorMin, anchorMax, anchor, pivot, "
                 "size, pos, got " +
                     describe(*it));
        }
    }
    // Always: with anchors away from the parent's pivot, position 0 is not local 0.
    n->setAnchoredPosition(pos);
    if (const Json* it = keys.z) {
        if (it->is_number()) {
            // Reads back the local position that setAnchoredPosition has just produced and
            // replaces z alone, so this step must stay after it.
            glm::vec3 p = n->localPosition();
            p.z = it->get<float>();
            n->setLocalPosition(p);
        } else {
            fail(d, at(ptr, "z"), "expected a number, got " + describe(*it));
        }
    }
    if (const Json* it = keys.rotation) {
        // A single number turns the node in the plane of the screen: 90 means (0, 0, 90).
        float v[3];
        if (it->is_number())
            n->setLocalEuler({0, 0, it->get<float>()});
        else if (numbers(*it, 3, v))
            n->setLocalEuler({v[0], v[1], v[2]});
        else
            fail(d, at(ptr, "rotation"), "expected [x, y, z] in degrees, got " + describe(*it));
    }
    if (const Json* it = keys.scale) {
        // A single number scales all three axes, while a pair leaves z at 1: 2 gives (2, 2, 2),
        // and [2, 3] gives (2, 3, 1).
        float v[3];
        if (it->is_number())
            n->setLocalScale(glm::vec3(it->get<float>()));
        else if (numbers(*it, 3, v))
            n->setLocalScale({v[0], v[1], v[2]});
        else if (numbers(*it, 2, v))
            n->setLocalScale({v[0], v[1], 1.f});
        else
            fail(d, at(ptr, "scale"), "expected a number or [x, y, z], got " + describe(*it));
    }
}

void Loader::buildComponent(const Json& j, Node* n, const Doc* d, const std::string& ptr,
                            int scope) {
    if (!j.is_object()) {
        fail(d, ptr, "expected a component (an object), got " + describe(j));
        return;
    }
    auto ti = j.find("type");
    if (ti == j.end()) {
        fail(d, ptr, "a component needs a \"type\"");
        return;
    }
    if (!ti->is_string()) {
        fail(d, at(ptr, "type"), "expected a component type name, got " + describe(*ti));
        return;
    }
    const std::string& typeName = ti->get_ref<const std::string&>();
    const ComponentType* t = TypeRegistry::get().find(typeName);
    if (!t) {
        fail(d, at(ptr, "type"), fmt::format("unknown component type \"{}\"", typeName));
        return;
    }
    if (!t->create) {
        fail(d, at(ptr, "type"), fmt::format("{} cannot be created (an abstract type)", t->name));
        return;
    }
    Component* c = n->attach(t->create());
    // Recorded before its fields are read, so the closing checks cover the component even when its
    // values are refused. The loop below reaches this record through built_.back(), so nothing
    // called from it may add another component.
    built_.push_back(BuiltComponent{c, t, d, ptr, {}});
    for (auto& [k, v] : j.items()) {
        if (k == "type") continue;
        std::string fp = at(ptr, k);
        if (k == "id") {
            built_.back().written.push_back("id");
            std::string id;
            if (validId(v, d, fp, id)) registerId(scope, id, c, n, d, fp);
            continue;
        }
        const FieldInfo* f = t->field(k);
        if (!f) {
            fail(d, fp, fmt::format("{} has no field \"{}\"", t->name, k));
            continue;
        }
        // Noted before the value is read, so a field with a bad value still counts as written, and
        // a later check points at the field and not at the whole component.
        built_.back().written.push_back(f->name);
        // A field with an address is plain storage and is filled in place; one without is a
        // property that goes through its setter, and with no setter either it cannot be set from a
        // layout.
        if (f->address) {
            write(*f->type, f->address(c), v, d, fp, scope);
        } else if (!f->setter) {
            fail(d, fp, fmt::format("{}.{} is read-only", t->name, k));
        } else {
            writeProperty(*f, c, v, d, fp, scope, t->name);
        }
    }
}

// "#id", "#id:Type", "/path", "/path:Type".
std::optional<Loader::Found> Loader::find(const std::string& ref, int scope, const Doc* d,
                                          const std::string& ptr) {
    if (ref.empty() || (ref[0] != '#' && ref[0] != '/')) {
        fail(d, ptr, fmt::format("expected \"#id\" or \"/path\", got \"{}\"", ref));
        return std::nullopt;
    }
    // "#icon:Image" splits into the body "icon" and the type "Image". Nothing after the colon is
    // the same as no type at all.
    std::string_view body = std::string_view(ref).substr(1);
    std::string_view typePart;
    if (auto colon = body.find(':'); colon != std::string_view::npos) {
        typePart = body.substr(colon + 1);
        body = body.substr(0, colon);
    }
    Found f;
    if (ref[0] == '#') {
        const IdEntry* e = body.empty() ? nullptr : lookup(scope, body);
        if (!e) {
            fail(d, ptr, fmt::format("unknown id \"#{}\"", body));
            return std::nullopt;
        }
        // Gives up without a message, since a second one would blame the reference for a failure
        // that lies in the include.
        if (!e->node) return std::nullopt;  // an include that failed to build, reported
        f = {e->object, e->node};
    } else {
        Node* n = root_->find(body);
        if (!n) {
            fail(d, ptr, fmt::format("no node at \"/{}\"", body));
            return std::nullopt;
        }
        f = {n, n};
    }
    if (!typePart.empty()) {
        const ComponentType* ct = TypeRegistry::get().find(typePart);
        if (!ct) {
            fail(d, ptr, fmt::format("unknown component type \"{}\"", typePart));
            return std::nullopt;
        }
        // The type is looked up on the node, even when the id names a component: "#id:Type" can
        // therefore reach a different component beside the one that carries the id.
        Component* c = f.node->getComponent(*ct);
        if (!c) {
            fail(d, ptr, fmt::format("node \"{}\" has no {}", f.node->name, ct->name));
            return std::nullopt;
        }
        f.object = c;
    }
    return f;
}

Object* Loader::resolveRef(const std::string& ref, const TypeInfo& t, int scope, const Doc* d,
                           const std::string& ptr) {
    auto f = find(ref, scope, d, ptr);
    if (!f) return nullptr;
    // A field that wants a node accepts the id of a component as well and takes the node it sits
    // on.
    if (t.pointee == TypeInfo::Pointee::Node) {
        if (t.accepts(f->node)) return f->node;
        fail(d, ptr, fmt::format("\"{}\" is not a node of the kind wanted", ref));
        return nullptr;
    }
    // An id that names a component is taken literally: if its type does not fit, the others on the
    // node are not tried. A reference to a node takes the first component that fits, in the order
    // they are attached.
    if (auto* c = dynamic_cast<Component*>(f->object)) {
        if (t.accepts(c)) return c;
        fail(d, ptr,
             fmt::format("\"{}\" is a {}, not a {}", ref, c->typeName(),
                         componentTypeName(t.pointeeType)));
        return nullptr;
    }
    for (auto& c : f->node->components())
        if (t.accepts(c.get())) return c.get();
    fail(d, ptr,
         fmt::format("\"{}\" is node \"{}\", which has no {}", ref, f->node->name,
                     componentTypeName(t.pointeeType)));
    return nullptr;
}

void Loader::resolve() {
    // A reference that fails leaves its field as it was; the failure is on record, so
    // checkRequired() does not complain about the same field again.
    for (auto& p : refs_)
        if (Object* o = resolveRef(p.ref, *p.slot.type, p.scope, p.doc, p.ptr))
            store(p.slot, Value(o), p.doc, p.ptr);
    for (auto& b : bindings_) resolveBinding(b);
}

// Fields the code uses without a check, left empty: an error here rather than a crash in the
// first frame. A field whose own value was already reported is not reported again.
void Loader::checkRequired() {
    for (const BuiltComponent& b : built_)
        for (const ComponentType* t = b.type; t; t = t->base)
            for (const FieldInfo& f : t->fields) {
                // An empty text means the field is fine; otherwise it is the end of the sentence
                // that follows the field's name in the message.
                std::string what = f.missing(b.component);
                if (what.empty()) continue;
                bool written =
                    std::find(b.written.begin(), b.written.end(), f.name) != b.written.end();
                std::string fp = at(b.ptr, f.name);
                if (reportedWithin(locate(b.doc, fp))) continue;
                // A field that was never written has no place in the file, so the message points
                // at its component.
                fail(b.doc, written ? fp : b.ptr,
                     fmt::format("{}.{} {}", b.type->name, f.name, what));
            }
}

// Lists indexed together with different lengths: reported at the first list that differs
// from the group's first, since an index valid for one would run past the other.
void Loader::checkLengths() {
    for (const BuiltComponent& b : built_)
        for (const ComponentType* t = b.type; t; t = t->base)
            for (const auto& group : t->sameLength) {
                // Names are looked up from the component's full type, not from the base that
                // declares the group. A name that type does not know is skipped.
                const FieldInfo* first = b.type->field(group.front());
                if (!first) continue;
                std::size_t n = first->on(b.component).count();
                // Each list is compared with the first one, not with its neighbour: lengths 3, 2
                // and 2 give two messages, both measured against 3.
                for (std::size_t k = 1; k < group.size(); ++k) {
                    const FieldInfo* f = b.type->field(group[k]);
                    if (!f) continue;
                    std::size_t m = f->on(b.component).count();
                    if (m == n) continue;
                    bool written =
                        std::find(b.written.begin(), b.written.end(), f->name) != b.written.end();
                    std::string fp = at(b.ptr, f->name);
                    if (reportedWithin(locate(b.doc, fp))) continue;
                    fail(b.doc, written ? fp : b.ptr,
                         fmt::format("{}.{} has {} entries but {} has {}: they are indexed "
                                     "together",
                                     b.type->name, f->name, m, first->name, n));
                }
            }
}

// True for the place itself or anything below it: a failure at ".../items/2" covers ".../items",
// but one at ".../items2" does not, thanks to the test for the slash. A failure further out does
// not count.
bool Loader::reportedWithin(const std::string& place) const {
    for (const std::string& p : failedAt_)
        if (p == place || (p.size() > place.size() && p.compare(0, place.size(), place) == 0 &&
                           p[place.size()] == '/'))
            return true;
    return false;
}

void Loader::resolveBinding(const PendingBinding& b) {
    const Doc* d = b.doc;
    std::string tp = at(b.ptr, "target"), op = at(b.ptr, "op");
    auto f = find(b.target, b.scope, d, tp);
    if (!f) return;
    // As with references, a component named directly is the target even if it lacks the operation;
    // the check further down then reports it.
    auto* target = dynamic_cast<Component*>(f->object);
    if (!target) {
        // A node: the first of its components that has the operation.
        for (auto& c : f->node->components()) {
            const ComponentType* ct = c->componentType();
            if (ct && ct->hasOp(b.op)) {
                target = c.get();
                break;
            }
        }
        if (!target) {
            fail(d, op,
                 fmt::format("node \"{}\" has no component with an operation \"{}\"", f->node->name,
                             b.op));
            return;
        }
    }
    const ComponentType* ct = target->componentType();
    if (!ct) {
        fail(d, tp, fmt::format("\"{}\" is not a registered component", b.target));
        return;
    }
    if (!ct->hasOp(b.op)) {
        fail(d, op, fmt::format("{} has no operation \"{}\"", ct->name, b.op));
        return;
    }
    // An operation may exist with several parameter counts. A binding can use the forms with none
    // or one, so both are looked up and either is enough to go on.
    const OpInfo* op0 = ct->op(b.op, 0);
    const OpInfo* op1 = ct->op(b.op, 1);
    if (!op0 && !op1) {
        // Names the smallest count on offer: forms with 2 and 3 parameters are reported as taking
        // 2.
        std::size_t fewest = SIZE_MAX;
        for (const ComponentType* t = ct; t; t = t->base)
            for (auto& o : t->ops)
                if (o.name == b.op) fewest = std::min(fewest, o.params.size());
        fail(d, op,
             fmt::format("{}.{} takes {} arguments; a binding passes at most one", ct->name, b.op,
                         fewest));
        return;
    }
    Binding bound{target, b.op, std::nullopt};
    std::string ap = at(b.ptr, "arg");
    // A fixed argument needs the one-parameter form. Without one, a plain callback has no value to
    // pass and needs the form with none, while other event types may go on with just the
    // one-parameter form.
    if (b.arg) {
        if (!op1) {
            fail(d, ap, fmt::format("{}.{} takes no argument", ct->name, b.op));
            return;
        }
        auto v = argument(*op1->params[0], *b.arg, b.scope, d, ap);
        if (!v) return;
        bound.arg = std::move(*v);
    } else if (b.type == &typeOf<Callback>() && !op0) {
        fail(d, op, fmt::format("{}.{} needs an argument: give \"arg\"", ct->name, b.op));
        return;
    }
    if (!b.type->bind) {
        fail(d, b.ptr, fmt::format("a {} cannot be bound", b.type->name));
        return;
    }
    // Comes after the target, operation and argument are all set, and before the event receives
    // the binding.
    bound.resolve();
    b.type->bind(b.address, bound);
}

// A fixed argument, converted to the parameter's type now so that a wrong one shows at load.
std::optional<Value> Loader::argument(const TypeInfo& pt, const Json& j, int scope, const Doc* d,
                                      const std::string& ptr) {
    using K = TypeInfo::Kind;
    using P = TypeInfo::Pointee;
    std::optional<Value> v;
    // References and assets become objects first, and other accepted types are read as scalars. A
    // node or component parameter given anything but a string falls through to the refusal below,
    // along with lists, maps, structs and callbacks.
    if (pt.kind == K::Pointer && (pt.pointee == P::Node || pt.pointee == P::Component) &&
        j.is_string()) {
        Object* o = resolveRef(j.get<std::string>(), pt, scope, d, ptr);
        if (!o) return std::nullopt;
        v = Value(o);
    } else if (pt.kind == K::Pointer && pt.pointee == P::Asset) {
        Object* o = asset(pt, j, d, ptr);
        if (!o) return std::nullopt;
        v = Value(o);
    } else if (pt.kind == K::List || pt.kind == K::Map || pt.kind == K::Struct ||
               pt.kind == K::Callback || pt.kind == K::Pointer) {
        fail(d, ptr, fmt::format("a {} cannot be given from the layout", pt.name));
        return std::nullopt;
    } else {
        v = scalar(pt, j, d, ptr);
        if (!v) return std::nullopt;
    }
    // A conversion that is refused becomes a message at the argument's own place, so the exception
    // does not cut the load short.
    try {
        return pt.convert(*v);
    } catch (const ReflectError& e) {
        fail(d, ptr, e.what());
        return std::nullopt;
    }
}

}  // namespace pb::loader
