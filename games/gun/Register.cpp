// Registers the gun simulator's components and enumerations with the type registry.
#include "games/gun/AmmoIcon.h"
#include "games/gun/GunController.h"
#include "games/gun/GunEnums.h"
#include "games/gun/GunGamePanel.h"
#include "games/gun/GunMenuPanel.h"
#include "games/gun/GunRotate.h"
#include "games/gun/GunSoundCue.h"
#include "games/gun/Gun_MenuItem.h"
#include "platform/anim/ParticleEmitter.h"
#include "platform/anim/StateMachine.h"
#include "platform/core/Reflect.h"

using namespace pb;

PB_REGISTER_GAME(gun) {
    PB_COMPONENT(AmmoIcon).PB_FIELDS(panel, image, sprites);

    // SelectMode, DefaultMode and start use the two required members without a null test;
    // thunderEffect is not used by them.
    PB_COMPONENT(Gun_MenuItem)
        .PB_REQUIRED(itemBG_Img, itemBtn)
        .PB_FIELDS(thunderEffect, thisLevelNum, gunImg, gunName, gunMagazine, gunType)
        .PB_OPS(SelectMode, DefaultMode);

    PB_COMPONENT(GunMenuPanel, PanelBase)
        .PB_REQUIRED(returnBtn, enterBtn, items, gunImg, gunMagazine, gunType, gunName)
        .PB_FIELDS(levelIndex)
        .PB_OPS(itemInit);

    // The play panel reads anim and rotater through nowGun without testing them, hence required.
    // ShootEnd, ReloadEnd and MagazineDown are listed because the animation clips call them.
    PB_COMPONENT(GunController)
        .PB_REQUIRED(anim, shootEffect, rotater)
        .PB_FIELDS(isShooting, magazineFull, gunShootType, gunType)
        .PB_OPS(ShootStart, ShootEnd, ReloadStart, ReloadEnd, MagazineDown);

    // While the pointer is held, update overwrites the three underscore fields each frame;
    // sensitivity is only read.
    PB_COMPONENT(GunRotate).PB_FIELDS(sensitivity, _mouseReference, _mouseOffset, _rotation);

    // bgBtns and bgSprites must match in length because ChooseBG uses a button's index to read its
    // picture. nowGun is set by ShowGun and thisSource by awake, and Shoot skips a null clip, so
    // these stay optional.
    PB_COMPONENT(GunGamePanel, PanelBase)
        .PB_REQUIRED(guns, returnBtn, exitRotateModeBtn, bg_Btn, rotateBtn, lastBtn, nextBtn,
                     singleModeBtn, singleChooseImg, singleTouchPad, autoModeBtn, autoChooseImg,
                     autoTouchPad, magazineNumText, bgBtns, bgSprites, BG_Img, bgPanel, BG_CloseBtn,
                     reloadHintPanel, reloadBtn)
        .PB_FIELDS(nowGun, levelIndex, shootMode, magazineNum, autoShootOpen, thisSource,
                   energyShootClip, heavyARShootClip, MGShootClip, ARMMAShootClip)
        .PB_SAME_LENGTH(bgBtns, bgSprites)
        .PB_OPS(ShowGun, ChooseLevel, ChooseMode, ChooseBG, OpenRotateMode, Shoot, AutoSwtich,
                ChangeMagazine);

    // Play returns early on a null clip, so clip is not required.
    PB_COMPONENT(GunSoundCue).PB_FIELDS(clip).PB_OPS(Play);
}
