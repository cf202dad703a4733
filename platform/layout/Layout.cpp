// The layout loader: parses stage and prefab JSON, builds the node tree with its components,
// sets fields through the type registry, and resolves references and bindings once the whole
// tree exists, so that forward references work. Every problem is collected with its place.
//
// In this file: JSON pointers and messages; the loader (ids, nodes and transforms, prefabs and
// overrides, components and fields, plain values, references, bindings, then the second pass:
// references, bindings, property writes and required fields); file names; the entry points.
#include "platform/layout/Layout.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Component.h"
#include "platform/core/JsonText.h"
#include "platform/core/Reflect.h"
#include "platform/render/Asset.h"

namespace pb {

namespace {

// Ordered, so that fields and overrides apply in the order they are written.
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) {
        if (!out.empty()) out += '\n';
        out += l;
    }
    return out;
}

// ---- JSON pointers --------------------------------------------------------------------------

std::string escapeToken(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    for (char c : t) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string at(const std::string& ptr, std::string_view key) {
    return ptr + "/" + escapeToken(key);
}
std::string at(const std::string& ptr, std::size_t i) { return ptr + "/" + std::to_string(i); }

// "/a/b~1c" into its unescaped tokens; false when it is not a JSON pointer.
bool splitPointer(std::string_view p, std::vector<std::string>& out) {
    out.clear();
    if (p.empty()) return true;
    if (p[0] != '/') return false;
    std::string tok;
    for (std::size_t i = 1; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == '/') {
            out.push_back(std::move(tok));
            tok.clear();
            continue;
        }
        if (p[i] == '~') {
            if (i + 1 >= p.size() || (p[i + 1] != '0' && p[i + 1] != '1')) return false;
            tok += p[i + 1] == '0' ? '~' : '/';
            ++i;
            continue;
        }
        tok += p[i];
    }
    return true;
}

bool isPrefix(const std::string& prefix, const std::string& ptr) {
    return ptr.size() >= prefix.size() && ptr.compare(0, prefix.size(), prefix) == 0 &&
           (ptr.size() == prefix.size() || ptr[prefix.size()] == '/');
}

// Writes at most about `budget` characters of a value, never deeper than the budget allows, so
// a huge or deeply nested value costs no more than a short one.
void shortDump(const Json& j, std::string& out, std::size_t budget) {
    if (out.size() > budget) return;
    if (j.is_array() || j.is_object()) {
        out += j.is_array() ? '[' : '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end() && out.size() <= budget; ++it) {
            if (!first) out += ',';
            first = false;
            if (j.is_object())
                out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ':';
            shortDump(*it, out, budget);
        }
        if (out.size() <= budget) out += j.is_array() ? ']' : '}';
        return;
    }
    out += j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A JSON value for a message, kept short.
std::string describe(const Json& j) {
    std::string s;
    shortDump(j, s, 40);
    if (s.size() > 40) {
        std::size_t cut = 37;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
        s = s.substr(0, cut) + "...";
    }
    return s;
}

std::string listKeys(std::initializer_list<const char*> keys) {
    std::string out;
    for (const char* k : keys) out += (out.empty() ? "" : ", ") + std::string(k);
    return out;
}

bool oneOf(std::string_view k, std::initializer_list<const char*> keys) {
    for (const char* c : keys)
        if (k == c) return true;
    return false;
}

const std::initializer_list<const char*> kNodeKeys = {
    "name", "id", "active", "rect", "rotation", "scale", "z", "components", "children"};
const std::initializer_list<const char*> kIncludeKeys = {
    "prefab", "id", "name", "active", "rect", "rotation", "scale", "z", "overrides"};
const std::initializer_list<const char*> kRectKeys = {"anchorMin", "anchorMax", "anchor",
                                                      "pivot",     "size",      "pos"};
const std::initializer_list<const char*> kBindingKeys = {"target", "op", "arg"};

std::optional<std::string> readFile(const fs::path& p) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    std::ifstream f(p, std::ios::binary);
    if (!f) return std::nullopt;
    std::ostringstream ss;
    ss << f.rdbuf();
    return std::move(ss).str();
}

std::string componentTypeName(std::type_index t) {
    if (const ComponentType* ct = TypeRegistry::get().find(t)) return ct->name;
    return "component of that kind";
}

// ---- the loader -----------------------------------------------------------------------------

// One JSON document as built: a stage file, or one include of a prefab. Values that an include
// put into its copy of the prefab (overrides, its name, rect...) are reported where they were
// written, through `redirects`.
struct Doc {
    std::string file;
    const Doc* parent = nullptr;
    std::vector<std::pair<std::string, std::string>> redirects;  // pointer here -> in parent

    void redirect(const std::string& here, const std::string& there) {
        // A value replaced again no longer holds what was written inside it.
        std::erase_if(redirects, [&](auto& r) { return isPrefix(here, r.first); });
        redirects.emplace_back(here, there);
    }
};

// Where a value is written: a field, a list element, a struct member, or a property.
struct Slot {
    const TypeInfo* type = nullptr;
    void* address = nullptr;
    Ref property;
    void set(const Value& v) const {
        if (address)
            type->set(address, v);
        else
            property.set(v);
    }
};

struct IdEntry {
    Object* object;  // the node or the component the id names
    Node* node;
    std::string where;
};

struct PendingRef {
    Slot slot;
    std::string ref;
    int scope;
    const Doc* doc;
    std::string ptr;
};

