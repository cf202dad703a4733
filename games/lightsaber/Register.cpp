// Registers the lightsaber simulator's components with the type registry.
#include "LS_MenuItem.h"
#include "LightSaberGamePanel.h"
#include "LightSaberMenuPanel.h"
#include "Reflect.h"

using namespace pb;

PB_REGISTER_GAME(lightsaber) {
    PB_COMPONENT(LS_MenuItem)
        .PB_REQUIRED(itemBtn)
        .PB_FIELDS(itemBG_Img, thunderEffect, thisLevelNum, saberImg, saberName, saberWeight,
                   saberPlace)
        .PB_OPS(SelectMode, DefaultMode);

    PB_COMPONENT(LightSaberMenuPanel, PanelBase)
        .PB_REQUIRED(returnBtn, enterBtn, saberImg, saberPlace, saberName)
        .PB_FIELDS(levelIndex, items, saberWeight)
        .PB_OPS(itemInit);

    PB_COMPONENT(LightSaberGamePanel, PanelBase)
        .PB_REQUIRED(lastBtn, nextBtn, returnBtn, backGroundBtn, BG_ExitBtn, colorBtn, getEnergyBtn,
                     colorSlider, saberLight, lightColor, energy)
        .PB_FIELDS(levelIndex, saberImg, BG_Img, saberSprites, lightColorsSliderValue, BG_Sprites,
                   BG_BtnImg, saberEffect, BG_choosePanel, getEnergyPanel, touchHint, touchAnim,
                   openSaber, haveEnergy, timeIndex, colorValue, thisSource, saberOpenClip,
                   saberOnClip, saberCloseClip)
        .PB_OPS(ShowSaber, ChooseLevel, ChooseBG, SaberOn, SaberOff, GetEnergy);
}
