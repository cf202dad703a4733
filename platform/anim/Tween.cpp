// The global tween list and the easing curves.
#include "platform/anim/Tween.h"

#include <cmath>
#include <glm/gtx/quaternion.hpp>
#include <map>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Image.h"

namespace pb {

namespace {
// Keeps running tweens on one list and moves them once a frame. The factories read the start
// value, wrap the write in a set_ function and hand it to add(); advanceAll() then steps each
// tween, which uses up its delay, eases its progress and calls set_. Killing only marks an entry,
// and advanceAll() erases marked and finished ones after its walk, so handlers may start or kill
// tweens while the list is being walked. The frame number kept here holds a new tween back until a
// later frame.
struct Entry {
    std::unique_ptr<Tween> tween;
    long createdFrame;
};
// Never destroyed: nodes and components that outlive the frame loop (a static tree, or a stage
// dropped during exit) still take their tweens off the list as they go.
std::vector<Entry>& list() {
    static auto* l = new std::vector<Entry>;
    return *l;
}
// Slack for rounding in summed frame times, so that a delay or duration short by a hair does not
// cost another frame.
constexpr float kEpsilon = 1e-6f;

// The list takes its turn in the frame, and hears of targets going away, from its first tween on.
void installOnce() {
    static const bool installed = [] {
        Engine::get().installPhase(
            Engine::Phase::Tweens,
            {.run = [](float dt) { Tween::advanceAll(dt); }, .reset = [] { Tween::clearAll(); }});
        // Without this a tween would go on writing through a pointer to an object that is gone.
        Object::addForgetHook([](Object* o) { Tween::kill(o); });
        return true;
    }();
    (void)installed;
}
}  // namespace

// On an unknown name out keeps its value, so a caller can preset a default. Case matters.
bool easeFromName(const std::string& name, Ease& out) {
    static const std::map<std::string, Ease> names = {
        {"Linear", Ease::Linear},         {"InQuad", Ease::InQuad},
        {"OutQuad", Ease::OutQuad},       {"InOutQuad", Ease::InOutQuad},
        {"InCubic", Ease::InCubic},       {"OutCubic", Ease::OutCubic},
        {"InOutCubic", Ease::InOutCubic}, {"InSine", Ease::InSine},
        {"OutSine", Ease::OutSine},       {"InOutSine", Ease::InOutSine},
        {"OutBack", Ease::OutBack},       {"OutBounce", Ease::OutBounce}};
    auto it = names.find(name);
    if (it == names.end()) return false;
    out = it->second;
    return true;
}

// Expects t from 0 to 1, and each curve runs from 0 to 1. The result may leave that range in
// between: OutBack at t = 0.5 gives about 1.088, past the target before it settles.
float applyEase(Ease e, float t) {
    constexpr float pi = 3.14159265358979f;
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            // The halves meet at 0.5 and mirror each other: 0.25 gives 0.125 and 0.75 gives 0.875.
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
        case Ease::InSine:
            return 1 - std::cos(t * pi / 2);
        case Ease::OutSine:
            return std::sin(t * pi / 2);
        case Ease::InOutSine:
            return -(std::cos(pi * t) - 1) / 2;
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
        // Four parabolas of the same steepness, each touching 1 where it meets the next. The shift
        // centres each bounce and the added constant is its lowest point: t = 0.5 lies in the
        // second piece, becomes about -0.045 and gives about 0.766.
        case Ease::OutBounce: {
            const float n1 = 7.5625f, d1 = 2.75f;
            if (t < 1 / d1) return n1 * t * t;
            if (t < 2 / d1) {
                t -= 1.5f / d1;
                return n1 * t * t + 0.75f;
            }
            if (t < 2.5f / d1) {
                t -= 2.25f / d1;
                return n1 * t * t + 0.9375f;
            }
            t -= 2.625f / d1;
            return n1 * t * t + 0.984375f;
        }
    }
    return t;
}

// These strings are the keys that kill() compares. "alpha" and "fill" are also looked up by to()
// as fields of the Image, so they must match its registered names or to() throws.
const char* tweenPropName(TweenProp p) {
    switch (p) {
        case TweenProp::LocalX:
            return "localX";
        case TweenProp::LocalY:
            return "localY";
        case TweenProp::LocalRotation:
            return "rotation";
        case TweenProp::LocalScale:
            return "scale";
        case TweenProp::Alpha:
            return "alpha";
        case TweenProp::Fill:
            return "fill";
    }
    return "";
}

// The tween sits on the heap, so the returned reference survives growth of the list, but only
// until the tween is erased. Chain ease(), delay() and onComplete() on it at once rather than
// storing it.
Tween& Tween::add(Object* target, std::string property, float duration,
                  std::function<void(float)> set) {
    installOnce();
    auto t = std::make_unique<Tween>();
    t->target_ = target;
    t->prop_ = std::move(property);
    t->duration_ = duration;
    t->set_ = std::move(set);
    Tween& ref = *t;
    list().push_back({std::move(t), Engine::get().frameCount()});
    return ref;
}

Tween& Tween::moveAxis(Node* n, int axis, float to, float duration) {
    const float from = n->localPosition()[axis];
    return add(n, tweenPropName(axis == 0 ? TweenProp::LocalX : TweenProp::LocalY), duration,
               [n, axis, from, to](float k) {
                   // Read afresh at each step, so that tweens on x and y can run together without
                   // undoing each other.
                   glm::vec3 p = n->localPosition();
                   p[axis] = from + (to - from) * k;
                   n->setLocalPosition(p);
               });
}

