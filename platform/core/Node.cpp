// Nodes: the tree, the shown state with its lifecycle hooks, transforms and UI rectangles.
#include "platform/core/Node.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace pb {

Node::Node(std::string n) : name(std::move(n)) {}

// Members die in reverse order of declaration, which would take components_ before children_; the
// explicit clears turn that round.
Node::~Node() {
    // Children first, so that every component goes while its node is still whole.
    children_.clear();
    components_.clear();
}

// ---- tree -------------------------------------------------------------------------------------

Node* Node::child(int i) const {
    return i >= 0 && i < int(children_.size()) ? children_[std::size_t(i)].get() : nullptr;
}

int Node::siblingIndex() const {
    if (!parent_) return 0;
    for (std::size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return int(i);
    return -1;
}

// `c` must not be null. Whether it was shown is asked before the parent is set, so the activation
// hooks run only if joining this tree is what makes it shown.
Node* Node::addChild(std::unique_ptr<Node> c) {
    Node* raw = c.get();
    bool wasShown = raw->activeInHierarchy();
    raw->parent_ = this;
    children_.push_back(std::move(c));
    if (!wasShown && raw->activeInHierarchy()) raw->activateSubtree();
    return raw;
}

// The hooks run while the node still hangs in the tree. The caller owns the result: dropping it
// destroys the node. A node without a parent gives nullptr.
std::unique_ptr<Node> Node::detach() {
    if (!parent_) return nullptr;
    if (activeInHierarchy()) deactivateSubtree();
    return takeFromParent();
}

std::unique_ptr<Node> Node::takeFromParent() {
    if (!parent_) return nullptr;
    auto& sib = parent_->children_;
    for (auto it = sib.begin(); it != sib.end(); ++it)
        if (it->get() == this) {
            // Moved out before the erase, which would otherwise destroy this very node.
            std::unique_ptr<Node> self = std::move(*it);
            sib.erase(it);
            parent_ = nullptr;
            return self;
        }
    return nullptr;
}

Node* Node::createChild(std::string childName) {
    return addChild(std::make_unique<Node>(std::move(childName)));
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

// The topmost node's name never appears: for root > A > B, B gives "A/B", and with A as `top` just
// "B".
std::string Node::pathFrom(const Node* top) const {
    if (this == top || !parent_) return "";
    std::string up = parent_->pathFrom(top);
    return up.empty() ? name : up + "/" + name;
}

std::string Node::path() const { return pathFrom(nullptr); }

// An empty path gives this node, and empty parts are skipped ("A//B" is "A/B"). Of siblings with
// the same name only the first is entered; there is no going back to try the next.
Node* Node::find(std::string_view rel) {
    Node* n = this;
    while (!rel.empty() && n) {
        std::size_t slash = rel.find('/');
        std::string_view part = rel.substr(0, slash);
        rel = slash == std::string_view::npos ? std::string_view() : rel.substr(slash + 1);
        if (part.empty()) continue;
        Node* next = nullptr;
        for (auto& c : n->children_)
            if (c->name == part) {
                next = c.get();
                break;
            }
        n = next;
    }
    return n;
}

// ---- shown state ------------------------------------------------------------------------------

bool Node::activeInHierarchy() const {
    const Node* n = this;
    for (; n->parent_; n = n->parent_)
        if (!n->active_) return false;
    return n->active_ && n->liveRoot_;
}

void Node::setActive(bool on) {
    if (active_ == on || destroyed_) return;
    bool wasShown = activeInHierarchy();
    if (!on && wasShown) deactivateSubtree();  // hooks see the node as it was
    // Set before activateSubtree(), which returns at once on an inactive node. Under a hidden
    // ancestor only this flag changes and no hook runs.
    active_ = on;
    if (on && !wasShown && activeInHierarchy()) activateSubtree();
}

void Node::activateSubtree() {
    if (destroyed_ || !active_) return;
    // Index loops: hooks may add children or components as they run.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->awoken_) {
            // Marked before the call, so that awake() runs once in a component's life even if the
            // hook leads back here.
            c->awoken_ = true;
            c->awake();
        }
        // A hook may have hidden or destroyed this node; going on would bring components to life
        // in a node that is no longer shown.
        if (destroyed_ || !activeInHierarchy()) return;
        // A component added by a hook was already started by attach(); the two flags keep the loop
        // from starting it again.
        if (c->enabled_ && !c->live_) c->goLive();
        if (destroyed_ || !activeInHierarchy()) return;
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Node* ch = children_[i].get();
        if (ch->active_) ch->activateSubtree();
        if (destroyed_ || !activeInHierarchy()) return;
    }
}

void Node::deactivateSubtree() {
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->live_) components_[i]->goDead();
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->active_) children_[i]->deactivateSubtree();
}

void Node::destroy() {
    if (destroyed_) return;
    if (activeInHierarchy()) deactivateSubtree();
    // Set after the hooks. active_ stays as it was, so activeInHierarchy() may still be true; that
    // is why activateSubtree() tests destroyed_ as well.
    destroyed_ = true;
    Engine::get().destroyLater(this);
}

// ---- transform --------------------------------------------------------------------------------

