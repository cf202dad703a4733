// The bridge to the host side (the Android activity): every request becomes a call of a host
// method by name, guarded twice. In test mode, or off Android, nothing is sent and each operation
// answers locally, so the whole program runs without a host.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Platform.h"
#include "platform/core/Value.h"

class Constant : public pb::Component {
  public:
    static Constant* instance;
    // The live bridge, or a stand-in while there is none: it sends no state, keeps and runs no
    // reward handler, and answers queries as in test mode.
    static Constant& get();

    bool isTest = true;
    int nStatus = 0;
    bool bAdProj = true;
    bool bReward = true;
    int nPlan = 0;
    std::string sChannel = "xiaomi";
    int nAge = 8;
    std::vector<pb::Callback> rewardEvent;  // the success handler of the latest video request
    // Shown by the host's dialog when the customer-service button is pressed.
    std::string kefuEmail = "service@prankbox.app";

    // State notification (1 main menu, 3, 4, 5 other panel, 6; see the callers).
    void changeState(int num);
    // Asks for a rewarded video; only this callback runs on the next success report. In test mode
    // and off Android it runs at once.
    void openVideo(pb::Callback callback);

    // Queries. Each logs the value cached before the call; on Android the host's answer is
    // cached (except the two notice texts). An answer that cannot be used is logged and the
    // test-mode answer is given instead, with the cache left as it was.
    int getStatus();
    bool getAdProj();
    bool getReward();
    std::string getChannel();
    std::string getRuanZhu();
    std::string getSoftware();
    int getAge();
    int getPlan();

    // Commands.
    void moreGame();
    void clickYS();
    void clickKF();
    void exit();
    void showTip(std::string s);
    void wuchu();
    void openNativeIcon() {}
    void closeNativeIcon() {}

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
    // The host's answer of that kind, or nothing (logged) when it cannot be used.
    std::optional<pb::Value> askHost(const std::string& method, pb::TypeInfo::Kind kind);
    // One query: testAnswer in test mode, offHost off Android, otherwise the host's answer (kept
    // in *cache when there is one), or testAnswer when the answer cannot be used.
    template <class T>
    T query(const char* method, const T& testAnswer, const T& offHost, T* cache);
};
