// The callback receiver lives for the whole run: its node survives stage loads. A second
// receiver (a later stage that carries one too) removes itself, so that one success report
// grants one reward.
#include "host/RewardNode.h"

#include "Engine.h"
#include "Input.h"
#include "Log.h"
#include "Prefs.h"
#include "host/Constant.h"

RewardNode* RewardNode::live_ = nullptr;

RewardNode::~RewardNode() {
    if (live_ == this) live_ = nullptr;
}

void RewardNode::awake() {
    if (live_ && live_ != this) {
        node()->destroy();
        return;
    }
    live_ = this;
    pb::Engine::get().keepAcrossStages(node());
}

void RewardNode::RewardSuccess() {
    pb::Log::log("RewardSuccess");
    if (Constant::instance) Constant::instance->runRewardEvent();
}

void RewardNode::update(float /*dt*/) {
    if (pb::Engine::get().input.keyDown(pb::Key::Delete)) pb::Prefs::get().deleteAll();
}
