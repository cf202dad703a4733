// Registers the lightsaber simulator's components with the type registry.
#include "LS_MenuItem.h"
#include "LightSaberGamePanel.h"
#include "LightSaberMenuPanel.h"
#include "Reflect.h"

using namespace pb;

PB_REGISTER_GAME(lightsaber) {
    static bool done = false;
    if (done) return;
    done = true;

    registerComponent<LS_MenuItem>("LS_MenuItem")
        .field("itemBG_Img", &LS_MenuItem::itemBG_Img)
        .field("itemBtn", &LS_MenuItem::itemBtn)
        .field("thunderEffect", &LS_MenuItem::thunderEffect)
        .field("thisLevelNum", &LS_MenuItem::thisLevelNum)
        .field("saberImg", &LS_MenuItem::saberImg)
        .field("saberName", &LS_MenuItem::saberName)
        .field("saberWeight", &LS_MenuItem::saberWeight)
        .field("saberPlace", &LS_MenuItem::saberPlace)
        .op("SelectMode", &LS_MenuItem::SelectMode)
        .op("DefaultMode", &LS_MenuItem::DefaultMode);

    registerComponent<LightSaberMenuPanel, PanelBase>("LightSaberMenuPanel")
        .field("returnBtn", &LightSaberMenuPanel::returnBtn)
        .field("enterBtn", &LightSaberMenuPanel::enterBtn)
        .field("levelIndex", &LightSaberMenuPanel::levelIndex)
        .field("items", &LightSaberMenuPanel::items)
        .field("saberImg", &LightSaberMenuPanel::saberImg)
        .field("saberWeight", &LightSaberMenuPanel::saberWeight)
        .field("saberPlace", &LightSaberMenuPanel::saberPlace)
        .field("saberName", &LightSaberMenuPanel::saberName)
        .op("itemInit", &LightSaberMenuPanel::itemInit);

    registerComponent<LightSaberGamePanel, PanelBase>("LightSaberGamePanel")
        .field("levelIndex", &LightSaberGamePanel::levelIndex)
        .field("lastBtn", &LightSaberGamePanel::lastBtn)
        .field("nextBtn", &LightSaberGamePanel::nextBtn)
        .field("returnBtn", &LightSaberGamePanel::returnBtn)
        .field("backGroundBtn", &LightSaberGamePanel::backGroundBtn)
        .field("BG_ExitBtn", &LightSaberGamePanel::BG_ExitBtn)
        .field("colorBtn", &LightSaberGamePanel::colorBtn)
        .field("getEnergyBtn", &LightSaberGamePanel::getEnergyBtn)
        .field("colorSlider", &LightSaberGamePanel::colorSlider)
        .field("saberImg", &LightSaberGamePanel::saberImg)
        .field("BG_Img", &LightSaberGamePanel::BG_Img)
        .field("saberSprites", &LightSaberGamePanel::saberSprites)
        .field("lightColorsSliderValue", &LightSaberGamePanel::lightColorsSliderValue)
        .field("BG_Sprites", &LightSaberGamePanel::BG_Sprites)
        .field("BG_BtnImg", &LightSaberGamePanel::BG_BtnImg)
        .field("saberEffect", &LightSaberGamePanel::saberEffect)
        .field("saberLight", &LightSaberGamePanel::saberLight)
        .field("lightColor", &LightSaberGamePanel::lightColor)
        .field("energy", &LightSaberGamePanel::energy)
        .field("BG_choosePanel", &LightSaberGamePanel::BG_choosePanel)
        .field("getEnergyPanel", &LightSaberGamePanel::getEnergyPanel)
        .field("touchHint", &LightSaberGamePanel::touchHint)
        .field("touchAnim", &LightSaberGamePanel::touchAnim)
        .field("openSaber", &LightSaberGamePanel::openSaber)
        .field("haveEnergy", &LightSaberGamePanel::haveEnergy)
        .field("timeIndex", &LightSaberGamePanel::timeIndex)
        .field("colorValue", &LightSaberGamePanel::colorValue)
        .field("thisSource", &LightSaberGamePanel::thisSource)
        .field("saberOpenClip", &LightSaberGamePanel::saberOpenClip)
        .field("saberOnClip", &LightSaberGamePanel::saberOnClip)
        .field("saberCloseClip", &LightSaberGamePanel::saberCloseClip)
        .op("ShowSaber", &LightSaberGamePanel::ShowSaber)
        .op("ChooseLevel", &LightSaberGamePanel::ChooseLevel)
        .op("ChooseBG", &LightSaberGamePanel::ChooseBG)
        .op("SaberOn", &LightSaberGamePanel::SaberOn)
        .op("SaberOff", &LightSaberGamePanel::SaberOff)
        .op("GetEnergy", &LightSaberGamePanel::GetEnergy);
}