namespace {
// Brings any angle into [0, 360): -90 gives 270, 725 gives 5.
float wrap360(float deg) {
    float d = std::fmod(deg, 360.f);
    if (d < 0) d += 360.f;
    if (d >= 360.f - 1e-4f) d = 0.f;  // keeps 359.99997 from showing as a full turn
    return d;
}

// Euler angles in degrees, applied in the order z, then x, then y.
glm::quat fromEuler(glm::vec3 deg) {
    glm::vec3 r = glm::radians(deg);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Undoes fromEuler() by reading the angles off the matrix of Ry * Rx * Rz, where r12 is -sin x. As
// asin yields only -90 to 90, other x come back as an equal rotation: (120, 0, 0) reads as (60,
// 180, 180).
glm::vec3 toEuler(glm::quat q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));  // m[col][row]
    float r12 = m[2][1];
    // Rounding can push the value just past 1, where asin would give NaN.
    float x = std::asin(std::clamp(-r12, -1.f, 1.f));
    float y, z;
    if (std::abs(r12) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x within about a quarter degree of ±90, y and z turn about the same axis and cannot
        // be told apart. z becomes 0 and y takes the whole turn: (90, 30, 10) reads as (90, 20,
        // 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    return {wrap360(d.x), wrap360(d.y), wrap360(d.z)};
}
}  // namespace

glm::vec3 Node::localEuler() const { return toEuler(rot_); }
void Node::setLocalEuler(glm::vec3 degrees) { rot_ = fromEuler(degrees); }

// Scale acts first, then rotation, then translation. The position comes from localPosition(), so
// anchors and the parent's size count.
glm::mat4 Node::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition());
    m *= glm::mat4_cast(rot_);
    return glm::scale(m, scale_);
}

// Nothing is cached: each call multiplies up to the root, so a change to an ancestor shows at
// once.
glm::mat4 Node::worldMatrix() const {
    return parent_ ? parent_->worldMatrix() * localMatrix() : localMatrix();
}

glm::vec3 Node::worldPosition() const { return glm::vec3(worldMatrix()[3]); }

void Node::setWorldPosition(glm::vec3 p) {
    if (!parent_) {
        setLocalPosition(p);
        return;
    }
    // Needs an invertible parent matrix, so no ancestor may have a zero scale on any axis.
    setLocalPosition(glm::vec3(glm::inverse(parent_->worldMatrix()) * glm::vec4(p, 1.f)));
}

glm::quat Node::worldRotation() const { return parent_ ? parent_->worldRotation() * rot_ : rot_; }

glm::vec3 Node::worldEuler() const { return toEuler(worldRotation()); }

// ---- rectangle --------------------------------------------------------------------------------

glm::vec2 Node::rectSize() const {
    glm::vec2 parentSize = parent_ ? parent_->rectSize() : glm::vec2(0.f);
    // Equal anchors give sizeDelta itself. Anchors 0 to 1 in a parent 800 wide with sizeDelta -40
    // give 760.
    return parentSize * (anchorMax - anchorMin) + sizeDelta;
}

glm::vec2 Node::rectMin() const { return -pivot * rectSize(); }

glm::vec2 Node::anchorReference() const {
    if (!parent_) return glm::vec2(0.f);
    glm::vec2 ps = parent_->rectSize();
    // The parent's lower-left corner plus the point between the anchors that this node's pivot
    // picks. Parent 800 wide with pivot 0.5, anchors 0 to 1, own pivot 0.25: -400 + 200 = -200.
    return -parent_->pivot * ps + ps * (anchorMin + (anchorMax - anchorMin) * pivot);
}

glm::vec3 Node::localPosition() const {
    glm::vec2 ref = anchorReference();
    return {ref.x + pos_.x, ref.y + pos_.y, pos_.z};
}

// Inverse of localPosition() for the present anchors, pivot and parent size. Changing those
// afterwards moves the node, as only the offset is stored.
void Node::setLocalPosition(glm::vec3 p) {
    glm::vec2 ref = anchorReference();
    pos_ = {p.x - ref.x, p.y - ref.y, p.z};
}

glm::vec2 Node::worldToLocal(glm::vec2 w) const {
    // Solve world.xy = M * (u, v, 0, 1) for (u, v): the view looks straight down the z axis.
    glm::mat4 m = worldMatrix();
    float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    float det = a * d - b * c;
    // Edge-on (turned 90 degrees about x or y): the rectangle has no area on screen.
    float span = glm::length(glm::vec3(m[0])) * glm::length(glm::vec3(m[1]));
    // Measured against the axes' lengths, so a small scale alone does not count as edge-on: a flat
    // node scaled to 0.01 has det and span both 0.0001, a ratio of 1. A zero x or y scale ends
    // here too.
    if (span <= 0 || std::abs(det) < 1e-4f * span) return glm::vec2(NAN);
    float rx = w.x - m[3][0], ry = w.y - m[3][1];
    return {(d * rx - b * ry) / det, (-c * rx + a * ry) / det};
}

bool Node::containsWorldPoint(glm::vec2 w) const {
    glm::vec2 l = worldToLocal(w);
    // worldToLocal() sets both coordinates to NaN together, so testing one is enough.
    if (std::isnan(l.x)) return false;
    glm::vec2 lo = rectMin(), hi = lo + rectSize();
    return l.x >= lo.x && l.x <= hi.x && l.y >= lo.y && l.y <= hi.y;
}

// ---- components -------------------------------------------------------------------------------

Component* Node::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Set before awake(), so the hook can already reach its node. In a node that is not shown,
    // awake() waits for activateSubtree().
    raw->node_ = this;
    components_.push_back(std::move(c));
    if (activeInHierarchy()) {
        raw->awoken_ = true;
        raw->awake();
        // Asked again because awake() may have hidden the node or already brought the component to
        // life.
        if (raw->enabled_ && !raw->live_ && activeInHierarchy()) raw->goLive();
    }
    return raw;
}

Component* Node::getComponent(const ComponentType& t) const {
    for (auto& c : components_) {
        const ComponentType* ct = c->componentType();
        // Components without a registered type are passed over; among the others the earliest
        // attached match wins.
        if (ct && ct->isA(t)) return c.get();
    }
    return nullptr;
}

}  // namespace pb
