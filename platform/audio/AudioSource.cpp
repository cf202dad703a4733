// Audio on OpenAL Soft: the device (a real one, or a loopback device rendered by frame time so that
// headless runs hear the same thing at the same frame every time), the one-shot pool, the
// AudioSource component and clip loading.
//
// In this file: the device and the one-shot pool (Audio); the AudioSource component; clips;
// registration.
#include "platform/audio/AudioSource.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <unordered_set>

#include "platform/assets/AudioDecode.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace pb {
namespace {

constexpr int kLoopbackRate = 44100;
constexpr int kPoolSize = 16;
constexpr int kRenderChunk = 4096;  // frames per loopback render call

struct PoolVoice {
    ALuint source = 0;
    AudioSource* owner = nullptr;
    std::uint64_t startedAt = 0;  // order of starts, to steal the oldest when all are busy
};

struct AudioState {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool initialised = false;
    bool loopback = false;
    bool headlessRequested = true;
    bool floatOutput = true;
    bool paused = false;  // the app is in the background: nothing sounds, nothing advances
    LPALCRENDERSAMPLESSOFT render = nullptr;
    double pendingFrames = 0;  // fractional frames carried between advances
    std::vector<float> scratch;
    float master = 1.f;
    std::vector<PoolVoice> pool;
    std::uint64_t starts = 0;
    std::deque<Audio::OneShot> oneShots;  // the latest only, up to oneShotLimit (0: all)
    std::size_t oneShotLimit = Audio::kDefaultOneShotLimit;
    std::unordered_set<AudioSource*> live;  // sources that may hold an AL source
    // Buffers are per device: a clip whose buffer came from an earlier device is decoded again.
    std::uint64_t generation = 0;
    std::map<const AudioClip*, std::uint64_t> clipGeneration;
    std::map<const AudioClip*, std::string> undecodable;  // clip -> the file that did not decode
    // The device opens later (the window opens it after its first frame): what was asked to
    // sound until then starts when it opens.
    bool deferred = false;
    std::unordered_set<AudioSource*> wantPlay;
    struct PendingShot {
        AudioSource* source;
        AudioClip* clip;
        float volumeScale;
    };
    std::vector<PendingShot> pendingShots;
};

// Never destroyed: sources on a static tree may go away after every other static has.
AudioState& st() {
    static AudioState* s = new AudioState;
    return *s;
}

float clampGain(float v, float hi) {
    if (!(v > 0.f)) return 0.f;  // negative and NaN
    return std::min(v, hi);
}

void clearAlError() {
    while (alGetError() != AL_NO_ERROR) {
    }
}

bool openLoopback(AudioState& s) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto openDev = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    s.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openDev || !supported || !s.render) return false;
    s.device = openDev(nullptr);
    if (!s.device) return false;
    s.floatOutput = supported(s.device, kLoopbackRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT);
    if (!s.floatOutput && !supported(s.device, kLoopbackRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) {
        alcCloseDevice(s.device);
        s.device = nullptr;
        return false;
    }
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            s.floatOutput ? ALC_FLOAT_SOFT : ALC_SHORT_SOFT,
                            ALC_FREQUENCY,
                            kLoopbackRate,
                            0};
    s.context = alcCreateContext(s.device, attrs);
    if (!s.context) {
        alcCloseDevice(s.device);
        s.device = nullptr;
        return false;
    }
    // Float frames are the larger of the two formats; one scratch serves both.
    s.scratch.assign(std::size_t(kRenderChunk) * 2, 0.f);
    s.loopback = true;
    return true;
}

bool openReal(AudioState& s) {
    s.device = alcOpenDevice(nullptr);
    if (!s.device) return false;
    s.context = alcCreateContext(s.device, nullptr);
    if (!s.context) {
        alcCloseDevice(s.device);
        s.device = nullptr;
        return false;
    }
    s.loopback = false;
    return true;
}

// Mono clips are spatialised by OpenAL; pin every source to the listener so they sound centred.
void makeFlat(ALuint src) {
    alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(src, AL_POSITION, 0.f, 0.f, 0.f);
    alSourcef(src, AL_ROLLOFF_FACTOR, 0.f);
}

