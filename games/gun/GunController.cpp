// The gun model's shot and reload cycle. The controller reaches the play panel only through the
// panel manager's gunGamePanel reference.
#include "games/gun/GunController.h"

#include "games/gun/GunGamePanel.h"
#include "platform/anim/ParticleEmitter.h"
#include "platform/anim/StateMachine.h"
#include "platform/core/Engine.h"
#include "shell/PanelManager.h"
#include "shell/ShakePulse.h"

namespace {

GunGamePanel* gamePanel() { return dynamic_cast<GunGamePanel*>(PanelManager::get().gunGamePanel); }

}  // namespace

void GunController::ShootStart() {
    anim->setBool("Shoot", true);
    shootEffect->restart();
    isShooting = true;
}

void GunController::ShootEnd() {
    anim->setBool("Shoot", false);
    startRoutine(autoMode());
}

pb::Routine GunController::autoMode() {
    co_await pb::seconds(0.1f);
    isShooting = false;
    GunGamePanel* panel = gamePanel();
    if (panel && panel->autoShootOpen) {
        panel->Shoot();
        // Routines run after the frame's updates, so the state machine would only see "Shoot" in
        // the next frame and every held-pad shot would start its clip a frame late. Let it take
        // the transition now, in the frame of the shot, as it does for a press on the pad.
        if (panel->nowGun && panel->nowGun->anim) panel->nowGun->anim->update(0.f);
    }
}

void GunController::ReloadStart() { anim->setBool("Reload", true); }

void GunController::ReloadEnd() {
    anim->setBool("Reload", false);
    GunGamePanel* panel = gamePanel();
    // Only the gun shown has a magazine to fill; with none shown there is nothing to do.
    if (!panel || !panel->nowGun) return;
    panel->ChangeMagazine(panel->nowGun->magazineFull);
}

void GunController::MagazineDown() {
    GunGamePanel* panel = gamePanel();
    if (!panel) return;
    // The extra round of a burst has nothing to spend once the magazine is empty: going on would
    // leave the counter at X-1.
    if (panel->magazineNum <= 0) return;
    panel->ChangeMagazine(panel->magazineNum - 1);
    shakePulse(45);  // the burst's second round kicks too
}

void GunController::update(float) {
    if (pb::Engine::get().input.keyDown(pb::Key::S)) ShootStart();
}

// A gun hidden in the middle of a shot or a reload never sees its clip end, so nothing would
// clear the flags and the gun would refuse every later shot; it starts afresh each time it is
// shown, and the pending autoMode routine that hiding ends cannot clear isShooting either.
void GunController::onEnable() { clearShotState(); }
void GunController::onDisable() { clearShotState(); }

void GunController::clearShotState() {
    if (anim) {
        anim->setBool("Shoot", false);
        anim->setBool("Reload", false);
    }
    isShooting = false;
}
