// Paging, voice choice, the play toggle and the held icon. Everything plays on the shared source
// through the sound-effect player, so a click (the return button's) ends a loop at the end of its
// pass.
#include "games/sound/VoiceGamePanel.h"

#include "platform/core/Log.h"
#include "shell/AudioManager.h"
#include "shell/Choosers.h"
#include "shell/PanelManager.h"

void VoiceGamePanel::awake() {
    nextBtn->addListener([this] { page(1); });
    lastBtn->addListener([this] { page(-1); });
    returnBtn->addListener([] {
        clickSound();
        PanelManager::get().OpenPanel(PanelType::VoiceMenuPanel);
    });
    voiceBtn1->addListener([this] { selectVoice(1); });
    voiceBtn2->addListener([this] { selectVoice(2); });
    voiceBtn3->addListener([this] { selectVoice(3); });
    voiceBtn4->addListener([this] { playToggle(); });
}

void VoiceGamePanel::Init(int index) {
    node()->setActive(true);
    // A number from outside the lists (a chooser entry numbered wrongly) would read past their
    // end: refuse it and open on the sound shown last.
    if (index < 0 || index >= int(sprites.size())) {
        pb::Log::error("出错");
        index = levelIndex >= 0 && levelIndex < int(sprites.size()) ? levelIndex : 0;
    }
    levelIndex = index;
    showLevel();
    nowClip = clipList1[std::size_t(index)];
    btn1Img->setActive(true);
    btn2Img->setActive(false);
    btn3Img->setActive(false);
    btn4Img->setActive(false);
    resetIcon();
    voiceIndex = 1;
}

// An animation left running on a hidden panel would still be playing when the panel comes back,
// with no sound to go with it.
void VoiceGamePanel::onDisable() {
    stopIconAnim();
    resetIcon();
}

void VoiceGamePanel::iconDown() {
    if (playing()) {
        iconUp();
        return;
    }
    startIconAnim();
    for (int k = 1; k <= 3; ++k)
        if (mark(k)->activeSelf()) {
            nowClip = clipList(k)[std::size_t(levelIndex)];
            break;
        }
    playLooping();
}

void VoiceGamePanel::iconUp() {
    resetIcon();
    stopIconAnim();
    AudioManager::get().StopVoice();
    btn4Img->setActive(false);
}

void VoiceGamePanel::showLevel() {
    const auto i = std::size_t(levelIndex);
    levelImg->sprite = sprites[i];
    titleText->text = titles[i];
}

void VoiceGamePanel::page(int step) {
    clickSound();
    const int last = int(sprites.size()) - 1;
    if (step > 0)
        levelIndex = levelIndex == last ? 0 : levelIndex + 1;
    else
        levelIndex = levelIndex == 0 ? last : levelIndex - 1;
    showLevel();
    nowClip = clipList(voiceIndex)[std::size_t(levelIndex)];
    if (playing()) playLooping();
}

void VoiceGamePanel::selectVoice(int k) {
    if (mark(k)->activeSelf()) return;
    clickSound();
    nowClip = clipList(k)[std::size_t(levelIndex)];
    for (int j = 1; j <= 3; ++j) mark(j)->setActive(j == k);
    voiceIndex = k;
    if (playing()) playLooping();
}

void VoiceGamePanel::playToggle() {
    clickSound();
    if (playing()) {
        AudioManager::get().StopVoice();
        btn4Img->setActive(false);
        stopIconAnim();
        resetIcon();
    } else {
        playLooping();
        btn4Img->setActive(true);
        startIconAnim();
    }
}

void VoiceGamePanel::playLooping() { AudioManager::get().PlayVoiceByClip(nowClip, true); }

void VoiceGamePanel::startIconAnim() {
    if (iconAnim && !iconAnim->clips.empty()) iconAnim->play(iconAnim->clips.front().name);
}

void VoiceGamePanel::stopIconAnim() {
    if (iconAnim) iconAnim->stop();
}

void VoiceGamePanel::resetIcon() {
    if (!icon) return;
    icon->setLocalEuler(glm::vec3(0.f));
    icon->setLocalScale(glm::vec3(1.f));
}

std::vector<pb::AudioClip*>& VoiceGamePanel::clipList(int k) {
    return k == 3 ? clipList3 : k == 2 ? clipList2 : clipList1;
}

pb::Node* VoiceGamePanel::mark(int k) const {
    return k == 3 ? btn3Img : k == 2 ? btn2Img : btn1Img;
}

bool VoiceGamePanel::playing() const { return btn4Img->activeSelf(); }