struct PendingBinding {
    const TypeInfo* type;
    void* address;
    std::string target, op;
    std::optional<Json> arg;
    int scope;
    const Doc* doc;
    std::string ptr;
};

class Loader {
  public:
    explicit Loader(std::string layoutDir) : dir_(std::move(layoutDir)) { scopes_.push_back(""); }

    std::unique_ptr<Node> stage(const std::string& text, const std::string& file) {
        const Doc* d = keep(Doc{file});
        if (auto j = parse(text, file)) {
            if (!j->is_object()) {
                fail(d, "", "a stage is an object with a \"root\" node, got " + describe(*j));
            } else {
                for (auto& [k, v] : j->items())
                    if (k != "root") fail(d, at("", k), fmt::format("unknown key \"{}\"", k));
                auto it = j->find("root");
                if (it == j->end())
                    fail(d, "", "a stage needs a \"root\" node");
                else
                    buildNode(*it, d, "/root", 0, nullptr, "");
            }
            if (root_) {
                resolve();
                for (auto& set : deferred_) set();
                checkRequired();
                checkLengths();
            }
        }
        if (!errors_.empty()) throw LayoutErrors(std::move(errors_));
        return std::move(root_);
    }

    void fail(const Doc* d, const std::string& ptr, const std::string& what) {
        std::string place = locate(d, ptr);
        std::string line = place + ": " + what;
        if (seen_.insert(line).second) errors_.push_back(std::move(line));
        failedAt_.insert(std::move(place));
    }

  private:
    const Doc* keep(Doc d) {
        docs_.push_back(std::move(d));
        return &docs_.back();
    }

    static std::string locate(const Doc* d, std::string ptr) {
        while (d->parent) {
            const std::pair<std::string, std::string>* best = nullptr;
            for (auto& r : d->redirects)
                if (isPrefix(r.first, ptr) && (!best || r.first.size() > best->first.size()))
                    best = &r;
            if (!best) break;
            ptr = best->second + ptr.substr(best->first.size());
            d = d->parent;
        }
        return ptr.empty() ? d->file : d->file + ": " + ptr;
    }

