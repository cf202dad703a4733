// The global tween list and the easing curves.
#include "Tween.h"

#include <cmath>
#include <glm/gtx/quaternion.hpp>
#include <map>

#include "Engine.h"
#include "Image.h"
#include "Node.h"

namespace pb {

namespace {
// Keeps running tweens in one list and moves them forward once per advanceAll call. A factory such
// as moveX adds an entry, records the start and end values, and returns a reference for chaining
// ease, delay and onComplete. Each step uses up the delay, turns elapsed time into a 0 to 1
// fraction, bends it with the easing curve and writes the result to the target. Finishing and
// killing only mark a tween; advanceAll removes marked entries after its loop, so completions may
// add or kill tweens meanwhile.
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
// Absorbs float error from summing frame times, both for the delay left over and for the fraction
// done, so a tween does not need one more frame for a tiny remainder.
constexpr float kEpsilon = 1e-6f;
}  // namespace

bool easeFromName(const std::string& name, Ease& out) {
    static const std::map<std::string, Ease> names = {
        {"Linear", Ease::Linear},       {"InQuad", Ease::InQuad},     {"OutQuad", Ease::OutQuad},
        {"InOutQuad", Ease::InOutQuad}, {"InCubic", Ease::InCubic},   {"OutCubic", Ease::OutCubic},
        {"InOutCubic", Ease::InOutCubic}, {"InSine", Ease::InSine},   {"OutSine", Ease::OutSine},
        {"InOutSine", Ease::InOutSine}, {"OutBack", Ease::OutBack},   {"OutBounce", Ease::OutBounce}};
    auto it = names.find(name);
    // On an unknown name out is left untouched, so the caller's earlier value survives. The match
    // is exact, including case.
    if (it == names.end()) return false;
    out = it->second;
    return true;
}

float applyEase(Ease e, float t) {
    constexpr float pi = 3.14159265358979f;
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        // Both halves give 0.5 at t = 0.5, so the curve has no jump where the formula changes.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: { float u = t - 1; return u * u * u + 1; }
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
        case Ease::InSine: return 1 - std::cos(t * pi / 2);
        case Ease::OutSine: return std::sin(t * pi / 2);
        case Ease::InOutSine: return -(std::cos(pi * t) - 1) / 2;
        // Goes past the target before settling: t = 0.5 gives about 1.088, so apply can receive a
        // k above 1 before the tween has ended.
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
        // Four parabolas joined end to end, each shifted to its own centre. For t = 0.5 the second
        // applies: t becomes about -0.0455, and the result is 0.015625 + 0.75 = 0.765625.
        case Ease::OutBounce: {
            const float n1 = 7.5625f, d1 = 2.75f;
            if (t < 1 / d1) return n1 * t * t;
            if (t < 2 / d1) { t -= 1.5f / d1; return n1 * t * t + 0.75f; }
            if (t < 2.5f / d1) { t -= 2.25f / d1; return n1 * t * t + 0.9375f; }
            t -= 2.625f / d1;
            return n1 * t * t + 0.984375f;
        }
    }
    return t;
}

Tween& Tween::add(Object* target, TweenProp p, float duration) {
    auto t = std::make_unique<Tween>();
    t->target_ = target;
    t->prop_ = p;
    t->duration_ = duration;
    // The reference stays good when the vector grows, because only the unique_ptr moves and not
    // the Tween. It ends when the entry is removed.
    Tween& ref = *t;
    list().push_back({std::move(t), Engine::get().frameCount()});
    return ref;
}

Tween& Tween::moveX(Node* n, float to, float duration) {
    Tween& t = add(n, TweenProp::LocalX, duration);
    t.from_.x = n->localPosition().x;
    t.to_.x = to;
    return t;
}

Tween& Tween::moveY(Node* n, float to, float duration) {
    Tween& t = add(n, TweenProp::LocalY, duration);
    // Single-value tweens keep their numbers in the x component whatever they animate, so y is
    // stored in from_.x here and apply reads it back from there.
    t.from_.x = n->localPosition().y;
    t.to_.x = to;
    return t;
}

Tween& Tween::rotate(Node* n, glm::vec3 eulerTo, float duration) {
    Tween& t = add(n, TweenProp::LocalRotation, duration);
    t.qFrom_ = n->localRotation();
    // A temporary node converts the angles, so they follow the same Euler convention as
    // setLocalEuler on a real node.
    Node probe;
    probe.setLocalEuler(eulerTo);
    t.qTo_ = probe.localRotation();
    // The shortest way: slerp between quaternions in the same hemisphere.
    if (glm::dot(t.qFrom_, t.qTo_) < 0) t.qTo_ = -t.qTo_;
    return t;
}

