// Registers the shell's components and enumerations with the type registry. The panel bases
// come first: the menu and the games derive their panels from them.
#include "Reflect.h"
#include "shell/AnimPlayer.h"
#include "shell/AudioManager.h"
#include "shell/BackKey.h"
#include "shell/ButtonSE.h"
#include "shell/ChoiceViews.h"
#include "shell/ClockText.h"
#include "shell/CoinPanel.h"
#include "shell/FindChildrenByType.h"
#include "shell/FindTouchUI.h"
#include "shell/GameManager.h"
#include "shell/MainMenuBase.h"
#include "shell/MusicManager.h"
#include "shell/PanelBase.h"
#include "shell/PanelManager.h"
#include "shell/PanelType.h"
#include "shell/PrankPanel.h"
#include "shell/ToggleLisnerer.h"
#include "shell/effectTets.h"

using namespace pb;

void registerShellTypes() {
    registerAnimPlayerType();
    static bool done = false;
    if (done) return;
    done = true;
    registerBackKeyType();
    registerClockTextType();
    registerChoiceViewTypes();

    registerEnum<PanelType>("PanelType", {{"MainMenuPanel", 0},
                                          {"ScreenMenuPanel", 1},
                                          {"ScreenGamePanel", 2},
                                          {"VoiceMenuPanel", 3},
                                          {"VoiceGamePanel", 4},
                                          {"BoomMenuPanel", 5},
                                          {"BoomGamePanel", 6},
                                          {"HairMenuPanel", 7},
                                          {"HairGamePanel", 8},
                                          {"SnakeMenuPanel", 9},
                                          {"SnakeGamePanel", 10},
                                          {"LieGamePanel", 11},
                                          {"LightSaberMenuPanel", 12},
                                          {"LightSaberGamePanel", 13},
                                          {"GunMenuPanel", 14},
                                          {"GunGamePanel", 15},
                                          {"SmokeMenuPanel", 16},
                                          {"SmokeGamePanel", 17},
                                          {"无", 18}});
    registerEnum<SE_Type>("SE_Type", {{"点击音效1", 0}, {"炸弹按钮音效", 1}});

    registerComponent<PanelBase>("PanelBase")
        .field("thisType", &PanelBase::thisType)
        .op("Init", static_cast<void (PanelBase::*)()>(&PanelBase::Init))
        .op("Init", static_cast<void (PanelBase::*)(int)>(&PanelBase::Init));

    registerComponent<MainMenuBase, PanelBase>("MainMenuBase")
        .field("voiceOn", &MainMenuBase::voiceOn)
        .field("voiceOff", &MainMenuBase::voiceOff)
        .field("shakeOn", &MainMenuBase::shakeOn)
        .field("shakeOff", &MainMenuBase::shakeOff)
        .op("VoiceSwtich", &MainMenuBase::VoiceSwtich)
        .op("ShakeSwtich", &MainMenuBase::ShakeSwtich);

    registerComponent<CoinPanel, PanelBase>("CoinPanel").field("coinText", &CoinPanel::coinText);
    registerPrankPanelType();

    registerComponent<GameManager>("GameManager")
        .field("voiceSwtich", &GameManager::voiceSwtich)
        .field("shakeSwtich", &GameManager::shakeSwtich)
        .field("canvasT", &GameManager::canvasT)
        .field("smokeCoinNum", &GameManager::smokeCoinNum)
        .op("SetSmokeCoin", &GameManager::SetSmokeCoin)
        .op("ChangeImgAlpha", &GameManager::ChangeImgAlpha);

    registerComponent<AudioManager>("AudioManager")
        .field("SE_Dic", &AudioManager::SE_Dic)
        .field("clickSE_1", &AudioManager::clickSE_1)
        .field("clickSE_Bomb", &AudioManager::clickSE_Bomb)
        .field("thisSource", &AudioManager::thisSource)
        .op("PlayVoiceByClip",
            static_cast<void (AudioManager::*)(AudioClip*, bool)>(&AudioManager::PlayVoiceByClip))
        .op("PlayVoiceByClip", static_cast<void (AudioManager::*)(AudioClip*, AudioSource*, bool)>(
                                   &AudioManager::PlayVoiceByClip))
        .op("PlayVoiceByType", &AudioManager::PlayVoiceByType)
        .op("StopVoice", &AudioManager::StopVoice);

    registerComponent<PanelManager>("PanelManager")
        .field("jumpFade", &PanelManager::jumpFade)
        .field("nowOpenPanel", &PanelManager::nowOpenPanel)
        .field("canvas", &PanelManager::canvas)
        .field("panelDic", &PanelManager::panelDic)
        .field("isFirstOpen", &PanelManager::isFirstOpen)
        .field("mainMenuPanel", &PanelManager::mainMenuPanel)
        .field("lightSaberMenuPanel", &PanelManager::lightSaberMenuPanel)
        .field("gunMenuPanel", &PanelManager::gunMenuPanel)
        .field("gunGamePanel", &PanelManager::gunGamePanel)
        .field("smokeMenuPanel", &PanelManager::smokeMenuPanel)
        .field("smokeGamePanel", &PanelManager::smokeGamePanel)
        .op("OpenPanel", static_cast<void (PanelManager::*)(PanelType)>(&PanelManager::OpenPanel))
        .op("OpenPanel",
            static_cast<void (PanelManager::*)(PanelType, int)>(&PanelManager::OpenPanel));

    registerComponent<ButtonSE>("ButtonSE")
        .field("buttonSE", &ButtonSE::buttonSE)
        .op("ButtonOn", &ButtonSE::ButtonOn);

    registerComponent<ToggleLisnerer>("ToggleLisnerer")
        .field("another", &ToggleLisnerer::another)
        .field("thisToggle", &ToggleLisnerer::thisToggle)
        .field("on_Img", &ToggleLisnerer::on_Img)
        .op("ToggleClick", static_cast<bool (ToggleLisnerer::*)()>(&ToggleLisnerer::ToggleClick))
        .op("ToggleClick",
            static_cast<void (ToggleLisnerer::*)(bool)>(&ToggleLisnerer::ToggleClick));

    registerComponent<MusicManager>("MusicManager")
        .field("music_on", &MusicManager::music_on)
        .field("music_off", &MusicManager::music_off)
        .op("setMusic", &MusicManager::setMusic);

    registerStruct<RaycastResult>("RaycastResult").member("node", &RaycastResult::node);
    registerComponent<FindTouchUI>("FindTouchUI")
        .field("list", &FindTouchUI::list)
        // FindFirstRaycast is not an operation: it takes hit results, which only code makes.
        .op("ClickUI", &FindTouchUI::ClickUI);

    registerComponent<FindChildrenByType>("FindChildrenByType")
        .op("FindAllChildren", &FindChildrenByType::FindAllChildren);

    registerComponent<effectTets>("effectTets").field("ef", &effectTets::ef);
}
