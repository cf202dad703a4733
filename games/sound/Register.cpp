// Registers the sound prank's panels with the type registry.
#include "Reflect.h"
#include "games/sound/ListBounds.h"
#include "games/sound/VoiceGamePanel.h"
#include "games/sound/VoiceMenuPanel.h"

using namespace pb;

PB_REGISTER_GAME(sound) {
    static bool done = false;
    if (done) return;
    done = true;

    registerComponent<ListBounds>("ListBounds")
        .field("minY", &ListBounds::minY)
        .field("maxY", &ListBounds::maxY)
        .field("settle", &ListBounds::settle)
        .field("resetOnShow", &ListBounds::resetOnShow);

    registerComponent<VoiceMenuPanel, PanelBase>("VoiceMenuPanel")
        .field("homeBtn", &VoiceMenuPanel::homeBtn)
        .field("scrollView", &VoiceMenuPanel::scrollView)
        .op("JumpGame", &VoiceMenuPanel::JumpGame);

    registerComponent<VoiceGamePanel, PanelBase>("VoiceGamePanel")
        .field("sprites", &VoiceGamePanel::sprites)
        .field("titles", &VoiceGamePanel::titles)
        .field("titleText", &VoiceGamePanel::titleText)
        .field("levelIndex", &VoiceGamePanel::levelIndex)
        .field("voiceIndex", &VoiceGamePanel::voiceIndex)
        .field("levelImg", &VoiceGamePanel::levelImg)
        .field("clipList1", &VoiceGamePanel::clipList1)
        .field("clipList2", &VoiceGamePanel::clipList2)
        .field("clipList3", &VoiceGamePanel::clipList3)
        .field("lastBtn", &VoiceGamePanel::lastBtn)
        .field("nextBtn", &VoiceGamePanel::nextBtn)
        .field("returnBtn", &VoiceGamePanel::returnBtn)
        .field("voiceBtn1", &VoiceGamePanel::voiceBtn1)
        .field("btn1Img", &VoiceGamePanel::btn1Img)
        .field("voiceBtn2", &VoiceGamePanel::voiceBtn2)
        .field("btn2Img", &VoiceGamePanel::btn2Img)
        .field("voiceBtn3", &VoiceGamePanel::voiceBtn3)
        .field("btn3Img", &VoiceGamePanel::btn3Img)
        .field("voiceBtn4", &VoiceGamePanel::voiceBtn4)
        .field("btn4Img", &VoiceGamePanel::btn4Img)
        .field("icon", &VoiceGamePanel::icon)
        .field("iconAnim", &VoiceGamePanel::iconAnim)
        .field("nowClip", &VoiceGamePanel::nowClip)
        .op("iconDown", &VoiceGamePanel::iconDown)
        .op("iconUp", &VoiceGamePanel::iconUp);
}
