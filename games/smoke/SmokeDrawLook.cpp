// Follows the panel's breath state every frame; it only changes looks, never the state.
#include "games/smoke/SmokeDrawLook.h"

#include "games/smoke/SmokeGamePanel.h"

const pb::CodeText kSmokeIdleText{"按住吸一口"};
const pb::CodeText kSmokeDrawText{"吸气中…"};
const pb::CodeText kSmokeBreathText{"吐烟中…"};

void SmokeDrawLook::update(float) {
    if (!panel) return;
    const bool drawing = panel->isSmoking;
    if (glow) glow->setActive(drawing);
    if (hint) hint->setActive(drawing);
    const float s = drawing ? pressedScale : 1.f;
    node()->setLocalScale({s, s, 1});
    if (caption) caption->text = drawing ? drawText : panel->isBreath ? breathText : idleText;
}
