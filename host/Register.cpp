// Registers the host bridge and its callback receiver with the type registry.
#include "Reflect.h"
#include "host/Constant.h"
#include "host/RewardNode.h"

using namespace pb;

void registerHostTypes() {
    static bool done = false;
    if (done) return;
    done = true;

    registerComponent<Constant>("Constant")
        .field("isTest", &Constant::isTest)
        .field("nStatus", &Constant::nStatus)
        .field("bAdProj", &Constant::bAdProj)
        .field("bReward", &Constant::bReward)
        .field("nPlan", &Constant::nPlan)
        .field("sChannel", &Constant::sChannel)
        .field("nAge", &Constant::nAge)
        .field("rewardEvent", &Constant::rewardEvent)
        .op("changeState", &Constant::changeState)
        .op("openVideo", &Constant::openVideo)
        .op("androidJni", &Constant::androidJni);

    registerComponent<RewardNode>("RewardNode").op("RewardSuccess", &RewardNode::RewardSuccess);
}
