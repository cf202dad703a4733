// Compares the lung gauge with the current mark's threshold each frame; looks only.
#include "games/smoke/SmokeMarkLook.h"

#include <cmath>

#include "games/smoke/SmokeGamePanel.h"

// Takes the node's image once, then sets its colour and scale anew each frame from the panel's
// state.
void SmokeMarkLook::awake() { image = getComponent<pb::Image>(); }

void SmokeMarkLook::update(float dt) {
    if (!panel || !image || !panel->lungFill) return;
    time_ += dt;
    auto mark = panel->rewardFillDic.find(panel->rewardIndex);
    // isSmoking keeps the mark unlit while the gauge drains from above it.
    const bool ready = mark != panel->rewardFillDic.end() && panel->isSmoking &&
                       panel->lungFill->fillAmount > mark->second;
    image->color = ready ? readyColor : waitColor;
    // The waiting pulse swings between 0.94 and 1.06 once a second.
    const float s = ready ? readyScale : 1 + 0.06f * std::sin(time_ * 6.2831853f);
    node()->setLocalScale({s, s, 1});
}