bool sourcePlaying(ALuint src) {
    if (!src) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(src, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// Makes sure the clip has a buffer on the current device: clips are decoded when first played,
// not when a layout names them, so that start-up does not decode every sound of the program.
bool ensureBuffer(AudioClip* clip) {
    AudioState& s = st();
    if (!s.context || !clip) return false;
    auto it = s.clipGeneration.find(clip);
    const bool stale = it != s.clipGeneration.end() && it->second != s.generation;
    if (clip->alBuffer && !stale) return true;
    if (clip->file.empty()) return false;
    // A body that does not decode is said once, not at every press.
    if (auto bad = s.undecodable.find(clip); bad != s.undecodable.end()) {
        if (bad->second == clip->file) return false;
        s.undecodable.erase(bad);  // the address now belongs to another clip
    }
    std::string why;
    auto pcm = decodeAudioFile(clip->file, &why);
    if (!pcm) {
        Log::warning("audio: cannot read " + clip->file + ": " + why);
        s.undecodable[clip] = clip->file;
        return false;
    }
    clearAlError();
    ALuint buf = 0;
    alGenBuffers(1, &buf);
    if (alGetError() != AL_NO_ERROR) return false;
    alBufferData(buf, pcm->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                 pcm->samples.data(), ALsizei(pcm->samples.size() * sizeof(std::int16_t)),
                 pcm->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buf);
        return false;
    }
    // A buffer of an earlier device is gone with that device.
    clip->alBuffer = buf;
    s.clipGeneration[clip] = s.generation;
    return true;
}

// A hidden or disabled emitter makes no sound, as it goes quiet when hidden. Only the shown flags
// count, so that a source on a tree that is not the running stage (tools, tests) still plays.
bool canSound(const AudioSource& a) {
    if (!a.enabled()) return false;
    for (const Node* n = a.node(); n; n = n->parent())
        if (!n->activeSelf()) return false;
    return true;
}

}  // namespace

// ---- Audio -----------------------------------------------------------------------------------

bool Audio::init(bool headless) {
    AudioState& s = st();
    s.deferred = false;
    if (s.initialised && s.headlessRequested == headless) return available();
    if (s.initialised) shutdown();
    s.initialised = true;
    s.headlessRequested = headless;
    const bool opened = (!headless && openReal(s)) || openLoopback(s);
    if (!opened) {
        s.loopback = false;
        return false;
    }
    alcMakeContextCurrent(s.context);
    // Close the device before OpenAL's own clean-up at exit, which complains about open ones.
    static const bool closeAtExit = [] { return std::atexit([] { Audio::shutdown(); }) == 0; }();
    (void)closeAtExit;
    ++s.generation;
    s.pendingFrames = 0;
    alListenerf(AL_GAIN, s.master);
    s.pool.assign(kPoolSize, PoolVoice{});
    for (auto& v : s.pool) {
        alGenSources(1, &v.source);
        if (alGetError() != AL_NO_ERROR) {
            v.source = 0;
            continue;
        }
        makeFlat(v.source);
    }
    return true;
}

void Audio::openLater(bool headless) {
    AudioState& s = st();
    if (s.initialised) shutdown();
    s.headlessRequested = headless;
    s.deferred = true;
}

bool Audio::openNow() {
    AudioState& s = st();
    if (!s.deferred) return available();
    const bool opened = init(s.headlessRequested);
    auto wanted = std::move(s.wantPlay);
    auto shots = std::move(s.pendingShots);
    s.wantPlay.clear();
    s.pendingShots.clear();
    if (!opened) return false;
    for (AudioSource* a : wanted) a->play();
    for (const auto& p : shots) {
        // Recorded when it was asked for: only the sound is late.
        const std::size_t recorded = s.oneShots.size();
        p.source->playOneShot(p.clip, p.volumeScale);
        if (s.oneShots.size() > recorded) s.oneShots.pop_back();
    }
    return true;
}

bool Audio::opensLater() { return st().deferred; }

void Audio::shutdown() {
    AudioState& s = st();
    s.deferred = false;
    s.wantPlay.clear();
    s.pendingShots.clear();
    if (s.context) {
        for (AudioSource* a : s.live) {
            if (a->alSource_) {
                alSourceStop(a->alSource_);
                alDeleteSources(1, &a->alSource_);
                a->alSource_ = 0;
            }
        }
        for (auto& v : s.pool)
            if (v.source) {
                alSourceStop(v.source);
                alDeleteSources(1, &v.source);
            }
        clearAlError();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(s.context);
    }
    if (s.device) alcCloseDevice(s.device);
    s.context = nullptr;
    s.device = nullptr;
    s.pool.clear();
    s.loopback = false;
    s.initialised = false;
    s.paused = false;
    s.render = nullptr;
    s.pendingFrames = 0;
}