Tween& Tween::moveX(Node* n, float to, float duration) { return moveAxis(n, 0, to, duration); }
Tween& Tween::moveY(Node* n, float to, float duration) { return moveAxis(n, 1, to, duration); }

Tween& Tween::rotate(Node* n, glm::vec3 eulerTo, float duration) {
    const glm::quat from = n->localRotation();
    // A throwaway node does the conversion, so the angles are read just as setLocalEuler() reads
    // them on a real node.
    Node probe;
    probe.setLocalEuler(eulerTo);
    glm::quat to = probe.localRotation();
    // The shortest way: slerp between quaternions in the same hemisphere.
    if (glm::dot(from, to) < 0) to = -to;
    return add(n, tweenPropName(TweenProp::LocalRotation), duration, [n, from, to](float k) {
        // A curve value above 1 also lands here, so an overshooting ease is held at the target
        // rotation.
        n->setLocalRotation(k >= 1 ? to : glm::slerp(from, to, k));
    });
}

Tween& Tween::scale(Node* n, glm::vec3 to, float duration) {
    const glm::vec3 from = n->localScale();
    return add(n, tweenPropName(TweenProp::LocalScale), duration,
               [n, from, to](float k) { n->setLocalScale(from + (to - from) * k); });
}

Tween& Tween::alpha(Image* img, float to, float duration) {
    return Tween::to(img, tweenPropName(TweenProp::Alpha), to, duration);
}

Tween& Tween::fill(Image* img, float to, float duration) {
    return Tween::to(img, tweenPropName(TweenProp::Fill), to, duration);
}

// Throws ReflectError for a null component, an unknown property or one that is neither float nor
// int, before anything is added to the list.
Tween& Tween::to(Component* c, const std::string& property, float to, float duration) {
    const ComponentType* t = c ? c->componentType() : nullptr;
    const FieldInfo* f = t ? t->field(property) : nullptr;
    if (!f)
        throw ReflectError((t ? t->name : std::string("this component")) + " has no property " +
                           property + " to tween");
    const Ref r = f->on(c);
    const auto kind = r.type().kind;
    if (kind != TypeInfo::Kind::Float && kind != TypeInfo::Kind::Int)
        throw ReflectError(t->name + "." + property + " is a " + r.type().name +
                           ", not a number to tween");
    const float from = r.get().toFloat();
    const bool whole = kind == TypeInfo::Kind::Int;
    // The registry's field outlives the tween, and the component's destructor kills its tweens.
    return add(c, property, duration, [f, c, from, to, whole](float k) {
        const float v = from + (to - from) * k;
        // Integers are rounded, not cut: from 0 to 10 at k = 0.26 the value 2.6 is written as 3.
        if (whole)
            f->on(c).set(Value(int(std::lround(v))));
        else
            f->on(c).set(Value(v));
    });
}

void Tween::step(float dt) {
    // Time left over from the delay goes to the motion: a delay of 0.1 with dt 0.25 moves the
    // tween on by 0.15 in the same step.
    if (delay_ > 0) {
        float used = std::min(delay_, dt);
        delay_ -= used;
        dt -= used;
        if (delay_ > kEpsilon) return;
        delay_ = 0;
    }
    elapsed_ += dt;
    // A duration of zero or less jumps to the end on the first step and avoids the division.
    float k = duration_ <= 0 ? 1.f : elapsed_ / duration_;
    if (k >= 1.f - kEpsilon) k = 1.f;
    // At the end the target is exact, whatever the curve's rounding.
    set_(k >= 1.f ? 1.f : applyEase(ease_, k));
    if (k >= 1.f) {
        // Marked before the callback, so that activeCount() called from it no longer counts this
        // tween.
        finished_ = true;
        if (complete_) complete_();
    }
}

void Tween::advanceAll(float dt) {
    auto& l = list();
    long frame = Engine::get().frameCount();
    std::size_t n = l.size();  // tweens added by completions start next frame
    for (std::size_t i = 0; i < n && i < l.size(); ++i) {
        // The pointer is to the tween itself, not the entry: a completion that adds tweens may
        // reallocate the list during step().
        Tween* t = l[i].tween.get();
        if (t->finished_ || !t->target_ || l[i].createdFrame >= frame) continue;
        t->step(dt);
    }
    std::erase_if(l, [](const Entry& e) { return e.tween->finished_ || !e.tween->target_; });
}

// Clearing the target takes the tween out of activeCount() at once and drops a pointer that may be
// about to dangle. The entry stays until the next advanceAll().
void Tween::kill(Object* target) {
    for (auto& e : list())
        if (e.tween->target_ == target) {
            e.tween->target_ = nullptr;
            e.tween->finished_ = true;
        }
}

void Tween::kill(Object* target, TweenProp p) { kill(target, tweenPropName(p)); }

void Tween::kill(Object* target, const std::string& property) {
    for (auto& e : list())
        if (e.tween->target_ == target && e.tween->prop_ == property) {
            e.tween->target_ = nullptr;
            e.tween->finished_ = true;
        }
}

int Tween::activeCount() {
    int n = 0;
    for (auto& e : list())
        if (!e.tween->finished_ && e.tween->target_) ++n;
    return n;
}

// Drops the tweens without running their completions; the targets keep the values last written.
void Tween::clearAll() { list().clear(); }

}  // namespace pb