Tween& Tween::scale(Node* n, glm::vec3 to, float duration) {
    Tween& t = add(n, TweenProp::LocalScale, duration);
    t.from_ = n->localScale();
    t.to_ = to;
    return t;
}

Tween& Tween::alpha(Image* img, float to, float duration) {
    Tween& t = add(img, TweenProp::Alpha, duration);
    t.from_.x = img->color.a;
    t.to_.x = to;
    return t;
}

Tween& Tween::fill(Image* img, float to, float duration) {
    Tween& t = add(img, TweenProp::Fill, duration);
    t.from_.x = img->fillAmount;
    t.to_.x = to;
    return t;
}

void Tween::apply(float k) {
    // prop_ decides what target_ is cast to: Node for the four Local values, Image for Alpha and
    // Fill. The factories keep that pairing, and a new property must do so too.
    switch (prop_) {
        case TweenProp::LocalX: {
            auto* n = static_cast<Node*>(target_);
            // The position is read afresh and only one axis replaced, so moveX and moveY can run
            // on one node together.
            glm::vec3 p = n->localPosition();
            p.x = from_.x + (to_.x - from_.x) * k;
            n->setLocalPosition(p);
            break;
        }
        case TweenProp::LocalY: {
            auto* n = static_cast<Node*>(target_);
            glm::vec3 p = n->localPosition();
            p.y = from_.x + (to_.x - from_.x) * k;
            n->setLocalPosition(p);
            break;
        }
        case TweenProp::LocalRotation:
            static_cast<Node*>(target_)->setLocalRotation(
                k >= 1 ? qTo_ : glm::slerp(qFrom_, qTo_, k));
            break;
        case TweenProp::LocalScale:
            static_cast<Node*>(target_)->setLocalScale(from_ + (to_ - from_) * k);
            break;
        case TweenProp::Alpha:
            static_cast<Image*>(target_)->color.a = from_.x + (to_.x - from_.x) * k;
            break;
        case TweenProp::Fill:
            static_cast<Image*>(target_)->fillAmount = from_.x + (to_.x - from_.x) * k;
            break;
    }
}

void Tween::step(float dt) {
    if (delay_ > 0) {
        // Time beyond the delay is not lost: with 0.1 left and dt 0.25, the remaining 0.15 counts
        // towards the animation in this same step.
        float used = std::min(delay_, dt);
        delay_ -= used;
        dt -= used;
        if (delay_ > kEpsilon) return;
        delay_ = 0;
    }
    elapsed_ += dt;
    // A zero or negative duration jumps to the end on the first step after the delay, which also
    // avoids dividing by zero.
    float k = duration_ <= 0 ? 1.f : elapsed_ / duration_;
    if (k >= 1.f - kEpsilon) k = 1.f;
    // At the end the target is exact, whatever the curve's rounding.
    apply(k >= 1.f ? 1.f : applyEase(ease_, k));
    if (k >= 1.f) {
        // Marked before the callback, so code run by it already sees this tween as finished and
        // activeCount leaves it out.
        finished_ = true;
        if (complete_) complete_();
    }
}

void Tween::advanceAll(float dt) {
    auto& l = list();
    long frame = Engine::get().frameCount();
    std::size_t n = l.size();  // tweens added by completions start next frame
    for (std::size_t i = 0; i < n && i < l.size(); ++i) {
        Tween* t = l[i].tween.get();
        // A tween made in this frame waits for the next one, so it is not charged for time that
        // passed before it existed. Entries run in creation order, so of two tweens on one
        // property the newer writes last.
        if (t->finished_ || !t->target_ || l[i].createdFrame >= frame) continue;
        t->step(dt);
    }
    std::erase_if(l, [](const Entry& e) { return e.tween->finished_ || !e.tween->target_; });
}

void Tween::kill(Object* target) {
    for (auto& e : list())
        if (e.tween->target_ == target) {
            // The entry is only marked, not erased, which keeps the indices in advanceAll valid
            // when a completion calls kill.
            e.tween->target_ = nullptr;
            e.tween->finished_ = true;
        }
}

void Tween::kill(Object* target, TweenProp p) {
    for (auto& e : list())
        if (e.tween->target_ == target && e.tween->prop_ == p) {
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

// Destroys the tweens at once without running completions, so references returned by the factories
// are no longer valid.
void Tween::clearAll() { list().clear(); }

}  // namespace pb
