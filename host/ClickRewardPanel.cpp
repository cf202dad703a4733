// Seven taps within 0.75 s pass half (7 x 0.08 = 0.56); at one tap a second the drain cancels
// the taps.
#include "host/ClickRewardPanel.h"

#include <algorithm>

#include "host/Constant.h"

namespace {
// Taps add to the bar and each frame drains it, both through setClickValue, which clamps, redraws
// and checks the threshold in one place.
constexpr float kPerTap = 0.08f;
constexpr float kDrainPerSecond = 0.08f;
constexpr float kCloseAbove = 0.5f;
}  // namespace

void ClickRewardPanel::setClickValue(float v) {
    ClickValue = std::max(v, 0.f);
    if (sliderValue) sliderValue->fillAmount = ClickValue;
    // The comparison is strict: six quick taps reach at most 0.48, and the seventh crosses.
    if (ClickValue > kCloseAbove) {
        ClosePanel();
        Constant::get().openVideo([] {});
    }
}

void ClickRewardPanel::Init() { setClickValue(0); }

// Closing leaves the value above the threshold, so it is zeroed before showing; otherwise the next
// small drain could ask for another video.
void ClickRewardPanel::OpenPanel() {
    setClickValue(0);
    node()->setActive(true);
}

void ClickRewardPanel::ClosePanel() {
    if (playAnim) playAnim->stop();
    node()->setActive(false);
}

void ClickRewardPanel::start() {
    if (clickBtn) clickBtn->addListener([this] { onTap(); });
}

void ClickRewardPanel::onTap() {
    setClickValue(ClickValue + kPerTap);
    if (!playAnim || playAnim->clips.empty()) return;
    const std::string& name =
        playAnim->playOnStart.empty() ? playAnim->clips.front().name : playAnim->playOnStart;
    playAnim->rewind();
    playAnim->play(name);
}

void ClickRewardPanel::update(float dt) {
    // Skipped at zero, so an empty bar is not rewritten each frame.
    if (ClickValue > 0) setClickValue(ClickValue - kDrainPerSecond * dt);
}
