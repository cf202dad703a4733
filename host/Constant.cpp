// Bridge operations follow one guard: log line; test answer in test mode; off-Android answer when
// not on Android; otherwise the host method. A host answer is used only when it is of the kind
// asked for and not empty; anything else is logged and the test answer stands in, so a broken
// host never leaves a field half set.
#include "host/Constant.h"

#include <exception>
#include <optional>
#include <type_traits>

#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"

using Kind = pb::TypeInfo::Kind;

Constant* Constant::instance = nullptr;

namespace {
const char* trueFalse(bool b) { return b ? "True" : "False"; }

Constant& standIn() {
    static auto* none = new Constant;  // never destroyed, as a component may not outlive the engine
    return *none;
}
}  // namespace

Constant& Constant::get() { return instance ? *instance : standIn(); }

// A bridge that lost the claim in awake lives on and passes through here too, so this goes along
// to tell the holder of the slot from the others.
Constant::~Constant() { pb::releaseInstance(instance, this); }

void Constant::awake() {
    pb::Log::log("Constant Start");
    // A later bridge does not replace a live one.
    pb::claimInstance(instance, this, pb::InstancePolicy::FirstStaysLaterLives);
}

// Folds test mode and off Android into one false. Operations that behave differently in the two
// cases test isTest themselves first, as the queries and exit do.
bool Constant::hostReachable() const {
    return !isTest && pb::Platform::running() == pb::RunningPlatform::Android;
}

pb::HostActivity* Constant::getAndroidJo() { return pb::Platform::currentActivity(); }

// With no result kind given, JniHost builds a signature ending in V, so the Java method has to be
// declared void: changeState with one int is looked up as (I)V. Exceptions end here as a warning,
// and the caller is not told whether the host acted.
void Constant::callHost(const std::string& method, const std::vector<pb::Value>& args) {
    pb::HostActivity* jo = getAndroidJo();
    if (!jo) {
        pb::Log::warning("没有宿主活动：" + method);
        return;
    }
    try {
        jo->call(method, args, std::nullopt);
    } catch (const std::exception& e) {
        pb::Log::warning("宿主调用失败：" + method + "：" + e.what());
    }
}

std::optional<pb::Value> Constant::askHost(const std::string& method, Kind kind) {
    pb::HostActivity* jo = getAndroidJo();
    if (!jo) {
        pb::Log::warning("没有宿主活动：" + method);
        return std::nullopt;
    }
    pb::Value v;
    try {
        v = jo->call(method, {}, kind);
    } catch (const std::exception& e) {
        pb::Log::warning("宿主调用失败，改用默认回答：" + method + "：" + e.what());
        return std::nullopt;
    }
    // JniHost::call returns an empty Value, without throwing, when it has no JNI environment, no
    // activity or arguments it cannot convert.
    if (v.isNone()) {
        pb::Log::warning("宿主调用失败，改用默认回答：" + method);
        return std::nullopt;
    }
    // Int, Bool and String are the kinds the queries ask for; another kind leaves fits false and
    // is refused whatever the host returned.
    const bool fits = (kind == Kind::Int && v.is<int>()) || (kind == Kind::Bool && v.is<bool>()) ||
                      (kind == Kind::String && v.is<std::string>());
    if (!fits) {
        pb::Log::warning("宿主回答无法使用，改用默认回答：" + method + " " + v.describe());
        return std::nullopt;
    }
    // A Java null arrives as an empty string through JniHost::fromJava, so null and "" both fall
    // back here.
    if (kind == Kind::String && v.as<std::string>().empty()) {
        pb::Log::warning("宿主回答为空：" + method);
        return std::nullopt;
    }
    return v;
}

// Reachable by name from layouts and the scenario driver, so it takes the same guard as every
// other operation: in test mode the host is never called.
void Constant::androidJni(const std::string& method) {
    if (!hostReachable()) return;
    callHost(method, {});
}

