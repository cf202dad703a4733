// Registers the shell's components and enumerations with the type registry. The panel bases
// come first: the menu and the games derive their panels from them.
#include "platform/core/Reflect.h"
#include "shell/AnimPlayer.h"
#include "shell/AudioManager.h"
#include "shell/BackClose.h"
#include "shell/BackKey.h"
#include "shell/BatteryLevel.h"
#include "shell/ButtonSE.h"
#include "shell/ChoiceViews.h"
#include "shell/ClockText.h"
#include "shell/CoinPanel.h"
#include "shell/FindChildrenByType.h"
#include "shell/FindTouchUI.h"
#include "shell/GameManager.h"
#include "shell/MainMenuBase.h"
#include "shell/MusicManager.h"
#include "shell/Notice.h"
#include "shell/PanelBase.h"
#include "shell/PanelManager.h"
#include "shell/PanelType.h"
#include "shell/PrankPanel.h"
#include "shell/SheetMotion.h"
#include "shell/ToggleLisnerer.h"
#include "shell/effectTets.h"

using namespace pb;

// Fills the registry in one pass: types with a register function of their own are handed to it,
// and the rest are described here by a chain naming their fields and operations. PanelBase has to
// be registered ahead of MainMenuBase, CoinPanel and the prank panel, so keep that order when
// adding a panel. The names are taken from the C++ members as spelled, so a renamed member must be
// renamed here too.
void registerShellTypes() {
    registerAnimPlayerType();
    registerBackCloseType();
    registerBackKeyType();
    registerNoticeType();
    registerClockTextType();
    registerBatteryLevelType();
    registerChoiceViewTypes();
    registerSheetMotionTypes();

    // Init exists with and without an int, so each form is listed by its signature; the bare name
    // would be ambiguous.
    PB_COMPONENT(PanelBase)
        .PB_FIELDS(thisType)
        .PB_OVERLOAD(Init, void())
        .PB_OVERLOAD(Init, void(int));

    PB_COMPONENT(MainMenuBase, PanelBase)
        .PB_FIELDS(voiceOn, voiceOff, shakeOn, shakeOff)
        .PB_OPS(VoiceSwtich, ShakeSwtich);

    PB_COMPONENT(CoinPanel, PanelBase).PB_FIELDS(coinText);
    registerPrankPanelType();

    // shakeSwtich is the flag shakePulse tests before each vibration.
    PB_COMPONENT(GameManager)
        .PB_FIELDS(voiceSwtich, shakeSwtich, canvasT, smokeCoinNum)
        .PB_OPS(SetSmokeCoin, ChangeImgAlpha);

    PB_COMPONENT(AudioManager)
        .PB_FIELDS(SE_Dic, clickSE_1, clickSE_Bomb, thisSource)
        .PB_OVERLOAD(PlayVoiceByClip, void(AudioClip*, bool))
        .PB_OVERLOAD(PlayVoiceByClip, void(AudioClip*, AudioSource*, bool))
        .PB_OPS(PlayVoiceByType, StopVoice);

    PB_COMPONENT(PanelManager)
        .PB_FIELDS(jumpFade, nowOpenPanel, canvas, panelDic, isFirstOpen, mainMenuPanel,
                   lightSaberMenuPanel, gunMenuPanel, gunGamePanel, smokeMenuPanel, smokeGamePanel)
        .PB_OVERLOAD(OpenPanel, void(PanelType))
        .PB_OVERLOAD(OpenPanel, void(PanelType, int));

    PB_COMPONENT(ButtonSE).PB_FIELDS(buttonSE).PB_OPS(ButtonOn);

    // The form without arguments flips this toggle and passes its former state to the partner
    // through the bool form: if this one was on, it goes off and the partner on. The bool form
    // sets one toggle only, so the call does not bounce back.
    PB_COMPONENT(ToggleLisnerer)
        .PB_FIELDS(another, thisToggle, on_Img)
        .PB_OVERLOAD(ToggleClick, bool())
        .PB_OVERLOAD(ToggleClick, void(bool));

    PB_COMPONENT(MusicManager).PB_FIELDS(music_on, music_off).PB_OPS(setMusic);

    PB_STRUCT(RaycastResult).PB_MEMBERS(node);
    // FindFirstRaycast is not an operation: it takes hit results, which only code makes.
    PB_COMPONENT(FindTouchUI).PB_FIELDS(list).PB_OPS(ClickUI);

    PB_COMPONENT(FindChildrenByType).PB_OPS(FindAllChildren);

    // Only the emitter is listed: update polls the key itself, so there is no operation to bind.
    PB_COMPONENT(effectTets).PB_FIELDS(ef);
}
