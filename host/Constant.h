// The bridge to the host side (the Android activity): every request becomes a call of a host
// method by name, guarded twice. In test mode, or off Android, nothing is sent and each operation
// answers locally, so the whole program runs without a host.
#pragma once

#include <string>
#include <vector>

#include "Component.h"
#include "Platform.h"
#include "Value.h"

class Constant : public pb::Component {
  public:
    static Constant* instance;

    bool isTest = true;
    int nStatus = 0;
    bool bAdProj = true;
    bool bReward = true;
    int nPlan = 0;
    std::string sChannel = "xiaomi";
    int nAge = 8;
    std::vector<pb::Callback> rewardEvent;  // the success handler of the latest video request

    // State notification (1 main menu, 3, 4, 5 other panel, 6; see the callers).
    void changeState(int num);
    // Asks for a rewarded video; only this callback runs on the next success report. In test mode
    // and off Android it runs at once.
    void openVideo(pb::Callback callback);

    // The host activity, asked afresh on every call; nullptr when the platform has none.
    pb::HostActivity* getAndroidJo();
    // Calls a host method without arguments or result.
    void androidJni(const std::string& method);

    // Runs every handler of rewardEvent (the host's success report lands here).
    void runRewardEvent();

    ~Constant() override;
    void awake() override;

  private:
    // True when the host is to be called: not in test mode, and running on Android.
    bool hostReachable() const;
    void callHost(const std::string& method, const std::vector<pb::Value>& args);
};
