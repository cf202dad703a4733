// The layout loader's state while it builds one stage: the documents (a stage file and each
// include of a prefab), ids, pending references and bindings, and the problems found. Its
// operations live in Loader.cpp (documents, ids, nodes, components, the second pass),
// Prefabs.cpp (prefabs and overrides) and Values.cpp (JSON to values).
#pragma once

#include <deque>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/Node.h"
#include "platform/core/Reflect.h"
#include "platform/core/Value.h"
#include "platform/layout/JsonPointer.h"
#include "platform/layout/TextForms.h"

namespace pb {
class Component;
}

namespace pb::loader {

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

struct Doc;
struct IdEntry {
    Object* object;  // the node or the component the id names
    Node* node;
    const Doc* doc = nullptr;  // where it is written, located only for a message
    std::string ptr;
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

class PrefabEdits;

// A node's members, found in one pass over its keys rather than searched for one by one.
struct NodeKeys {
    const Json *name = nullptr, *id = nullptr, *active = nullptr, *rect = nullptr,
               *rotation = nullptr, *scale = nullptr, *z = nullptr, *components = nullptr,
               *children = nullptr;
};

// Starts parsing the prefabs the stage file includes on a thread of its own, so that a load of
// it finds them parsed (Layout::prefetchStage).
void prefetchStage(const std::string& layoutDir, const std::string& stageFile);

class Loader {
  public:
    explicit Loader(std::string layoutDir) : dir_(std::move(layoutDir)) { scopes_.push_back(""); }

    std::unique_ptr<Node> stage(const std::string& text, const std::string& file);
    // A load in two parts. build(): the document parsed, its nodes and components made and their
    // fields written, assets found; nothing outside the new tree is touched but the prefab and
    // asset caches, so it may run on a thread of its own while nothing else loads. finish(), on
    // the thread that runs the stage: references, writes through setters (which may reach
    // beyond the tree), the checks, and the texts installed; throws LayoutErrors.
    void build(const std::string& text, const std::string& file);
    std::unique_ptr<Node> finish();

    void fail(const Doc* d, const std::string& ptr, const std::string& what);

  private:
    // ---- documents and messages (Loader.cpp)

    // The stage's text table: a file inside the layout folder.
    void textTable(const Json& name, const Doc* d);
    const Doc* keep(Doc d);
    static std::string locate(const Doc* d, std::string ptr);
    std::optional<Json> parse(const std::string& text, const std::string& file);

    // ---- ids (Loader.cpp)

    bool validId(const Json& j, const Doc* d, const std::string& ptr, std::string& out);
    // nullptr when the id is taken (reported).
    IdEntry* registerId(int scope, const std::string& id, Object* o, Node* n, const Doc* d,
                        const std::string& ptr);
    // Innermost scope first, then outwards: a prefab's own "#icon" before a global one.
    const IdEntry* lookup(int scope, std::string_view id) const;

    // ---- nodes and components (Loader.cpp)

    Node* buildNode(const Json& j, const Doc* d, const std::string& ptr, int scope, Node* parent,
                    const std::string& defaultName);
    void buildTransform(const NodeKeys& keys, Node* n, const Doc* d, const std::string& ptr);
    void buildComponent(const Json& j, Node* n, const Doc* d, const std::string& ptr, int scope);

    // ---- prefabs and overrides (Prefabs.cpp)

    // Parsed once per load; nullptr when missing or broken (already reported). An include
    // writes its overrides into it while it builds, and undoes them after (PrefabEdits).
    Json* prefab(const std::string& file, const Doc* d, const std::string& ptr);
    Node* buildInclude(const Json& inc, const Doc* d, const std::string& ptr, int scope,
                       Node* parent);
    void applyOverride(PrefabEdits& edits, Doc& doc, const std::string& key, const Json& value,
                       const Doc* d, const std::string& ptr);

    // ---- JSON to values (Values.cpp)

    bool numbers(const Json& j, std::size_t count, float* out);
    bool vec2(const Json& j, const Doc* d, const std::string& ptr, glm::vec2& out);
    // The same for the member `key` of the object at `ptr`, whose pointer is made only to report.
    bool vec2(const Json& j, const Doc* d, const std::string& ptr, std::string_view key,
              glm::vec2& out);
    void writeProperty(const FieldInfo& f, Component* c, const Json& j, const Doc* d,
                       const std::string& ptr, int scope, const std::string& typeName);
    void store(const Slot& s, const Value& v, const Doc* d, const std::string& ptr);
    void write(const TypeInfo& t, void* addr, const Json& j, const Doc* d, const std::string& ptr,
               int scope);
    std::optional<Value> mapKey(const TypeInfo& kt, const std::string& k, const Doc* d,
                                const std::string& ptr);
    static bool colorArray(const Json& j, Color& out);
    static bool enumNumber(const TypeInfo& t, const Json& j);
    static std::string enumChoices(const TypeInfo& t);
    // The JSON of a plain value as the Value the field's type takes; reports a wrong shape.
    std::optional<Value> scalar(const TypeInfo& t, const Json& j, const Doc* d,
                                const std::string& ptr);
    // An asset now; a node or component once the whole tree exists.
    void pointer(const TypeInfo& t, Slot slot, const Json& j, const Doc* d, const std::string& ptr,
                 int scope);
    Object* asset(const TypeInfo& t, const Json& j, const Doc* d, const std::string& ptr);
    void binding(const TypeInfo& t, void* addr, const Json& j, const Doc* d, const std::string& ptr,
                 int scope);

    // ---- second pass: references and bindings (Loader.cpp)

    struct Found {
        Object* object = nullptr;  // a node, or a component when one was named
        Node* node = nullptr;
    };

    // "#id", "#id:Type", "/path", "/path:Type".
    std::optional<Found> find(const std::string& ref, int scope, const Doc* d,
                              const std::string& ptr);
    Object* resolveRef(const std::string& ref, const TypeInfo& t, int scope, const Doc* d,
                       const std::string& ptr);
    void resolve();
    // Fields the code uses without a check, left empty: an error here rather than a crash in the
    // first frame. A field whose own value was already reported is not reported again.
    void checkRequired();
    void checkLengths();
    bool reportedWithin(const std::string& place) const;
    void resolveBinding(const PendingBinding& b);
    // A fixed argument, converted to the parameter's type now so that a wrong one shows at load.
    std::optional<Value> argument(const TypeInfo& pt, const Json& j, int scope, const Doc* d,
                                  const std::string& ptr);

    std::string dir_;
    std::unique_ptr<Node> root_;
    TextForms texts_;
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
        // The names of the fields written in the layout (the registry's own strings), and "id".
        std::vector<std::string_view> written;
    };
    std::vector<BuiltComponent> built_;
    std::vector<std::function<void()>> deferred_;  // property writes, after the references
    std::deque<Doc> docs_;                         // stable addresses: pending items point at them
    std::vector<std::string> scopes_;
    std::unordered_map<std::string, IdEntry> ids_;
    std::vector<PendingRef> refs_;
    std::vector<PendingBinding> bindings_;
    std::unordered_map<std::string, std::pair<bool, std::shared_ptr<Json>>>
        prefabs_;                         // found, parsed
    std::vector<std::string> including_;  // prefab files being built, outermost first
};

}  // namespace pb::loader