bool Audio::headless() { return st().loopback; }

bool Audio::available() { return st().context != nullptr; }

void Audio::advance(float dt) {
    AudioState& s = st();
    if (!s.context || !s.loopback || !s.render || !(dt > 0.f) || s.paused) return;
    s.pendingFrames += double(dt) * kLoopbackRate;
    const double whole = std::floor(s.pendingFrames);
    s.pendingFrames -= whole;
    long left = long(whole);
    while (left > 0) {
        const int n = int(std::min<long>(left, kRenderChunk));
        s.render(s.device, s.scratch.data(), n);
        left -= n;
    }
}

// A real device is paused as a whole, so every source, one-shots included, resumes where it was;
// the loopback device simply stops being advanced.
void Audio::pause() {
    AudioState& s = st();
    if (s.paused) return;
    s.paused = true;
    if (s.device && !s.loopback && alcIsExtensionPresent(s.device, "ALC_SOFT_pause_device")) {
        auto pauseDevice = reinterpret_cast<LPALCDEVICEPAUSESOFT>(
            alcGetProcAddress(s.device, "alcDevicePauseSOFT"));
        if (pauseDevice) pauseDevice(s.device);
    }
}

void Audio::resume() {
    AudioState& s = st();
    if (!s.paused) return;
    s.paused = false;
    if (s.device && !s.loopback && alcIsExtensionPresent(s.device, "ALC_SOFT_pause_device")) {
        auto resumeDevice = reinterpret_cast<LPALCDEVICERESUMESOFT>(
            alcGetProcAddress(s.device, "alcDeviceResumeSOFT"));
        if (resumeDevice) resumeDevice(s.device);
    }
}

bool Audio::paused() { return st().paused; }

bool Audio::loopPlaying() {
    for (const AudioSource* a : st().live)
        if (a->loop_ && a->isPlaying()) return true;
    return false;
}

void Audio::setMasterVolume(float v) {
    AudioState& s = st();
    s.master = clampGain(v, 1e6f);
    if (s.context) alListenerf(AL_GAIN, s.master);
}

float Audio::masterVolume() { return st().master; }

const std::deque<Audio::OneShot>& Audio::oneShots() { return st().oneShots; }

void Audio::setOneShotLimit(std::size_t n) {
    AudioState& s = st();
    s.oneShotLimit = n;
    while (n && s.oneShots.size() > n) s.oneShots.pop_front();
}

void Audio::clearOneShots() { st().oneShots.clear(); }

// ---- AudioSource -----------------------------------------------------------------------------

AudioSource::~AudioSource() {
    AudioState& s = st();
    s.live.erase(this);
    s.wantPlay.erase(this);
    std::erase_if(s.pendingShots,
                  [this](const AudioState::PendingShot& p) { return p.source == this; });
    for (auto& v : s.pool)
        if (v.owner == this) {
            if (s.context) alSourceStop(v.source);
            v.owner = nullptr;
        }
    for (auto& o : s.oneShots)
        if (o.source == this) o.source = nullptr;
    if (alSource_ && s.context) {
        alSourceStop(alSource_);
        alDeleteSources(1, &alSource_);
    }
    alSource_ = 0;
}

void AudioSource::awake() { st().live.insert(this); }

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    stop();
    AudioState& s = st();
    std::erase_if(s.pendingShots,
                  [this](const AudioState::PendingShot& p) { return p.source == this; });
    for (auto& v : s.pool)
        if (v.owner == this) {
            if (s.context) alSourceStop(v.source);
            v.owner = nullptr;
        }
}

void AudioSource::setLoop(bool on) {
    loop_ = on;
    if (alSource_ && Audio::available()) alSourcei(alSource_, AL_LOOPING, on ? AL_TRUE : AL_FALSE);
}

void AudioSource::setVolume(float v) {
    volume = clampGain(v, 1.f);
    if (alSource_ && Audio::available()) alSourcef(alSource_, AL_GAIN, volume);
}

void AudioSource::setPitch(float p) {
    pitch = std::isfinite(p) ? std::clamp(p, 0.25f, 4.f) : 1.f;
    if (alSource_ && Audio::available()) alSourcef(alSource_, AL_PITCH, pitch);
}

