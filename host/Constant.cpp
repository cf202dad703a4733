// Bridge operations follow one guard: log line; test answer in test mode; off-Android answer when
// not on Android; otherwise the host method.
#include "host/Constant.h"

#include <optional>

#include "Log.h"
#include "SingleInstance.h"

Constant* Constant::instance = nullptr;

Constant::~Constant() { pb::releaseInstance(instance, this); }

void Constant::awake() {
    pb::Log::log("Constant Start");
    // A later bridge does not replace a live one.
    pb::claimInstance(instance, this, pb::InstancePolicy::FirstStaysLaterLives);
}

bool Constant::hostReachable() const {
    return !isTest && pb::Platform::running() == pb::RunningPlatform::Android;
}

pb::HostActivity* Constant::getAndroidJo() { return pb::Platform::currentActivity(); }

void Constant::callHost(const std::string& method, const std::vector<pb::Value>& args) {
    pb::HostActivity* jo = getAndroidJo();
    if (!jo) {
        pb::Log::warning("没有宿主活动：" + method);
        return;
    }
    jo->call(method, args, std::nullopt);
}

void Constant::androidJni(const std::string& method) { callHost(method, {}); }

void Constant::changeState(int num) {
    pb::Log::log("changeState" + std::to_string(num));
    if (!hostReachable()) return;
    callHost("changeState", {pb::Value(num)});
}

void Constant::openVideo(pb::Callback callback) {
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
    // A handler may itself ask for the next video, which replaces the list while it runs.
    const std::vector<pb::Callback> handlers = rewardEvent;
    for (const pb::Callback& h : handlers)
        if (h) h();
}
