// A node of the visual tree: name, children, shown flag, a 3D transform and a UI rectangle, and
// the components that give it behaviour.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Object.h"

namespace pb {

class Component;
struct ComponentType;

class Node : public Object {
  public:
    explicit Node(std::string name = "Node");
    ~Node() override;
    std::string typeName() const override { return "Node"; }

    std::string name;

    // ---- tree
    Node* parent() const { return parent_; }
    int childCount() const { return int(children_.size()); }
    Node* child(int i) const;  // nullptr when out of range
    int siblingIndex() const;
    Node* addChild(std::unique_ptr<Node> child);  // appended last (drawn on top)
    std::unique_ptr<Node> detach();               // removes this node from its parent
    Node* createChild(std::string childName);
    Node* root();
    // Path from the root's children down: "MainMenuPanel/settingPanel".
    std::string path() const;
    Node* find(std::string_view relativePath);  // "A/B/C" below this node
    // Pre-order over this subtree, this node first.
    template <class F>
    void visit(F&& f) {
        f(*this);
        for (auto& c : children_) c->visit(f);
    }

    // ---- shown state; changes run the lifecycle hooks of the subtree's components
    bool activeSelf() const { return active_; }
    // Shown: this node and every ancestor active, under the running stage's root. Trees that are
    // being built (not yet in the stage) are never shown, so no hook runs while loading.
    bool activeInHierarchy() const;
    void setActive(bool on);

    // Destroys the node at the end of the frame; its components are disabled now.
    void destroy();
    bool destroyed() const { return destroyed_; }

    // ---- transform (local to the parent's pivot; canvas units)
    // Kept as the anchored position, so children stay put against their anchors when a parent's
    // rectangle changes size (a screen of another shape).
    glm::vec3 localPosition() const;
    void setLocalPosition(glm::vec3 p);
    glm::quat localRotation() const { return rot_; }
    void setLocalRotation(glm::quat q) { rot_ = glm::normalize(q); }
    glm::vec3 localEuler() const;  // degrees, each in [0, 360)
    void setLocalEuler(glm::vec3 degrees);
    glm::vec3 localScale() const { return scale_; }
    void setLocalScale(glm::vec3 s) { scale_ = s; }

    glm::mat4 localMatrix() const;
    glm::mat4 worldMatrix() const;
    glm::vec3 worldPosition() const;
    void setWorldPosition(glm::vec3 p);
    glm::quat worldRotation() const;
    glm::vec3 worldEuler() const;

    // ---- UI rectangle
    glm::vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    glm::vec2 sizeDelta{100, 100};
    glm::vec2 rectSize() const;  // width and height after the anchors stretch it
    // The pivot's position relative to the anchors' reference point; kept consistent with the
    // local position.
    glm::vec2 anchoredPosition() const { return glm::vec2(pos_); }
    void setAnchoredPosition(glm::vec2 p) {
        pos_.x = p.x;
        pos_.y = p.y;
    }
    // Rectangle in local coordinates: lower-left corner and size.
    glm::vec2 rectMin() const;
    // Screen-independent hit test: is the world point (on the node's plane) inside the rect?
    bool containsWorldPoint(glm::vec2 world) const;
    // World point to this node's local rectangle coordinates (projected along the view axis).
    glm::vec2 worldToLocal(glm::vec2 world) const;

    // ---- components
    template <class C>
    C* addComponent() {
        auto c = std::make_unique<C>();
        C* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    Component* attach(std::unique_ptr<Component> c);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // First component that is a C (derived classes included).
    template <class C>
    C* getComponent() const {
        for (auto& c : components_)
            if (auto* p = dynamic_cast<C*>(c.get())) return p;
        return nullptr;
    }
    template <class C>
    C* getComponentInChildren() {
        C* found = nullptr;
        visit([&](Node& n) {
            if (!found) found = n.getComponent<C>();
        });
        return found;
    }
    Component* getComponent(const ComponentType& t) const;

    // For the lifecycle: runs awake/onEnable on components of shown nodes, pre-order.
    void activateSubtree();

  private:
    friend class Engine;
    // Out of the parent's children, running no hook (detach() and the engine's removals).
    std::unique_ptr<Node> takeFromParent();
    void deactivateSubtree();  // onDisable, pre-order, for nodes that were shown
    std::string pathFrom(const Node* top) const;

    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    bool destroyed_ = false;
    bool liveRoot_ = false;  // the root of the running stage: only its subtree is ever shown
    glm::vec2 anchorReference() const;  // where anchored position 0 lies, in parent coordinates
    glm::vec3 pos_{0.f};                // anchored x and y, local z
    glm::quat rot_{1, 0, 0, 0};
    glm::vec3 scale_{1.f};
};

}  // namespace pb