void AudioSource::play() {
    AudioState& s = st();
    if (!s.context) {
        if (s.deferred && clip && canSound(*this)) s.wantPlay.insert(this);
        if (s.deferred && !clip) s.wantPlay.erase(this);
        return;
    }
    if (!canSound(*this)) return;
    if (!clip) {
        stop();
        return;
    }
    if (!ensureBuffer(clip)) {
        stop();
        return;
    }
    s.live.insert(this);
    if (!alSource_) {
        alGenSources(1, &alSource_);
        if (alGetError() != AL_NO_ERROR) {
            alSource_ = 0;
            return;
        }
        makeFlat(alSource_);
    }
    alSourceStop(alSource_);  // a buffer cannot be swapped on a playing source
    alSourcei(alSource_, AL_BUFFER, ALint(clip->alBuffer));
    alSourcef(alSource_, AL_GAIN, clampGain(volume, 1.f));
    alSourcef(alSource_, AL_PITCH, pitch);
    alSourcei(alSource_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
    alSourcePlay(alSource_);
    clearAlError();
}

void AudioSource::stop() {
    st().wantPlay.erase(this);
    if (alSource_ && Audio::available()) alSourceStop(alSource_);
}

void AudioSource::playOneShot(AudioClip* c, float volumeScale) {
    if (!c || !canSound(*this)) return;
    AudioState& s = st();
    s.oneShots.push_back({this, c});
    if (s.oneShotLimit && s.oneShots.size() > s.oneShotLimit) s.oneShots.pop_front();
    if (!s.context && s.deferred) s.pendingShots.push_back({this, c, volumeScale});
    if (!s.context || !ensureBuffer(c)) return;
    s.live.insert(this);

    PoolVoice* voice = nullptr;
    for (auto& v : s.pool)
        if (v.source && !sourcePlaying(v.source)) {
            voice = &v;
            break;
        }
    if (!voice)
        for (auto& v : s.pool)
            if (v.source && (!voice || v.startedAt < voice->startedAt)) voice = &v;
    if (!voice) return;

    alSourceStop(voice->source);
    alSourcei(voice->source, AL_BUFFER, ALint(c->alBuffer));
    alSourcef(voice->source, AL_GAIN, clampGain(volume * volumeScale, 1.f));
    alSourcei(voice->source, AL_LOOPING, AL_FALSE);
    alSourcePlay(voice->source);
    clearAlError();
    voice->owner = this;
    voice->startedAt = ++s.starts;
}

bool AudioSource::isPlaying() const {
    AudioState& s = st();
    if (s.deferred) return s.wantPlay.count(const_cast<AudioSource*>(this)) != 0;
    return Audio::available() && sourcePlaying(alSource_);
}

bool AudioSource::anyOneShotPlaying() const {
    AudioState& s = st();
    if (s.deferred)
        return std::any_of(s.pendingShots.begin(), s.pendingShots.end(),
                           [this](const AudioState::PendingShot& p) { return p.source == this; });
    if (!Audio::available()) return false;
    for (auto& v : st().pool)
        if (v.owner == this && sourcePlaying(v.source)) return true;
    return false;
}

// ---- clips -----------------------------------------------------------------------------------

bool Audio::prepare(AudioClip* clip) { return ensureBuffer(clip); }

// ---- registration ----------------------------------------------------------------------------

void registerAudioTypes() {
    // The sound's turn comes last in the frame; it ends with the engine and rests in the
    // background.
    Engine::get().installPhase(Engine::Phase::Audio, {.run = [](float dt) { Audio::advance(dt); },
                                                      .shutdown = [] { Audio::shutdown(); },
                                                      .background =
                                                          [](bool away) {
                                                              if (away)
                                                                  Audio::pause();
                                                              else
                                                                  Audio::resume();
                                                          }});

    PB_COMPONENT(AudioSource)
        .PB_FIELDS(clip, playOnAwake)
        // Properties, so that a write reaches a clip that is already playing.
        .PB_PROPERTY(volume, setVolume)
        .PB_PROPERTY(pitch, setPitch)
        .property("loop", &AudioSource::loop, &AudioSource::setLoop)
        .property("playing", &AudioSource::isPlaying)
        .PB_OPS(play, stop, playOneShot);
}

}  // namespace pb
