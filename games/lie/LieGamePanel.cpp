// The lie detector's hold, release and verdict rules, and the sounds that go with them.
#include "games/lie/LieGamePanel.h"

#include "platform/core/Random.h"
#include "platform/ui/Texts.h"
#include "shell/AudioManager.h"
#include "shell/PanelManager.h"

namespace {

const pb::CodeText kOpened{"手指按住指纹扫描仪\n问一个问题，完成后释放"};
const pb::CodeText kHolding{"手指按住不要松开\n问一个问题"};
const pb::CodeText kAnalysing{"分析中..."};
const pb::CodeText kTooShort{"放松的太快了！再试一次！"};
const pb::CodeText kTruth{"检测为真话！\n请继续测试"};
const pb::CodeText kMaybe{"未检测出是否为真话\n请继续测试"};
const pb::CodeText kLie{"检测为假话！\n请继续测试"};

const LieGamePanel::Verdict kVerdicts[] = {
    {"Truth", 17.f / 6.f, kTruth.zh()},
    {"Maybe", 193.f / 60.f, kMaybe.zh()},
    {"Lie", 11.f / 3.f, kLie.zh()},
};

}  // namespace

const LieGamePanel::Verdict& LieGamePanel::verdictOf(LieAnswer a) {
    int i = int(a);
    return kVerdicts[i >= 0 && i < 3 ? i : 0];
}

void LieGamePanel::Init() {
    PanelBase::Init();
    for (pb::Node* n : initCloseObjects) n->setActive(false);
    for (pb::Node* n : initOpenObjects) n->setActive(true);
    isTouching = false;
    titleText->text = kOpened;

    // Leaving ended any pending result and any hold with the panel: start afresh, so that the
    // scanner answers at once and an interrupted hold does not count towards the next one.
    stopAllRoutines();
    isPlayingAnim = false;
    timeIndex = 0;
    if (scanningImg) scanningImg->setActive(false);
    showRest();
    if (scanSource) scanSource->stop();
}

void LieGamePanel::start() {
    returnBtn->addListener([] {
        clickSound();
        PanelManager::get().OpenPanel(PanelType::MainMenuPanel);
    });
}

void LieGamePanel::update(float dt) {
    if (!isTouching) return;
    hold_.follow(timeIndex);
    hold_.add(dt);
    timeIndex = hold_.seconds();
}

void LieGamePanel::touchBtnDown() {
    if (isPlayingAnim) return;
    isTouching = true;
    scanningImg->setActive(true);
    titleText->text = kHolding;
    // The last verdict leaves the display as the new scan begins.
    showRest();
    play(scanSE, true);
}

void LieGamePanel::touchBtnUp() {
    // A release whose press was refused (the verdict was still coming) is refused too: it would
    // otherwise read a hold of 0 and put "try again" under the verdict that just appeared.
    if (isPlayingAnim || !isTouching) return;
    touchTime = timeIndex;
    // Counted exactly, so that a hold of the minimum to the frame is long enough.
    hold_.follow(timeIndex);
    const bool longEnough = hold_.reached(kMinHold);
    hold_.reset();
    timeIndex = 0;
    isTouching = false;
    scanningImg->setActive(false);
    titleText->text = kAnalysing;
    if (scanSource) scanSource->stop();
    if (!longEnough) {
        titleText->text = kTooShort;
        return;
    }
    isPlayingAnim = true;
    const Verdict& v = verdictOf(RandomAnswer());
    btns->play(v.clip);
    startWaitTimeShowText(v.wait, v.text);
    play(analyseSE, true);
}

LieAnswer LieGamePanel::RandomAnswer() {
    float r = pb::Random::range(1.f, 10.f);
    if (r <= 4.f) return LieAnswer::实话;
    if (r <= 8.f) return LieAnswer::不确定;
    return LieAnswer::谎言;
}

pb::Routine LieGamePanel::waitTimeShowText(float waitTime, std::string str) {
    co_await pb::seconds(waitTime);
    titleText->text = str;
    isPlayingAnim = false;
    // The analysing loop gives way to the verdict's sting.
    if (scanSource) scanSource->stop();
    for (int i = 0; i < 3; ++i)
        if (str == kVerdicts[i].text && i < int(answerSE.size())) play(answerSE[i], false);
}

void LieGamePanel::showRest() {
    if (!btns) return;
    btns->stop();
    if (const pb::AnimClip* rest = btns->clip(restClip)) btns->sample(*rest, 0);
}

void LieGamePanel::play(pb::AudioClip* clip, bool loop) {
    if (!clip || !scanSource) return;
    // Through the sound-effect player, so that the sound switch silences the scanner too.
    AudioManager::get().PlayVoiceByClip(clip, scanSource, loop);
}
