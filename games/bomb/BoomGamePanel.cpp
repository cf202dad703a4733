// The bomb game panel: bomb switching, the countdown, the explosion and its reset.
#include "games/bomb/BoomGamePanel.h"

#include <cmath>

#include "games/bomb/BombItem.h"
#include "host/Constant.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "shell/AudioManager.h"
#include "shell/PanelManager.h"
#include "shell/ShakePulse.h"
#include "shell/ShowNode.h"

void BoomGamePanel::start() {
    nextBtn->addListener([this] {
        clickSound();
        levelIndex = levelIndex == int(bombs.size()) - 1 ? 0 : levelIndex + 1;
        Init(levelIndex);
    });
    lastBtn->addListener([this] {
        clickSound();
        levelIndex = levelIndex == 0 ? int(bombs.size()) - 1 : levelIndex - 1;
        Init(levelIndex);
    });
    returnBtn->addListener([] {
        clickSound();
        PanelManager::get().OpenPanel(PanelType::BoomMenuPanel);
    });
}

void BoomGamePanel::Init(int index) {
    node()->setActive(true);
    // A bomb number from outside the list (a host or chooser may pass any) is refused: the panel
    // opens on the bomb it showed last, so every read of the list stays inside it.
    if (index < 0 || index >= int(bombs.size())) {
        pb::Log::error("出错");
        index = levelIndex >= 0 && levelIndex < int(bombs.size()) ? levelIndex : 0;
    }
    levelIndex = index;
    ChangeLevel(index);
    timeIndex = kDefaultTime;
    startCutDown = false;
    exploded_ = false;
    explode->node()->setActive(false);
    explode->animComplete = false;
    BtnShow(true);
}

void BoomGamePanel::ChangeLevel(int levelNum) {
    for (BombItem* bomb : bombs) {
        bomb->Init();
        bomb->node()->setActive(false);
    }
    bombs[std::size_t(levelNum)]->node()->setActive(true);
}

void BoomGamePanel::BtnShow(bool isShow) {
    show(nextBtn, isShow);
    show(lastBtn, isShow);
    show(returnBtn, isShow);
}

void BoomGamePanel::setTimeIndex(float time) { timeIndex = time; }

std::string BoomGamePanel::timeTool(float second) {
    const float m = second / 60.f;
    const float s = std::fmod(second, 60.f);
    auto part = [](float v) {
        const std::string whole = std::to_string(static_cast<long long>(std::floor(v)));
        return v < 10.f ? "0" + whole : whole;
    };
    return part(m) + ":" + part(s);
}

pb::Routine BoomGamePanel::WaitTimePlayVedio() {
    co_await pb::seconds(2.f);
    Constant::get().changeState(3);
}

void BoomGamePanel::update(float dt) {
    if (startCutDown && timeIndex > 0) {
        // The field stays the time of record: a value written to it (the bomb's start, the
        // layout, a scenario) is taken up as it stands before the count goes on.
        fuse_.follow(timeIndex);
        const bool out = fuse_.tick(dt);
        timeIndex = fuse_.left();
        if (out) blowUp();
    }

    const pb::Input& in = pb::Engine::get().input;
    if (!in.pointerHeld) resetPressHeld_ = false;
    if (in.pointerDown && explode->animComplete) {
        explode->node()->setActive(false);
        explode->animComplete = false;
        Init(levelIndex);
        resetPressHeld_ = true;
    }
}

void BoomGamePanel::onDisable() {
    // Nothing on the panel leads away from a running countdown, but the panel manager can still
    // be asked to open another panel: the bomb's ticking must not go on under it.
    if (!startCutDown || !AudioManager::get().thisSource) return;
    const pb::AudioClip* playing = AudioManager::get().thisSource->clip;
    const BombItem* bomb = bombs[std::size_t(levelIndex)];
    if (playing && (playing == bomb->cutDownClip || playing == bomb->pointerRotClip))
        AudioManager::get().StopVoice();
}

void BoomGamePanel::blowUp() {
    timeIndex = 0;
    fuse_.stop();
    exploded_ = true;
    explode->node()->setActive(true);
    bombs[std::size_t(levelIndex)]->TimeOut();
    AudioManager::get().PlayVoiceByClip(boomClip, false);
    shakePulse(600);  // the blast shakes the phone
    startRoutine(WaitTimePlayVedio());
    startCutDown = false;
}
