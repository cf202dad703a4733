// The callback receiver lives for the whole run: its node survives stage loads. A second
// receiver (a later stage that carries one too) removes itself, so that one success report
// grants one reward.
#include "host/RewardNode.h"

#include "host/Constant.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/SingleInstance.h"

RewardNode* RewardNode::live_ = nullptr;

RewardNode::~RewardNode() { pb::releaseInstance(live_, this); }

void RewardNode::awake() {
    if (!pb::claimInstance(live_, this, pb::InstancePolicy::FirstStays)) return;
    pb::Engine::get().keepAcrossStages(node());
}

void RewardNode::RewardSuccess() {
    pb::Log::log("RewardSuccess");
    Constant::get().runRewardEvent();
}

void RewardNode::update(float /*dt*/) {
    if (pb::Engine::get().input.keyDown(pb::Key::Delete)) pb::Prefs::get().deleteAll();
}
