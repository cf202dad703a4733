// Registers the lightsaber simulator's components with the type registry, fields in the order
// they are declared; the references that the code uses unchecked are required.
#include "games/lightsaber/LS_MenuItem.h"
#include "games/lightsaber/LightSaberGamePanel.h"
#include "games/lightsaber/LightSaberMenuPanel.h"
#include "games/lightsaber/SaberMotion.h"
#include "platform/core/Reflect.h"

using namespace pb;

PB_REGISTER_GAME(lightsaber) {
    // Plain and required groups alternate so that the declared order holds while only itemBtn is
    // marked as required.
    PB_COMPONENT(LS_MenuItem)
        .PB_FIELDS(itemBG_Img)
        .PB_REQUIRED(itemBtn)
        .PB_FIELDS(thunderEffect, thisLevelNum, saberImg, saberName, saberWeight, saberPlace)
        .PB_OPS(SelectMode, DefaultMode);

    // itemInit writes through saberImg, saberName, saberPlace and saberWeight without a null
    // check, and start does the same with both buttons, hence the required groups.
    PB_COMPONENT(LightSaberMenuPanel, PanelBase)
        .PB_REQUIRED(returnBtn, enterBtn)
        .PB_FIELDS(levelIndex)
        .PB_REQUIRED(items, saberImg, saberWeight, saberPlace, saberName)
        .PB_OPS(itemInit);

    // ShowSaber checks its index against saberSprites only and then reads lightColorsSliderValue
    // with it, so the two lengths must agree: with 5 sabers and 4 colours, index 4 would pass the
    // check and read past the end.
    PB_COMPONENT(LightSaberGamePanel, PanelBase)
        .PB_FIELDS(levelIndex)
        .PB_REQUIRED(lastBtn, nextBtn, returnBtn, backGroundBtn, BG_ExitBtn, colorBtn, getEnergyBtn,
                     colorSlider)
        .PB_FIELDS(saberImg)
        .PB_REQUIRED(BG_Img, saberSprites)
        .PB_FIELDS(lightColorsSliderValue, BG_Sprites, BG_BtnImg, saberEffect)
        .PB_SAME_LENGTH(saberSprites, lightColorsSliderValue)
        .PB_SAME_LENGTH(BG_Sprites, BG_BtnImg)
        .PB_REQUIRED(saberLight, lightColor, energy, BG_choosePanel)
        .PB_FIELDS(getEnergyPanel, touchHint, touchAnim, openSaber, haveEnergy, timeIndex,
                   colorValue, thisSource, saberOpenClip, saberOnClip, saberCloseClip)
        .PB_OPS(ShowSaber, ChooseLevel, ChooseBG, SaberOn, SaberOff, GetEnergy);

    // The clips and flash may stay unset, since update tests them before use; humSource and
    // fxSource are filled in by awake.
    PB_COMPONENT(SaberMotion)
        .PB_REQUIRED(panel)
        .PB_FIELDS(swingClip, clashClip, flash, swingSpeed, swingRearm, fullSpeed, humDuck,
                   swingHumVolume, humPitchRise, swingHumPitch, humSmoothing, dragRadius, flashTime,
                   clashPulseMs, swing, humSource, fxSource);
}
