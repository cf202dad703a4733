// Every operation first consults the sound-effect switch; while it is off nothing plays or stops.
#include "shell/AudioManager.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/SingleInstance.h"

AudioManager* AudioManager::instance = nullptr;
bool (*AudioManager::soundSwitch)() = nullptr;

namespace {
// Never awoken and on no node: without a source it plays nothing, and soundOn keeps it from
// reaching a source a caller passes in. Never destroyed, as a component may not outlive the engine.
AudioManager& standIn() {
    static auto* silent = new AudioManager;
    return *silent;
}
}  // namespace

AudioManager& AudioManager::get() { return instance ? *instance : standIn(); }

void clickSound() { AudioManager::get().PlayVoiceByType(SE_Type::点击音效1, false); }

AudioManager::~AudioManager() { pb::releaseInstance(instance, this); }

void AudioManager::awake() {
    pb::claimInstance(instance, this, pb::InstancePolicy::FirstStays);
    // The table copies the clip pointers, so changing clickSE_1 or clickSE_Bomb after this has no
    // effect on PlayVoiceByType.
    SE_Dic.clear();
    SE_Dic[SE_Type::点击音效1] = clickSE_1;
    SE_Dic[SE_Type::炸弹按钮音效] = clickSE_Bomb;
    thisSource = getComponent<pb::AudioSource>();
}

bool AudioManager::soundOn() const {
    if (this == &standIn()) return false;
    if (soundSwitch && !soundSwitch()) {
        pb::Log::log("已关闭音效");
        return false;
    }
    return true;
}

void AudioManager::PlayVoiceByClip(pb::AudioClip* clip, bool isLoop) {
    PlayVoiceByClip(clip, thisSource, isLoop);
}

void AudioManager::PlayVoiceByClip(pb::AudioClip* clip, pb::AudioSource* playSource, bool isLoop) {
    if (!soundOn() || !playSource) return;
    playSource->setLoop(isLoop);
    playSource->clip = clip;
    playSource->play();
}

void AudioManager::PlayVoiceByType(SE_Type type, bool isLoop) {
    if (!soundOn() || !thisSource) return;
    thisSource->setLoop(isLoop);
    // find, unlike operator[], adds no null entry for a type that is missing.
    auto it = SE_Dic.find(type);
    if (it != SE_Dic.end() && it->second) thisSource->playOneShot(it->second);
}

void AudioManager::StopVoice() {
    if (!soundOn() || !thisSource) return;
    thisSource->stop();
}