    std::optional<Json> parse(const std::string& text, const std::string& file) {
        try {
            std::vector<HugeNumber> huge;
            Json j = parseJsonText<Json>(text, huge, /*ignoreComments=*/true);
            for (const HugeNumber& h : huge) {
                std::string line = fmt::format("{}: {}: {} is outside the range of numbers", file,
                                               h.pointer, h.token);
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

    // ---- ids

    bool validId(const Json& j, const Doc* d, const std::string& ptr, std::string& out) {
        if (!j.is_string()) {
            fail(d, ptr, "expected an id (a string), got " + describe(j));
            return false;
        }
        out = j.get<std::string>();
        if (out.empty() || out.find_first_of(".:#/") != std::string::npos) {
            fail(d, ptr,
                 fmt::format("\"{}\" is not a usable id (not empty, without . : # /)", out));
            return false;
        }
        return true;
    }

    // nullptr when the id is taken (reported).
    IdEntry* registerId(int scope, const std::string& id, Object* o, Node* n, const Doc* d,
                        const std::string& ptr) {
        std::string full = scopes_[std::size_t(scope)] + id;
        auto [it, fresh] = ids_.try_emplace(full, IdEntry{o, n, {}});
        if (!fresh) {
            fail(d, ptr, fmt::format("duplicate id \"{}\" (first at {})", full, it->second.where));
            return nullptr;
        }
        it->second.where = locate(d, ptr);
        return &it->second;
    }

    // Innermost scope first, then outwards: a prefab's own "#icon" before a global one.
    const IdEntry* lookup(int scope, std::string_view id) const {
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

    // ---- nodes

    Node* buildNode(const Json& j, const Doc* d, const std::string& ptr, int scope, Node* parent,
                    const std::string& defaultName) {
        // Nodes (and prefabs in prefabs) nest by recursion: a bound keeps a hostile file from
        // running the stack out.
        if (depth_ >= kMaxDepth) {
            fail(d, ptr, fmt::format("nested too deep (limit {})", kMaxDepth));
            return nullptr;
        }
        ++depth_;
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{depth_};
        if (!j.is_object()) {
            fail(d, ptr, "expected a node (an object), got " + describe(j));
            return nullptr;
        }
        if (j.contains("prefab")) return buildInclude(j, d, ptr, scope, parent);
        for (auto& [k, v] : j.items())
            if (!oneOf(k, kNodeKeys))
                fail(d, at(ptr, k),
                     fmt::format("unknown key \"{}\" (a node has {})", k, listKeys(kNodeKeys)));

        std::string name = defaultName;
        if (auto it = j.find("name"); it != j.end()) {
            if (!it->is_string() || it->get<std::string>().empty() ||
                it->get<std::string>().find('/') != std::string::npos)
                fail(d, at(ptr, "name"),
                     "expected a node name (a string, not empty, without /), got " + describe(*it));
            else
                name = it->get<std::string>();
        } else if (name.empty()) {
            fail(d, ptr, "a node needs a \"name\"");
        }

        auto owned = std::make_unique<Node>(name.empty() ? "Node" : name);
        Node* n = owned.get();
        // The tree is not the running stage yet, so neither adding nor hiding runs any hook.
        if (parent)
            parent->addChild(std::move(owned));
        else
            root_ = std::move(owned);

        if (auto it = j.find("active"); it != j.end()) {
            if (it->is_boolean())
                n->setActive(it->get<bool>());
            else
                fail(d, at(ptr, "active"), "expected true or false, got " + describe(*it));
        }
        buildTransform(j, n, d, ptr);
        if (auto it = j.find("id"); it != j.end()) {
            std::string id;
            if (validId(*it, d, at(ptr, "id"), id)) registerId(scope, id, n, n, d, at(ptr, "id"));
        }
        if (auto it = j.find("components"); it != j.end()) {
            std::string cp = at(ptr, "components");
            if (!it->is_array())
                fail(d, cp, "expected an array of components, got " + describe(*it));
            else
                for (std::size_t i = 0; i < it->size(); ++i)
                    buildComponent((*it)[i], n, d, at(cp, i), scope);
        }
        if (auto it = j.find("children"); it != j.end()) {
            std::string cp = at(ptr, "children");
            if (!it->is_array())
                fail(d, cp, "expected an array of nodes, got " + describe(*it));
            else
                for (std::size_t i = 0; i < it->size(); ++i)
                    buildNode((*it)[i], d, at(cp, i), scope, n, "");
        }
        return n;
    }

    bool numbers(const Json& j, std::size_t count, float* out) {
        if (!j.is_array() || j.size() != count) return false;
        for (std::size_t i = 0; i < count; ++i) {
            if (!j[i].is_number()) return false;
            out[i] = j[i].get<float>();
        }
        return true;
    }

    bool vec2(const Json& j, const Doc* d, const std::string& ptr, glm::vec2& out) {
        float v[2];
        if (!numbers(j, 2, v)) {
            fail(d, ptr, "expected [x, y], got " + describe(j));
            return false;
        }
        out = {v[0], v[1]};
        return true;
    }

    void buildTransform(const Json& j, Node* n, const Doc* d, const std::string& ptr) {
        glm::vec2 pos{0.f};
        if (auto it = j.find("rect"); it != j.end()) {
            std::string rp = at(ptr, "rect");
            if (it->is_string() && it->get<std::string>() == "fill") {
                n->anchorMin = {0, 0};
                n->anchorMax = {1, 1};
                n->sizeDelta = {0, 0};
            } else if (it->is_object()) {
                for (auto& [k, v] : it->items())
                    if (!oneOf(k, kRectKeys))
                        fail(d, at(rp, k),
                             fmt::format("unknown key \"{}\" (a rect has {})", k,
                                         listKeys(kRectKeys)));
                glm::vec2 v;
                // Both anchors first, so that anchorMin / anchorMax can refine them.
                if (auto a = it->find("anchor"); a != it->end() && vec2(*a, d, at(rp, "anchor"), v))
                    n->anchorMin = n->anchorMax = v;
                if (auto a = it->find("anchorMin");
                    a != it->end() && vec2(*a, d, at(rp, "anchorMin"), v))
                    n->anchorMin = v;
                if (auto a = it->find("anchorMax");
                    a != it->end() && vec2(*a, d, at(rp, "anchorMax"), v))
                    n->anchorMax = v;
                if (auto a = it->find("pivot"); a != it->end() && vec2(*a, d, at(rp, "pivot"), v))
                    n->pivot = v;
                if (auto a = it->find("size"); a != it->end() && vec2(*a, d, at(rp, "size"), v))
                    n->sizeDelta = v;
                if (auto a = it->find("pos"); a != it->end() && vec2(*a, d, at(rp, "pos"), v))
                    pos = v;
            } else {
                fail(d, rp,
                     "expected \"fill\" or an object of anchorMin, anchorMax, anchor, pivot, "
                     "size, pos, got " +
                         describe(*it));
            }
        }
        // Always: with anchors away from the parent's pivot, position 0 is not local 0.
        n->setAnchoredPosition(pos);
        if (auto it = j.find("z"); it != j.end()) {
            if (it->is_number()) {
                glm::vec3 p = n->localPosition();
                p.z = it->get<float>();
                n->setLocalPosition(p);
            } else {
                fail(d, at(ptr, "z"), "expected a number, got " + describe(*it));
            }
        }
        if (auto it = j.find("rotation"); it != j.end()) {
            float v[3];
            if (it->is_number())
                n->setLocalEuler({0, 0, it->get<float>()});
            else if (numbers(*it, 3, v))
                n->setLocalEuler({v[0], v[1], v[2]});
            else
                fail(d, at(ptr, "rotation"), "expected [x, y, z] in degrees, got " + describe(*it));
        }
        if (auto it = j.find("scale"); it != j.end()) {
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

    // ---- prefabs

    // Parsed once per load; nullptr when missing or broken (already reported).
    const Json* prefab(const std::string& file, const Doc* d, const std::string& ptr) {
        auto it = prefabs_.find(file);
        if (it == prefabs_.end()) {
            std::optional<Json> parsed;
            std::optional<std::string> text = readFile(fs::path(dir_) / file);
            bool found = text.has_value();
            if (found) parsed = parse(*text, file);
            it = prefabs_.emplace(file, std::make_pair(found, std::move(parsed))).first;
        }
        if (!it->second.first) fail(d, ptr, fmt::format("no prefab file \"{}\"", file));
        return it->second.second ? &*it->second.second : nullptr;
    }

    Node* buildInclude(const Json& inc, const Doc* d, const std::string& ptr, int scope,
                       Node* parent) {
        for (auto& [k, v] : inc.items())
            if (!oneOf(k, kIncludeKeys))
                fail(d, at(ptr, k),
                     fmt::format("unknown key \"{}\" (an include has {})", k,
                                 listKeys(kIncludeKeys)));
        const Json& pj = inc["prefab"];
        std::string pp = at(ptr, "prefab");
        if (!pj.is_string()) {
            fail(d, pp, "expected a prefab file path, got " + describe(pj));
            return nullptr;
        }
        fs::path rel = fs::path(pj.get<std::string>()).lexically_normal();
        std::string file = rel.generic_string();
        if (rel.empty() || rel.is_absolute() || file.starts_with("..")) {
            fail(d, pp,
                 fmt::format("\"{}\" is not a file inside the layout folder",
                             pj.get<std::string>()));
            return nullptr;
        }
        if (auto c = std::find(including_.begin(), including_.end(), file); c != including_.end()) {
            std::string chain;
            for (; c != including_.end(); ++c) chain += *c + " -> ";
            fail(d, pp, "prefab cycle: " + chain + file);
            return nullptr;
        }
        const Json* proto = prefab(file, d, pp);
        if (!proto) return nullptr;

        Doc doc{file, d, {}};
        Json copy = *proto;
        if (!copy.is_object()) {
            fail(keep(std::move(doc)), "",
                 "a prefab is one node (an object), got " + describe(copy));
            return nullptr;
        }
        if (auto it = inc.find("overrides"); it != inc.end()) {
            std::string op = at(ptr, "overrides");
            if (!it->is_object())
                fail(d, op, "expected an object of JSON pointers and values, got " + describe(*it));
            else
                for (auto& [k, v] : it->items()) applyOverride(copy, doc, k, v, d, at(op, k));
        }
        for (const char* k : {"name", "active", "rotation", "scale", "z"})
            if (auto it = inc.find(k); it != inc.end()) {
                copy[k] = *it;
                doc.redirect(at("", k), at(ptr, k));
            }
        if (auto it = inc.find("rect"); it != inc.end()) {
            // An include places a prefab: its pos and anchors merge with the prefab's own size.
            auto own = copy.find("rect");
            if (it->is_object() && own != copy.end() && own->is_object()) {
                for (auto& [k, v] : it->items()) {
                    (*own)[k] = v;
                    doc.redirect(at("/rect", k), at(at(ptr, "rect"), k));
                }
            } else {
                copy["rect"] = *it;
                doc.redirect("/rect", at(ptr, "rect"));
            }
        }

        int inner = scope;
        std::string incId;
        IdEntry* entry = nullptr;
        if (auto it = inc.find("id"); it != inc.end() && validId(*it, d, at(ptr, "id"), incId)) {
            // Taken now, before its contents: a repeated include id gets a scope of its own that
            // no reference can name, so that its contents do not repeat the complaint.
            entry = registerId(scope, incId, nullptr, nullptr, d, at(ptr, "id"));
            scopes_.push_back(entry ? scopes_[std::size_t(scope)] + incId + "."
                                    : fmt::format("\x01{}.", scopes_.size()));
            inner = int(scopes_.size() - 1);
        }
        const Doc* dp = keep(std::move(doc));
        including_.push_back(file);
        Node* n = buildNode(copy, dp, "", inner, parent, fs::path(file).stem().string());
        including_.pop_back();
        if (entry) entry->object = entry->node = n;
        return n;
    }

    void applyOverride(Json& copy, Doc& doc, const std::string& key, const Json& value,
                       const Doc* d, const std::string& ptr) {
        std::vector<std::string> tokens;
        if (!splitPointer(key, tokens) || tokens.empty()) {
            fail(d, ptr,
                 fmt::format("\"{}\" is not a JSON pointer to a place inside the prefab", key));
            return;
        }
        Json* cur = &copy;
        std::string canon;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const std::string& tok = tokens[i];
            bool last = i + 1 == tokens.size();
            if (cur->is_object()) {
                canon = at(canon, tok);
                auto it = cur->find(tok);
                if (last) {
                    (*cur)[tok] = value;
                    break;
                }
                if (it == cur->end()) {
                    fail(d, ptr, fmt::format("{} has nothing at \"{}\"", doc.file, canon));
                    return;
                }
                cur = &*it;
            } else if (cur->is_array()) {
                std::size_t idx = 0;
                bool append = last && tok == "-";
                if (append) {
                    idx = cur->size();
                } else {
                    auto [p, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), idx);
                    bool digits = !tok.empty() && ec == std::errc() &&
                                  p == tok.data() + tok.size() &&
                                  (tok.size() == 1 || tok[0] != '0');
                    if (!digits || idx >= cur->size()) {
                        fail(d, ptr,
                             fmt::format("{} has nothing at \"{}\"", doc.file, at(canon, tok)));
                        return;
                    }
                }
                canon = at(canon, idx);
                if (last) {
                    if (append)
                        cur->push_back(value);
                    else
                        (*cur)[idx] = value;
                    break;
                }
                cur = &(*cur)[idx];
            } else {
                fail(d, ptr, fmt::format("{} has nothing at \"{}\"", doc.file, at(canon, tok)));
                return;
            }
        }
        doc.redirect(canon, ptr);
    }

    // ---- components and fields

    void buildComponent(const Json& j, Node* n, const Doc* d, const std::string& ptr, int scope) {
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
            fail(d, at(ptr, "type"),
                 fmt::format("{} cannot be created (an abstract type)", t->name));
            return;
        }
        Component* c = n->attach(t->create());
        built_.push_back(BuiltComponent{c, t, d, ptr, {}});
        for (auto& [k, v] : j.items()) {
            if (k == "type") continue;
            built_.back().written.push_back(k);
            std::string fp = at(ptr, k);
            if (k == "id") {
                std::string id;
                if (validId(v, d, fp, id)) registerId(scope, id, c, n, d, fp);
                continue;
            }
            const FieldInfo* f = t->field(k);
            if (!f) {
                fail(d, fp, fmt::format("{} has no field \"{}\"", t->name, k));
                continue;
            }
            if (f->address) {
                write(*f->type, f->address(c), v, d, fp, scope);
            } else if (!f->setter) {
                fail(d, fp, fmt::format("{}.{} is read-only", t->name, k));
            } else {
                writeProperty(*f, c, v, d, fp, scope, t->name);
            }
        }
    }

    void writeProperty(const FieldInfo& f, Component* c, const Json& j, const Doc* d,
                       const std::string& ptr, int scope, const std::string& typeName) {
        using K = TypeInfo::Kind;
        const TypeInfo& t = *f.type;
        Slot slot{&t, nullptr, f.on(c)};
        switch (t.kind) {
            case K::Pointer:
                pointer(t, slot, j, d, ptr, scope);
                return;
            case K::List:
            case K::Map:
            case K::Struct:
            case K::Callback:
                fail(d, ptr, fmt::format("{}.{} cannot be set from the layout", typeName, f.name));
                return;
            default:
                // Set through its setter once references and bindings are in place, so that it
                // acts as it does at run time (a toggle's checkmark and handlers).
                if (auto v = scalar(t, j, d, ptr))
                    deferred_.push_back([this, slot, v = *v, d, ptr] { store(slot, v, d, ptr); });
        }
    }

    void store(const Slot& s, const Value& v, const Doc* d, const std::string& ptr) {
        try {
            s.set(v);
        } catch (const ReflectError& e) {
            fail(d, ptr, e.what());
        }
    }

    void write(const TypeInfo& t, void* addr, const Json& j, const Doc* d, const std::string& ptr,
               int scope) {
        using K = TypeInfo::Kind;
        switch (t.kind) {
            case K::Pointer:
                pointer(t, Slot{&t, addr, {}}, j, d, ptr, scope);
                return;
            case K::List: {
                if (!j.is_array()) {
                    fail(d, ptr,
                         fmt::format("expected an array ({}), got {}", t.name, describe(j)));
                    return;
                }
                t.resize(addr, j.size());
                for (std::size_t i = 0; i < j.size(); ++i)
                    write(*t.element, t.at(addr, i), j[i], d, at(ptr, i), scope);
                return;
            }
            case K::Map: {
                if (!j.is_object()) {
                    fail(d, ptr,
                         fmt::format("expected an object ({}), got {}", t.name, describe(j)));
                    return;
                }
                if (!t.insert) {
                    fail(d, ptr, fmt::format("a {} cannot be filled from the layout", t.name));
                    return;
                }
                for (auto& [k, v] : j.items()) {
                    std::string kp = at(ptr, k);
                    if (auto key = mapKey(*t.key, k, d, kp)) {
                        void* slot = nullptr;
                        try {
                            slot = t.insert(addr, *key);
                        } catch (const ReflectError& e) {
                            fail(d, kp, e.what());
                            continue;
                        }
                        write(*t.element, slot, v, d, kp, scope);
                    }
                }
                return;
            }
            case K::Struct: {
                if (!j.is_object()) {
                    fail(d, ptr,
                         fmt::format("expected an object ({}), got {}", t.name, describe(j)));
                    return;
                }
                for (auto& [k, v] : j.items()) {
                    if (const TypeInfo::Member* m = t.member(k))
                        write(*m->type, m->address(addr), v, d, at(ptr, k), scope);
                    else
                        fail(d, at(ptr, k), fmt::format("{} has no member \"{}\"", t.name, k));
                }
                return;
            }
            case K::Callback:
                binding(t, addr, j, d, ptr, scope);
                return;
            default:
                if (auto v = scalar(t, j, d, ptr)) store(Slot{&t, addr, {}}, *v, d, ptr);
        }
    }

    std::optional<Value> mapKey(const TypeInfo& kt, const std::string& k, const Doc* d,
                                const std::string& ptr) {
        using K = TypeInfo::Kind;
        switch (kt.kind) {
            case K::String:
                return Value(k);
            case K::Int:
            case K::Enum: {
                int i = 0;
                auto [p, ec] = std::from_chars(k.data(), k.data() + k.size(), i);
                if (!k.empty() && ec == std::errc() && p == k.data() + k.size()) {
                    if (kt.kind == K::Enum && !enumNumber(kt, Json(i))) {
                        fail(d, ptr,
                             fmt::format("{} is not a {} number (one of: {})", i, kt.name,
                                         enumChoices(kt)));
                        return std::nullopt;
                    }
                    return Value(i);
                }
                if (kt.kind == K::Int) break;
                try {
                    return kt.convert(Value(k));
                } catch (const ReflectError& e) {
                    fail(d, ptr, e.what());
                    return std::nullopt;
                }
            }
            default:
                fail(d, ptr,
                     fmt::format("a map keyed by {} cannot be filled from the layout", kt.name));
                return std::nullopt;
        }
        fail(d, ptr, fmt::format("expected an integer key, got \"{}\"", k));
        return std::nullopt;
    }

    static bool colorArray(const Json& j, Color& out) {
        float v[4];
        if (!j.is_array() || j.size() != 4) return false;
        for (std::size_t i = 0; i < 4; ++i) {
            if (!j[i].is_number()) return false;
            v[i] = j[i].get<float>();
            if (!(v[i] >= 0.f && v[i] <= 255.f)) return false;
        }
        out = {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
        return true;
    }

    static bool enumNumber(const TypeInfo& t, const Json& j) {
        if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(INT32_MAX))
            return false;
        std::int64_t i = j.get<std::int64_t>();
        for (const auto& [name, value] : t.enumValues)
            if (value == i) return true;
        return false;
    }

    static std::string enumChoices(const TypeInfo& t) {
        std::string out;
        for (const auto& [name, value] : t.enumValues)
            out += fmt::format("{}{} = {}", out.empty() ? "" : ", ", name, value);
        return out;
    }

    // The JSON of a plain value as the Value the field's type takes; reports a wrong shape.
    std::optional<Value> scalar(const TypeInfo& t, const Json& j, const Doc* d,
                                const std::string& ptr) {
        using K = TypeInfo::Kind;
        auto wrong = [&](const std::string& expected) -> std::optional<Value> {
            fail(d, ptr, fmt::format("expected {}, got {}", expected, describe(j)));
            return std::nullopt;
        };
        switch (t.kind) {
            case K::Bool:
                if (j.is_boolean()) return Value(j.get<bool>());
                return wrong("true or false");
            case K::Int:
                if (j.is_number_integer()) {
                    auto i = j.get<std::int64_t>();
                    if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(INT32_MAX))
                        return wrong("an integer that fits in 32 bits");
                    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
                        return wrong("an integer that fits in 32 bits");
                    return Value(int(i));
                }
                if (j.is_number_float()) {
                    double f = j.get<double>();
                    if (std::floor(f) == f && std::abs(f) < 2147483647.0) return Value(int(f));
                }
                return wrong("an integer");
            case K::Float:
                if (j.is_number()) return Value(j.get<double>());
                return wrong("a number");
            case K::String:
                if (j.is_string()) return Value(j.get<std::string>());
                return wrong("a string");
            case K::Enum: {
                Value v;
                if (j.is_string())
                    v = j.get<std::string>();
                else if (j.is_number_integer()) {
                    // A number is one of the enumeration's own, as a name is.
                    if (!enumNumber(t, j)) {
                        fail(d, ptr,
                             fmt::format("{} is not a {} number (one of: {})", describe(j), t.name,
                                         enumChoices(t)));
                        return std::nullopt;
                    }
                    v = int(j.get<std::int64_t>());
                } else
                    return wrong(fmt::format("a {} name or number", t.name));
                try {
                    return t.convert(v);
                } catch (const ReflectError& e) {
                    fail(d, ptr, e.what());
                    return std::nullopt;
                }
            }
            case K::Vec2: {
                float v[2];
                if (numbers(j, 2, v)) return Value(glm::vec2(v[0], v[1]));
                return wrong("[x, y]");
            }
            case K::Vec3: {
                float v[3];
                if (numbers(j, 3, v)) return Value(glm::vec3(v[0], v[1], v[2]));
                return wrong("[x, y, z]");
            }
            case K::Color: {
                Color c;
                if (colorArray(j, c) || (j.is_string() && Color::parse(j.get<std::string>(), c)))
                    return Value(c);
                return wrong("a colour [r, g, b, a] (0 to 255) or \"#RRGGBB\" / \"#RRGGBBAA\"");
            }
            case K::Any: {
                if (j.is_boolean()) return Value(j.get<bool>());
                if (j.is_number_integer() && j.get<std::int64_t>() >= INT32_MIN &&
                    j.get<std::int64_t>() <= INT32_MAX &&
                    !(j.is_number_unsigned() && j.get<std::uint64_t>() > INT32_MAX))
                    return Value(int(j.get<std::int64_t>()));
                if (j.is_number()) return Value(j.get<double>());
                if (j.is_string()) return Value(j.get<std::string>());
                float v[3];
                Color c;
                if (numbers(j, 2, v)) return Value(glm::vec2(v[0], v[1]));
                if (numbers(j, 3, v)) return Value(glm::vec3(v[0], v[1], v[2]));
                if (colorArray(j, c)) return Value(c);
                return wrong(
                    "a number, [x, y], [x, y, z], a colour [r, g, b, a], a string or "
                    "true/false");
            }
            default:
                fail(d, ptr, fmt::format("a {} cannot be set from the layout", t.name));
                return std::nullopt;
        }
    }

    // An asset now; a node or component once the whole tree exists.
    void pointer(const TypeInfo& t, Slot slot, const Json& j, const Doc* d, const std::string& ptr,
                 int scope) {
        using P = TypeInfo::Pointee;
        if (j.is_null()) {
            store(slot, Value(static_cast<Object*>(nullptr)), d, ptr);
            return;
        }
        switch (t.pointee) {
            case P::Asset: {
                if (Object* a = asset(t, j, d, ptr)) store(slot, Value(a), d, ptr);
                return;
            }
            case P::Node:
            case P::Component:
                if (!j.is_string()) {
                    fail(d, ptr, "expected \"#id\" or \"/path\", got " + describe(j));
                    return;
                }
                refs_.push_back(PendingRef{std::move(slot), j.get<std::string>(), scope, d, ptr});
                return;
            default:
                fail(d, ptr, fmt::format("a {} cannot be set from the layout", t.name));
        }
    }

    Object* asset(const TypeInfo& t, const Json& j, const Doc* d, const std::string& ptr) {
        bool picture = t.pointeeType == typeid(Picture);
        bool clip = t.pointeeType == typeid(AudioClip);
        if (!picture && !clip) {
            fail(d, ptr, "this kind of asset cannot be set from the layout");
            return nullptr;
        }
        if (!j.is_string()) {
            fail(d, ptr,
                 fmt::format("expected {} path, got {}", picture ? "a picture" : "an audio clip",
                             describe(j)));
            return nullptr;
        }
        const std::string& path = j.get_ref<const std::string&>();
        Object* a = picture ? static_cast<Object*>(Resources::loadPicture(path))
                            : static_cast<Object*>(Resources::loadClip(path));
        if (!a) fail(d, ptr, fmt::format("no {} \"{}\"", picture ? "picture" : "audio clip", path));
        return a;
    }

    void binding(const TypeInfo& t, void* addr, const Json& j, const Doc* d, const std::string& ptr,
                 int scope) {
        if (!j.is_object()) {
            fail(d, ptr,
                 "expected a binding {\"target\": \"#id\", \"op\": \"Name\"}, got " + describe(j));
            return;
        }
        bool ok = true;
        for (auto& [k, v] : j.items())
            if (!oneOf(k, kBindingKeys)) {
                fail(d, at(ptr, k),
                     fmt::format("unknown key \"{}\" (a binding has {})", k,
                                 listKeys(kBindingKeys)));
                ok = false;
            }
        PendingBinding b{&t, addr, {}, {}, std::nullopt, scope, d, ptr};
        for (auto [key, out] : {std::pair{"target", &b.target}, std::pair{"op", &b.op}}) {
            auto it = j.find(key);
            if (it == j.end()) {
                fail(d, ptr, fmt::format("a binding needs \"{}\"", key));
                ok = false;
            } else if (!it->is_string()) {
                fail(d, at(ptr, key), "expected a string, got " + describe(*it));
                ok = false;
            } else {
                *out = it->get<std::string>();
            }
        }
        if (auto it = j.find("arg"); it != j.end()) b.arg = *it;
        if (ok) bindings_.push_back(std::move(b));
    }

    // ---- second pass: references and bindings

    struct Found {
        Object* object = nullptr;  // a node, or a component when one was named
        Node* node = nullptr;
    };

    // "#id", "#id:Type", "/path", "/path:Type".
    std::optional<Found> find(const std::string& ref, int scope, const Doc* d,
                              const std::string& ptr) {
        if (ref.empty() || (ref[0] != '#' && ref[0] != '/')) {
            fail(d, ptr, fmt::format("expected \"#id\" or \"/path\", got \"{}\"", ref));
            return std::nullopt;
        }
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
            Component* c = f.node->getComponent(*ct);
            if (!c) {
                fail(d, ptr, fmt::format("node \"{}\" has no {}", f.node->name, ct->name));
                return std::nullopt;
            }
            f.object = c;
        }
        return f;
    }

    Object* resolveRef(const std::string& ref, const TypeInfo& t, int scope, const Doc* d,
                       const std::string& ptr) {
        auto f = find(ref, scope, d, ptr);
        if (!f) return nullptr;
        if (t.pointee == TypeInfo::Pointee::Node) {
            if (t.accepts(f->node)) return f->node;
            fail(d, ptr, fmt::format("\"{}\" is not a node of the kind wanted", ref));
            return nullptr;
        }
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

    void resolve() {
        for (auto& p : refs_)
            if (Object* o = resolveRef(p.ref, *p.slot.type, p.scope, p.doc, p.ptr))
                store(p.slot, Value(o), p.doc, p.ptr);
        for (auto& b : bindings_) resolveBinding(b);
    }

    // Fields the code uses without a check, left empty: an error here rather than a crash in the
    // first frame. A field whose own value was already reported is not reported again.
    void checkRequired() {
        for (const BuiltComponent& b : built_)
            for (const ComponentType* t = b.type; t; t = t->base)
                for (const FieldInfo& f : t->fields) {
                    std::string what = f.missing(b.component);
                    if (what.empty()) continue;
                    bool written =
                        std::find(b.written.begin(), b.written.end(), f.name) != b.written.end();
                    std::string fp = at(b.ptr, f.name);
                    if (reportedWithin(locate(b.doc, fp))) continue;
                    fail(b.doc, written ? fp : b.ptr,
                         fmt::format("{}.{} {}", b.type->name, f.name, what));
                }
    }

    // Lists indexed together with different lengths: reported at the first list that differs
    // from the group's first, since an index valid for one would run past the other.
    void checkLengths() {
        for (const BuiltComponent& b : built_)
            for (const ComponentType* t = b.type; t; t = t->base)
                for (const auto& group : t->sameLength) {
                    const FieldInfo* first = b.type->field(group.front());
                    if (!first) continue;
                    std::size_t n = first->on(b.component).count();
                    for (std::size_t k = 1; k < group.size(); ++k) {
                        const FieldInfo* f = b.type->field(group[k]);
                        if (!f) continue;
                        std::size_t m = f->on(b.component).count();
                        if (m == n) continue;
                        bool written = std::find(b.written.begin(), b.written.end(), f->name) !=
                                       b.written.end();
                        std::string fp = at(b.ptr, f->name);
                        if (reportedWithin(locate(b.doc, fp))) continue;
                        fail(b.doc, written ? fp : b.ptr,
                             fmt::format("{}.{} has {} entries but {} has {}: they are indexed "
                                         "together",
                                         b.type->name, f->name, m, first->name, n));
                    }
                }
    }

    bool reportedWithin(const std::string& place) const {
        for (const std::string& p : failedAt_)
            if (p == place || (p.size() > place.size() && p.compare(0, place.size(), place) == 0 &&
                               p[place.size()] == '/'))
                return true;
        return false;
    }

    void resolveBinding(const PendingBinding& b) {
        const Doc* d = b.doc;
        std::string tp = at(b.ptr, "target"), op = at(b.ptr, "op");
        auto f = find(b.target, b.scope, d, tp);
        if (!f) return;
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
                     fmt::format("node \"{}\" has no component with an operation \"{}\"",
                                 f->node->name, b.op));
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
        const OpInfo* op0 = ct->op(b.op, 0);
        const OpInfo* op1 = ct->op(b.op, 1);
        if (!op0 && !op1) {
            std::size_t fewest = SIZE_MAX;
            for (const ComponentType* t = ct; t; t = t->base)
                for (auto& o : t->ops)
                    if (o.name == b.op) fewest = std::min(fewest, o.params.size());
            fail(d, op,
                 fmt::format("{}.{} takes {} arguments; a binding passes at most one", ct->name,
                             b.op, fewest));
            return;
        }
        Binding bound{target, b.op, std::nullopt};
        std::string ap = at(b.ptr, "arg");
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
        b.type->bind(b.address, bound);
    }

    // A fixed argument, converted to the parameter's type now so that a wrong one shows at load.
    std::optional<Value> argument(const TypeInfo& pt, const Json& j, int scope, const Doc* d,
                                  const std::string& ptr) {
        using K = TypeInfo::Kind;
        using P = TypeInfo::Pointee;
        std::optional<Value> v;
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
        try {
            return pt.convert(*v);
        } catch (const ReflectError& e) {
            fail(d, ptr, e.what());
            return std::nullopt;
        }
    }

    std::string dir_;
    std::unique_ptr<Node> root_;
    static constexpr int kMaxDepth = 100;
    int depth_ = 0;
    std::vector<std::string> errors_;
    std::unordered_set<std::string> seen_;
    std::unordered_set<std::string> failedAt_;  // located pointers with a reported problem
    struct BuiltComponent {
        Component* component;
        const ComponentType* type;
        const Doc* doc;
        std::string ptr;
        std::vector<std::string> written;  // its keys in the layout
    };
    std::vector<BuiltComponent> built_;
    std::vector<std::function<void()>> deferred_;  // property writes, after the references
    std::deque<Doc> docs_;                         // stable addresses: pending items point at them
    std::vector<std::string> scopes_;
    std::unordered_map<std::string, IdEntry> ids_;
    std::vector<PendingRef> refs_;
    std::vector<PendingBinding> bindings_;
    std::unordered_map<std::string, std::pair<bool, std::optional<Json>>>
        prefabs_;                         // found, parsed
    std::vector<std::string> including_;  // prefab files being built, outermost first
};

// A file's name for messages: relative to the layout folder when it is inside it.
std::string displayName(const fs::path& file, const std::string& layoutDir) {
    std::error_code ec;
    fs::path abs = fs::weakly_canonical(fs::absolute(file, ec), ec);
    fs::path dir = fs::weakly_canonical(fs::absolute(layoutDir, ec), ec);
    fs::path rel = abs.lexically_relative(dir);
    if (!rel.empty() && !rel.generic_string().starts_with("..")) return rel.generic_string();
    return file.generic_string();
}

std::unique_ptr<Node> loadPath(const fs::path& file, const std::string& shown) {
    const std::string& dir = Resources::layoutDir();
    std::optional<std::string> text = readFile(file);
    if (!text) throw LayoutErrors({shown + ": cannot read the file"});
    return Loader(dir).stage(*text, shown);
}

}  // namespace

LayoutErrors::LayoutErrors(std::vector<std::string> l)
    : std::runtime_error(joinLines(l)), lines(std::move(l)) {}

bool Layout::isStageName(const std::string& s) {
    // A name, not a path: nothing that could leave the stages folder or name another file.
    return !s.empty() && s != "." && s != ".." && s.find_first_of("/\\:") == std::string::npos &&
           s.find('\0') == std::string::npos && !s.ends_with(".json");
}

std::unique_ptr<Node> Layout::loadStage(const std::string& stageName) {
    if (!isStageName(stageName))
        throw LayoutErrors(
            {fmt::format("\"{}\" is not a stage name (a stage of the stages "
                         "folder, named without a path or \".json\")",
                         stageName)});
    std::string rel = "stages/" + stageName + ".json";
    return loadPath(fs::path(Resources::layoutDir()) / rel, rel);
}

std::unique_ptr<Node> Layout::loadFile(const std::string& file) {
    return loadPath(file, displayName(file, Resources::layoutDir()));
}

std::unique_ptr<Node> Layout::loadText(const std::string& json, const std::string& fileName) {
    return Loader(Resources::layoutDir()).stage(json, fileName);
}

}  // namespace pb
