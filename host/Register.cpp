// Registers the host bridge and its callback receiver with the type registry.
#include "Reflect.h"
#include "host/Constant.h"
#include "host/RewardNode.h"

void registerHostTypes() {
    PB_COMPONENT(Constant)
        .PB_FIELDS(isTest, nStatus, bAdProj, bReward, nPlan, sChannel, nAge, rewardEvent)
        .PB_OPS(changeState, openVideo, androidJni);

    // The one operation the host side calls back by name.
    PB_COMPONENT(RewardNode).PB_HOST_CALLBACK(RewardSuccess);
}
