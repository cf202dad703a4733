// The sound prank's play panel: the sound's picture and title, paging through the sounds, three
// voices of each, a play toggle that loops the sound and a big icon that plays while held.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/anim/ClipAnimation.h"
#include "platform/assets/Asset.h"
#include "platform/core/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/PanelBase.h"

class VoiceGamePanel : public PanelBase {
  public:
    std::vector<pb::Picture*> sprites;
    std::vector<std::string> titles;
    pb::Text* titleText = nullptr;
    std::int32_t levelIndex = 0;
    std::int32_t voiceIndex = 1;  // 1, 2 or 3
    pb::Image* levelImg = nullptr;
    std::vector<pb::AudioClip*> clipList1;
    std::vector<pb::AudioClip*> clipList2;
    std::vector<pb::AudioClip*> clipList3;
    pb::Button* lastBtn = nullptr;
    pb::Button* nextBtn = nullptr;
    pb::Button* returnBtn = nullptr;
    pb::Button* voiceBtn1 = nullptr;
    pb::Node* btn1Img = nullptr;
    pb::Button* voiceBtn2 = nullptr;
    pb::Node* btn2Img = nullptr;
    pb::Button* voiceBtn3 = nullptr;
    pb::Node* btn3Img = nullptr;
    pb::Button* voiceBtn4 = nullptr;  // the play toggle
    pb::Node* btn4Img = nullptr;      // shown exactly while the play toggle is on
    pb::Node* icon = nullptr;
    pb::ClipAnimation* iconAnim = nullptr;  // its first clip loops while a sound plays
    pb::AudioClip* nowClip = nullptr;

    void Init(int index) override;
    using PanelBase::Init;

    void iconDown();
    void iconUp();

    void awake() override;
    void onDisable() override;

  private:
    void showLevel();
    void page(int step);
    void selectVoice(int k);
    void playToggle();
    void playLooping();
    void startIconAnim();
    void stopIconAnim();
    void resetIcon();
    std::vector<pb::AudioClip*>& clipList(int k);
    pb::Node* mark(int k) const;
    bool playing() const;  // the play toggle is on
};
