// Registers the gun simulator's components and enumerations with the type registry.
#include "AmmoIcon.h"
#include "GunController.h"
#include "GunEnums.h"
#include "GunGamePanel.h"
#include "GunMenuPanel.h"
#include "GunRotate.h"
#include "GunSoundCue.h"
#include "Gun_MenuItem.h"
#include "ParticleEmitter.h"
#include "Reflect.h"
#include "StateMachine.h"

using namespace pb;

PB_REGISTER_GAME(gun) {
    static bool done = false;
    if (done) return;
    done = true;

    registerEnum<GunType>("GunType",
                          {{"能量枪", 0}, {"重型机枪", 1}, {"重型突击步枪", 2}, {"步枪MMA", 3}});
    registerEnum<GunShootType>("GunShootType", {{"单发枪", 0}, {"二连发枪", 1}});
    registerEnum<ShootMode>("ShootMode", {{"单发模式", 0}, {"连发模式", 1}});

    registerComponent<AmmoIcon>("AmmoIcon")
        .field("panel", &AmmoIcon::panel)
        .field("image", &AmmoIcon::image)
        .field("sprites", &AmmoIcon::sprites);

    registerComponent<Gun_MenuItem>("Gun_MenuItem")
        .field("itemBG_Img", &Gun_MenuItem::itemBG_Img)
        .field("itemBtn", &Gun_MenuItem::itemBtn)
        .field("thunderEffect", &Gun_MenuItem::thunderEffect)
        .field("thisLevelNum", &Gun_MenuItem::thisLevelNum)
        .field("gunImg", &Gun_MenuItem::gunImg)
        .field("gunName", &Gun_MenuItem::gunName)
        .field("gunMagazine", &Gun_MenuItem::gunMagazine)
        .field("gunType", &Gun_MenuItem::gunType)
        .op("SelectMode", &Gun_MenuItem::SelectMode)
        .op("DefaultMode", &Gun_MenuItem::DefaultMode);

    registerComponent<GunMenuPanel, PanelBase>("GunMenuPanel")
        .field("returnBtn", &GunMenuPanel::returnBtn)
        .field("enterBtn", &GunMenuPanel::enterBtn)
        .field("levelIndex", &GunMenuPanel::levelIndex)
        .field("items", &GunMenuPanel::items)
        .field("gunImg", &GunMenuPanel::gunImg)
        .field("gunMagazine", &GunMenuPanel::gunMagazine)
        .field("gunType", &GunMenuPanel::gunType)
        .field("gunName", &GunMenuPanel::gunName)
        .op("itemInit", &GunMenuPanel::itemInit);

    registerComponent<GunController>("GunController")
        .field("anim", &GunController::anim)
        .field("isShooting", &GunController::isShooting)
        .field("shootEffect", &GunController::shootEffect)
        .field("magazineFull", &GunController::magazineFull)
        .field("gunShootType", &GunController::gunShootType)
        .field("gunType", &GunController::gunType)
        .field("rotater", &GunController::rotater)
        .op("ShootStart", &GunController::ShootStart)
        .op("ShootEnd", &GunController::ShootEnd)
        .op("ReloadStart", &GunController::ReloadStart)
        .op("ReloadEnd", &GunController::ReloadEnd)
        .op("MagazineDown", &GunController::MagazineDown);

    registerComponent<GunRotate>("GunRotate")
        .field("sensitivity", &GunRotate::sensitivity)
        .field("_mouseReference", &GunRotate::_mouseReference)
        .field("_mouseOffset", &GunRotate::_mouseOffset)
        .field("_rotation", &GunRotate::_rotation);

    registerComponent<GunGamePanel, PanelBase>("GunGamePanel")
        .field("guns", &GunGamePanel::guns)
        .field("nowGun", &GunGamePanel::nowGun)
        .field("levelIndex", &GunGamePanel::levelIndex)
        .field("returnBtn", &GunGamePanel::returnBtn)
        .field("exitRotateModeBtn", &GunGamePanel::exitRotateModeBtn)
        .field("bg_Btn", &GunGamePanel::bg_Btn)
        .field("rotateBtn", &GunGamePanel::rotateBtn)
        .field("lastBtn", &GunGamePanel::lastBtn)
        .field("nextBtn", &GunGamePanel::nextBtn)
        .field("singleModeBtn", &GunGamePanel::singleModeBtn)
        .field("singleChooseImg", &GunGamePanel::singleChooseImg)
        .field("singleTouchPad", &GunGamePanel::singleTouchPad)
        .field("autoModeBtn", &GunGamePanel::autoModeBtn)
        .field("autoChooseImg", &GunGamePanel::autoChooseImg)
        .field("autoTouchPad", &GunGamePanel::autoTouchPad)
        .field("shootMode", &GunGamePanel::shootMode)
        .field("magazineNum", &GunGamePanel::magazineNum)
        .field("magazineNumText", &GunGamePanel::magazineNumText)
        .field("bgBtns", &GunGamePanel::bgBtns)
        .field("bgSprites", &GunGamePanel::bgSprites)
        .field("BG_Img", &GunGamePanel::BG_Img)
        .field("bgPanel", &GunGamePanel::bgPanel)
        .field("BG_CloseBtn", &GunGamePanel::BG_CloseBtn)
        .field("reloadHintPanel", &GunGamePanel::reloadHintPanel)
        .field("reloadBtn", &GunGamePanel::reloadBtn)
        .field("autoShootOpen", &GunGamePanel::autoShootOpen)
        .field("thisSource", &GunGamePanel::thisSource)
        .field("energyShootClip", &GunGamePanel::energyShootClip)
        .field("heavyARShootClip", &GunGamePanel::heavyARShootClip)
        .field("MGShootClip", &GunGamePanel::MGShootClip)
        .field("ARMMAShootClip", &GunGamePanel::ARMMAShootClip)
        .op("ShowGun", &GunGamePanel::ShowGun)
        .op("ChooseLevel", &GunGamePanel::ChooseLevel)
        .op("ChooseMode", &GunGamePanel::ChooseMode)
        .op("ChooseBG", &GunGamePanel::ChooseBG)
        .op("OpenRotateMode", &GunGamePanel::OpenRotateMode)
        .op("Shoot", &GunGamePanel::Shoot)
        .op("AutoSwtich", &GunGamePanel::AutoSwtich)
        .op("ChangeMagazine", &GunGamePanel::ChangeMagazine);

    registerComponent<GunSoundCue>("GunSoundCue")
        .field("clip", &GunSoundCue::clip)
        .op("Play", &GunSoundCue::Play);
}
