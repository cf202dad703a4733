// The sound-effect player: one shared audio source and the named effects, all gated by the
// sound-effect switch.
#pragma once

#include <cstdint>
#include <map>

#include "platform/assets/Asset.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"

PB_ENUM(SE_Type,
        点击音效1,      // click sound, played by almost every button
        炸弹按钮音效);  // the bomb's dial and buttons

// The click sound that nearly every button plays first; nothing when there is no sound player.
void clickSound();

class AudioManager : public pb::Component {
  public:
    static AudioManager* instance;
    // The live player, or a silent stand-in while there is none, so that no caller tests for it.
    static AudioManager& get();
    // Whether sound effects are on. The switch's owner (GameManager) sets this answer, so the
    // player does not depend on it; while it is unset sound is on.
    static bool (*soundSwitch)();

    std::map<SE_Type, pb::AudioClip*> SE_Dic;
    pb::AudioClip* clickSE_1 = nullptr;
    pb::AudioClip* clickSE_Bomb = nullptr;
    pb::AudioSource* thisSource = nullptr;  // the audio source on this node

    // Replaces the shared source's clip and plays it from the start.
    void PlayVoiceByClip(pb::AudioClip* clip, bool isLoop);
    void PlayVoiceByClip(pb::AudioClip* clip, pb::AudioSource* playSource, bool isLoop);
    // A one-shot over whatever the shared source plays; the loop flag still applies to the
    // source's own clip, so a click ends a running loop at the end of its pass.
    void PlayVoiceByType(SE_Type type, bool isLoop);
    void StopVoice();

    ~AudioManager() override;
    void awake() override;

  private:
    bool soundOn() const;
};
