// Registers the sound prank's panels with the type registry.
#include "games/sound/ListBounds.h"
#include "games/sound/VoiceGamePanel.h"
#include "games/sound/VoiceMenuPanel.h"
#include "platform/core/Reflect.h"

using namespace pb;

// Each chain names a component, its base where given, and the members exposed by name, so renaming
// a member means changing it here too.
PB_REGISTER_GAME(sound) {
    PB_COMPONENT(ListBounds).PB_FIELDS(minY, maxY, settle, resetOnShow);

    PB_COMPONENT(VoiceMenuPanel, PanelBase).PB_FIELDS(homeBtn, scrollView).PB_OPS(JumpGame);

    // VoiceGamePanel checks an index against sprites alone, then uses it on titles and the clip
    // lists, hence the equal lengths.
    PB_COMPONENT(VoiceGamePanel, PanelBase)
        .PB_REQUIRED(titleText, levelImg, lastBtn, nextBtn, returnBtn, voiceBtn1, btn1Img,
                     voiceBtn2, btn2Img, voiceBtn3, btn3Img, voiceBtn4, btn4Img, icon)
        .PB_FIELDS(sprites, titles, levelIndex, voiceIndex, clipList1, clipList2, clipList3,
                   iconAnim, nowClip)
        .PB_SAME_LENGTH(sprites, titles, clipList1, clipList2, clipList3)
        .PB_OPS(iconDown, iconUp);
}
