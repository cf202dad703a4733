// Test-only component types with a field of every kind the layout can set, and a fixture that
// points the asset search path at the layout fixtures for the duration of a test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/Value.h"
#include "platform/layout/Layout.h"
#include "platform/ui/Image.h"

namespace pbtest {

// The enumerators take the default values 0, 1 and 2, and registerLayoutTestTypes pairs those
// numbers with names by hand. Inserting or reordering one here means changing that table too.
enum class Mood { Calm, Angry, Odd };

// Element type of LayoutTestThing::route, which puts a node pointer two levels down: inside a
// struct, inside a list.
struct Waypoint {
    glm::vec2 at{0.f};
    float wait = 0;
    pb::Node* marker = nullptr;
};

// Only the members named in registerLayoutTestTypes are registered. The rest are plain C++ state
// that a test reads directly.
class LayoutTestThing : public pb::Component {
  public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    Mood mood = Mood::Calm;
    glm::vec2 offset{0.f};
    glm::vec3 spin{0.f};
    pb::Color tint;
    pb::Node* target = nullptr;
    // Points to another component of this same type, while target points to a node.
    LayoutTestThing* peer = nullptr;
    pb::Image* image = nullptr;
    pb::Picture* picture = nullptr;
    pb::AudioClip* clip = nullptr;
    std::vector<int> numbers;
    std::vector<pb::Node*> nodes;
    std::map<std::string, int> table;
    // Keyed by an enum, where table is keyed by a plain string.
    std::map<Mood, float> byMood;
    std::vector<Waypoint> route;
    pb::Value anything;
    std::vector<pb::Value> keys;
    std::vector<pb::Callback> onHit;
    std::vector<std::function<void(bool)>> onFlip;
    pb::Callback single;
    // Not registered as a field. It is reached through the "level" property, whose getter and
    // setter read and write it.
    int level_ = 0;

    // What the bound operations did.
    int hits = 0, added = 0, flips = 0, awakes = 0;
    // Starts true so that Flip(false) leaves a visible change. After Flip(true) the value is the
    // same as before, and only flips shows that the call happened.
    bool lastFlip = true;
    // Starts at Calm, so SetMood(Calm) can't be told from no call at all; use another mood to
    // prove the operation ran.
    Mood lastMood = Mood::Calm;
    pb::Node* aimed = nullptr;