void Constant::changeState(int num) {
    if (this == &standIn()) return;
    pb::Log::log("changeState" + std::to_string(num));
    if (!hostReachable()) return;
    callHost("changeState", {pb::Value(num)});
}

void Constant::openVideo(pb::Callback callback) {
    if (this == &standIn()) return;
    pb::Log::log("openVideo");
    rewardEvent.clear();
    rewardEvent.push_back(std::move(callback));
    if (hostReachable()) {
        androidJni("openVideo");
        return;
    }
    runRewardEvent();
}

void Constant::runRewardEvent() {
    if (this == &standIn()) return;
    // A handler may itself ask for the next video, which replaces the list while it runs.
    const std::vector<pb::Callback> handlers = rewardEvent;
    for (const pb::Callback& h : handlers)
        if (h) h();
}

// ---- queries ----------------------------------------------------------------------------------

namespace {
template <class T>
constexpr Kind kindOf() {
    if constexpr (std::is_same_v<T, int>)
        return Kind::Int;
    else if constexpr (std::is_same_v<T, bool>)
        return Kind::Bool;
    else
        return Kind::String;
}
}  // namespace

template <class T>
T Constant::query(const char* method, const T& testAnswer, const T& offHost, T* cache) {
    if (isTest) return testAnswer;
    if (!hostReachable()) return offHost;
    const std::optional<pb::Value> v = askHost(method, kindOf<T>());
    if (!v) return testAnswer;
    if (!cache) return v->as<T>();
    return *cache = v->as<T>();
}

int Constant::getStatus() {
    pb::Log::log("getStatus" + std::to_string(nStatus));
    return query<int>("getStatus", 0, nStatus, &nStatus);
}

bool Constant::getAdProj() {
    pb::Log::log(std::string("getAdProj") + trueFalse(bAdProj));
    return query<bool>("getAdProj", false, bAdProj, &bAdProj);
}

bool Constant::getReward() {
    pb::Log::log(std::string("getReward：") + trueFalse(bReward));
    return query<bool>("getReward", false, bReward, &bReward);
}

std::string Constant::getChannel() {
    pb::Log::log("getChannel：" + sChannel);
    return query<std::string>("getChannel", "none", sChannel, &sChannel);
}

std::string Constant::getRuanZhu() {
    pb::Log::log("getRuanZhu");
    return query<std::string>("getRuanZhu", "", "Quorvel", nullptr);
}

std::string Constant::getSoftware() {
    pb::Log::log("getSoftware");
    return query<std::string>("getSoftware", "", "", nullptr);
}

int Constant::getAge() {
    pb::Log::log("getAge：" + std::to_string(nAge));
    return query<int>("getAge", 18, nAge, &nAge);
}

int Constant::getPlan() {
    pb::Log::log("getPlan" + std::to_string(nPlan));
    return query<int>("getPlan", 0, nPlan, &nPlan);
}

// ---- commands ---------------------------------------------------------------------------------

void Constant::moreGame() {
    pb::Log::log("moreGame");
    if (!hostReachable()) return;
    androidJni("moreGame");
}

void Constant::clickYS() {
    if (isTest) return;
    pb::Log::log("clickYS");
    if (!hostReachable()) return;
    androidJni("clickYS");
}

void Constant::clickKF() {
    if (isTest) return;
    pb::Log::log("clickKF");
    if (!hostReachable()) return;
    callHost("openDialog", {pb::Value("客服邮箱"), pb::Value(kefuEmail)});
}

void Constant::exit() {
    pb::Log::log("exit");
    // Quits the program itself only in test mode; off Android nothing happens beyond the log line.
    if (isTest) {
        pb::Platform::quit();
        return;
    }
    if (!hostReachable()) return;
    androidJni("exit");
}

void Constant::showTip(std::string s) {
    if (isTest) return;
    pb::Log::log("showTip：" + s);
    if (!hostReachable()) return;
    callHost("showTip", {pb::Value(s)});
}

void Constant::wuchu() {
    if (isTest) return;
    pb::Log::log("wuchu");
    if (!hostReachable()) return;
    androidJni("wuchu");
}
