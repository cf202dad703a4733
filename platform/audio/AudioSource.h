// A sound emitter on a node: its own clip (with a loop flag that applies at once to the clip that
// is playing), and one-shots played over it from a small shared pool.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/core/Component.h"

namespace pb {

class AudioSource : public Component {
  public:
    ~AudioSource() override;

    AudioClip* clip = nullptr;
    bool playOnAwake = false;
    float volume = 1.f;
    float pitch = 1.f;  // playback speed of the own clip (a saber's hum rises as it swings)

    bool loop() const { return loop_; }
    void setLoop(bool on);  // applies to the clip that is playing
    void setVolume(float v);
    void setPitch(float p);  // kept within 0.25 to 4; applies to the clip that is playing
    void play();             // the own clip, from the start
    void stop();             // the own clip; one-shots ring out
    void playOneShot(AudioClip* c, float volumeScale = 1.f);
    bool isPlaying() const;          // the own clip only
    bool anyOneShotPlaying() const;  // one-shots started on this source that still sound

    void awake() override;
    void onEnable() override;  // playOnAwake: sounds again each time it is shown
    void onDisable() override;

  private:
    friend class Audio;
    unsigned alSource_ = 0;
    bool loop_ = false;
};

// The audio device and the master volume. A real device when there is one; otherwise, and in
// headless runs, a loopback device advanced by frame time, so clip ends, loop passes and one-shots
// fall on the same frame on every run.
class Audio {
  public:
    static bool init(bool headless);  // false when no device at all could be opened
    static void shutdown();
    // The device opens later, at openNow() (the window: after its first frame, so that opening
    // it does not hold the first picture back). Until then plays and one-shots are remembered
    // (and count as playing) and start when it opens.
    static void openLater(bool headless);
    static bool openNow();  // false when no device at all could be opened
    static bool opensLater();
    static bool headless();
    static void advance(float dt);  // renders dt of loopback output; nothing on a real device
    static void pause();            // the app went to the background
    static void resume();           // and came back
    static bool paused();
    static bool loopPlaying();  // some source's own clip sounds on loop (the web keeps awake then)
    static void setMasterVolume(float v);
    static float masterVolume();

    // The one-shots since the start (or the last clear), for tests and the scenario driver: the
    // latest ones only, so a long run stays small; the scenario driver keeps all for a file's run.
    struct OneShot {
        AudioSource* source;
        AudioClip* clip;
    };
    static const std::deque<OneShot>& oneShots();
    static void setOneShotLimit(std::size_t n);  // 0 keeps every one
    static constexpr std::size_t kDefaultOneShotLimit = 4096;
    static void clearOneShots();
    static bool available();  // an AL context exists
    // Decodes the clip into a buffer on the current device now, instead of when it first plays;
    // false without a device or when the clip does not decode.
    static bool prepare(AudioClip* clip);
};

}  // namespace pb

namespace pb {

void registerAudioTypes();  // AudioSource
}  // namespace pb
