// The gun play panel's set-up, fire cycle, magazine, background chooser and rotate mode.
#include "games/gun/GunGamePanel.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "games/gun/GunController.h"
#include "games/gun/GunRotate.h"
#include "platform/anim/StateMachine.h"
#include "platform/anim/Tween.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "shell/AudioManager.h"
#include "shell/Choosers.h"
#include "shell/PanelManager.h"
#include "shell/ShakePulse.h"
#include "shell/ShowNode.h"

namespace {

// The neighbours of a list position, wrapping around at the ends of the list. A refused number
// kept in levelIndex steps on from itself; at the ends of the int range it wraps too, so that no
// arithmetic overflows.
int nextIndex(int i, int count) { return i == count - 1 || i == INT_MAX ? 0 : i + 1; }
int lastIndex(int i, int count) { return i == 0 || i == INT_MIN ? count - 1 : i - 1; }

}  // namespace

void GunGamePanel::awake() {
    nextBtn->addListener([this] {
        clickSound();
        levelIndex = nextIndex(levelIndex, int(guns.size()));
        ShowGun(levelIndex);
    });
    lastBtn->addListener([this] {
        clickSound();
        levelIndex = lastIndex(levelIndex, int(guns.size()));
        ShowGun(levelIndex);
    });
    returnBtn->addListener([] {
        clickSound();
        PanelManager::get().OpenPanel(PanelType::GunMenuPanel);
    });
    bg_Btn->addListener([this] {
        clickSound();
        choosers::openBackgroundChooser(bgPanel);
    });
    BG_CloseBtn->addListener([this] {
        clickSound();
        show(bgPanel, false);
    });
    singleModeBtn->addListener([this] {
        clickSound();
        if (shootMode != ShootMode::单发模式) ChooseMode(ShootMode::单发模式);
    });
    autoModeBtn->addListener([this] {
        clickSound();
        show(bgPanel, false);
        if (shootMode != ShootMode::连发模式) ChooseMode(ShootMode::连发模式);
    });
    reloadBtn->addListener([this] { reload(); });
    rotateBtn->addListener([this] {
        clickSound();
        OpenRotateMode(true);
    });
    exitRotateModeBtn->addListener([this] {
        clickSound();
        OpenRotateMode(false);
        if (!nowGun) return;
        pb::Node* model = nowGun->rotater->node();
        glm::quat q = model->localRotation();
        // Back the shortest way, and only when the model was actually turned. The axis part tells
        // even a one-pixel turn from none; w stays within 1e-6 of 1 for turns under 0.16 degrees.
        const bool turned = std::max({std::abs(q.x), std::abs(q.y), std::abs(q.z)}) > 1e-6f;
        if (turned) pb::Tween::rotate(model, glm::vec3(0.f), 0.5f);
    });

    thisSource = node()->addComponent<pb::AudioSource>();
    thisSource->playOnAwake = false;
}

void GunGamePanel::reload() {
    clickSound();
    show(reloadHintPanel, false);
    if (nowGun) nowGun->ReloadStart();
}

// Not in rotate mode (the phone is being turned to look at the gun), and not over a reload that
// is already running.
void GunGamePanel::update(float) {
    if (!pb::Engine::get().motion.shaken()) return;
    if (exitRotateModeBtn->node()->activeSelf() || !nowGun) return;
    if (nowGun->anim->getBool("Reload")) return;
    reload();
}

void GunGamePanel::Init(int index) {
    PanelBase::Init();
    levelIndex = index;
    ShowGun(index);
    ChooseMode(ShootMode::单发模式);
    show(bgPanel, false);
    ChooseBG(0);
    OpenRotateMode(false);
    choosers::setVolumeFromSwitch(thisSource);
}

void GunGamePanel::ShowGun(int spriteIndex) {
    // A number from outside the list (a chooser item with a wrong number) would read past the
    // end: refuse it and keep the gun shown.
    pb::Node* shown = spriteIndex >= 0 && spriteIndex < int(guns.size())
                          ? guns[std::size_t(spriteIndex)]
                          : nullptr;
    GunController* gun =
        shown && shown->child(0) ? shown->child(0)->getComponent<GunController>() : nullptr;
    if (!gun) {
        pb::Log::error("出错");
        return;
    }
    for (pb::Node* g : guns) show(g, false);
    show(shown, true);
    nowGun = gun;
    nowGun->rotater->setEnabled(false);
    magazineNum = nowGun->magazineFull;
    magazineNumText->text = fmt::format("X{}", magazineNum);
}

void GunGamePanel::ChooseLevel(int levelNum) {
    levelIndex = levelNum;
    ShowGun(levelNum);
}

void GunGamePanel::ChooseMode(ShootMode mode) {
    if (mode == ShootMode::连发模式) {
        show(autoChooseImg, true);
        show(autoTouchPad, true);
        show(singleChooseImg, false);
        show(singleTouchPad, false);
        shootMode = ShootMode::连发模式;
    } else if (mode == ShootMode::单发模式) {
        show(singleChooseImg, true);
        show(singleTouchPad, true);
        show(autoChooseImg, false);
        show(autoTouchPad, false);
        shootMode = ShootMode::单发模式;
    }
}

void GunGamePanel::ChooseBG(int index) {
    for (std::size_t i = 0; i < bgBtns.size(); ++i) {
        choosers::tint(bgBtns[i]->getComponent<pb::Image>(), int(i) == index);
        if (int(i) == index) choosers::showBackground(BG_Img, bgSprites[i], bgPanel);
    }
}

void GunGamePanel::OpenRotateMode(bool on) {
    for (pb::Node* n : {returnBtn->node(), nextBtn->node(), lastBtn->node(),
                        singleTouchPad->parent(), bg_Btn->node(), singleModeBtn->node(),
                        autoModeBtn->node(), magazineNumText->node()->parent()})
        show(n, !on);
    if (nowGun) nowGun->rotater->setEnabled(on);
    show(exitRotateModeBtn->node(), on);
}

void GunGamePanel::Shoot() {
    if (!nowGun) return;
    if (nowGun->anim->getBool("Shoot") || nowGun->anim->getBool("Reload")) return;
    // An empty magazine has nothing to fire: the counter would go to X-1. Ask for a reload.
    if (magazineNum <= 0) {
        show(reloadHintPanel, true);
        autoShootOpen = false;
        return;
    }
    nowGun->ShootStart();
    pb::AudioClip* clip = nullptr;
    switch (nowGun->gunType) {
        case GunType::能量枪:
            clip = energyShootClip;
            break;
        case GunType::重型机枪:
            clip = MGShootClip;
            break;
        case GunType::重型突击步枪:
            clip = heavyARShootClip;
            break;
        case GunType::步枪MMA:
            clip = ARMMAShootClip;
            break;
    }
    if (clip) AudioManager::get().PlayVoiceByClip(clip, thisSource, false);
    shakePulse(45);  // a kick per shot
    ChangeMagazine(magazineNum - 1);
}

void GunGamePanel::AutoSwtich(bool on) {
    autoShootOpen = on;
    if (on && nowGun && !nowGun->isShooting && !nowGun->anim->getBool("Reload")) Shoot();
}

void GunGamePanel::ChangeMagazine(int num) {
    magazineNum = num;
    magazineNumText->text = fmt::format("X{}", num);
    if (magazineNum == 0) {
        show(reloadHintPanel, true);
        autoShootOpen = false;
    }
}