    void Hit() { ++hits; }
    void Add(int n) { added += n; }
    void Flip(bool on) {
        lastFlip = on;
        ++flips;
    }
    void SetMood(Mood m) { lastMood = m; }
    void Aim(pb::Node* n) { aimed = n; }
    // Does nothing; it exists for its signature, the only bound operation with two parameters.
    void Pair(int, int) {}
    void awake() override { ++awakes; }
};

class LayoutTestOther : public pb::Component {
  public:
    int pings = 0;
    void Ping() { ++pings; }
};

// Two references its code would use without a check.
class LayoutTestNeedy : public pb::Component {
  public:
    pb::Node* target = nullptr;
    std::vector<pb::Node*> marks;
};

// Two lists the code would index together.
class LayoutTestPaired : public pb::Component {
  public:
    std::vector<int> keys;
    std::vector<std::string> names;
    std::vector<float> weights;
};

class LayoutTestBase : public pb::Component {
  public:
    // Pure virtual, so the class is abstract and no object of it can be created, though it is
    // still registered by name.
    virtual void mustOverride() = 0;
};

inline void registerLayoutTestTypes() {
    // A static local of an inline function is shared by every source file that includes this
    // header, so registration runs once per process however many tests call it.
    static bool done = false;
    if (done) return;
    done = true;
    // Odd is registered under the name 测试, not "Odd", which gives the enum one non-ASCII name.
    pb::registerEnum<Mood>("Mood", {{"Calm", 0}, {"Angry", 1}, {"测试", 2}});
    pb::registerStruct<Waypoint>("Waypoint")
        .member("at", &Waypoint::at)
        .member("wait", &Waypoint::wait)
        .member("marker", &Waypoint::marker);
    // "hitCount" has a getter and no setter, unlike "level", so it only exposes the counter that
    // Hit raises.
    pb::registerComponent<LayoutTestThing>("LayoutTestThing")
        .field("flag", &LayoutTestThing::flag)
        .field("count", &LayoutTestThing::count)
        .field("speed", &LayoutTestThing::speed)
        .field("label", &LayoutTestThing::label)
        .field("mood", &LayoutTestThing::mood)
        .field("offset", &LayoutTestThing::offset)
        .field("spin", &LayoutTestThing::spin)
        .field("tint", &LayoutTestThing::tint)
        .field("target", &LayoutTestThing::target)
        .field("peer", &LayoutTestThing::peer)
        .field("image", &LayoutTestThing::image)
        .field("picture", &LayoutTestThing::picture)
        .field("clip", &LayoutTestThing::clip)
        .field("numbers", &LayoutTestThing::numbers)
        .field("nodes", &LayoutTestThing::nodes)
        .field("table", &LayoutTestThing::table)
        .field("byMood", &LayoutTestThing::byMood)
        .field("route", &LayoutTestThing::route)
        .field("anything", &LayoutTestThing::anything)
        .field("keys", &LayoutTestThing::keys)
        .field("onHit", &LayoutTestThing::onHit)
        .field("onFlip", &LayoutTestThing::onFlip)
        .field("single", &LayoutTestThing::single)
        .property<int>(
            "level", [](LayoutTestThing& t) { return t.level_; },
            [](LayoutTestThing& t, int v) { t.level_ = v; })
        .property<int>("hitCount", [](LayoutTestThing& t) { return t.hits; })
        .op("Hit", &LayoutTestThing::Hit)
        .op("Add", &LayoutTestThing::Add)
        .op("Flip", &LayoutTestThing::Flip)
        .op("SetMood", &LayoutTestThing::SetMood)
        .op("Aim", &LayoutTestThing::Aim)
        .op("Pair", &LayoutTestThing::Pair);
    pb::registerComponent<LayoutTestOther>("LayoutTestOther").op("Ping", &LayoutTestOther::Ping);
    pb::registerComponent<LayoutTestBase>("LayoutTestBase");
    PB_COMPONENT(LayoutTestNeedy).PB_REQUIRED(target, marks);
    // All three lists are tied together, so two keys and two names with one weight break the rule.
    PB_COMPONENT(LayoutTestPaired)
        .PB_FIELDS(keys, names, weights)
        .PB_SAME_LENGTH(keys, names, weights);
}

// Each test starts and ends with an engine reset, and the previous asset roots are put back
// afterwards, so tests don't depend on their order.
class LayoutTest : public ::testing::Test {
  protected:
    // Types are registered on the first call only, while the reset runs for each test, so the
    // registrations have to outlast a reset.
    void SetUp() override {
        registerLayoutTestTypes();
        pb::Engine::get().reset();
        // Both directories must be read before setRoots replaces them, or TearDown would restore
        // the fixture paths.
        savedLayout_ = pb::Resources::layoutDir();
        savedGenerated_ = pb::Resources::generatedDir();
        pb::Resources::setRoots(std::string(PRANKBOX_TEST_FIXTURES) + "/layout", "");
        pb::Resources::clear();
    }
    void TearDown() override {
        // The engine is reset while the fixture roots are still in place; only then do the saved
        // ones return.
        pb::Engine::get().reset();
        pb::Resources::setRoots(savedLayout_, savedGenerated_);
        pb::Resources::clear();
    }

    // The problems a stage given as text has, or none.
    static std::vector<std::string> problems(const std::string& json,
                                             const std::string& file = "stages/broken.json") {
        // The loaded result is dropped, since only the failure matters. Just LayoutErrors becomes
        // a list; any other exception passes through to the test.
        try {
            pb::Layout::loadText(json, file);
        } catch (const pb::LayoutErrors& e) {
            return e.lines;
        }
        return {};
    }

  private:
    std::string savedLayout_, savedGenerated_;
};

}  // namespace pbtest
