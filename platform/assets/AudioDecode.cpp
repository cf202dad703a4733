// Reads clip files: WAV through SDL (converted to 16-bit, at most two channels), Ogg Vorbis
// through stb_vorbis (more than two channels are folded to mono).
#include "platform/assets/AudioDecode.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "platform/assets/Asset.h"
#include "platform/core/Log.h"

namespace pb {
namespace {

void fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::optional<DecodedAudio> decodeWav(const std::string& file, std::string* error) {
    SDL_AudioSpec wavFormat{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(file.c_str(), &wavFormat, &data, &bytes)) {
        fail(error, SDL_GetError());
        return std::nullopt;
    }
    std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(data, &SDL_FreeWAV);
    if (wavFormat.channels < 1 || wavFormat.freq <= 0) {
        fail(error, "no channels or no sample rate");
        return std::nullopt;
    }
    const int outChannels = wavFormat.channels == 1 ? 1 : 2;

    SDL_AudioCVT cvt;
    const int need = SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq,
                                       AUDIO_S16SYS, Uint8(outChannels), wavFormat.freq);
    if (need < 0) {
        fail(error, SDL_GetError());
        return std::nullopt;
    }
    DecodedAudio out;
    out.channels = outChannels;
    out.sampleRate = wavFormat.freq;
    const int frameBytes = 2 * outChannels;
    if (need == 0) {
        out.frames = int(bytes / frameBytes);
        out.samples.resize(std::size_t(out.frames) * outChannels);
        if (!out.samples.empty()) std::memcpy(out.samples.data(), data, out.samples.size() * 2);
        return out;
    }
    // The converter works in place and may need a larger buffer than either end.
    std::vector<Uint8> buf(std::size_t(bytes) * std::size_t(cvt.len_mult));
    if (bytes) std::memcpy(buf.data(), data, bytes);
    cvt.len = int(bytes);
    cvt.buf = buf.data();
    if (SDL_ConvertAudio(&cvt) < 0) {
        fail(error, SDL_GetError());
        return std::nullopt;
    }
    out.frames = cvt.len_cvt / frameBytes;
    out.samples.resize(std::size_t(out.frames) * outChannels);
    if (!out.samples.empty()) std::memcpy(out.samples.data(), buf.data(), out.samples.size() * 2);
    return out;
}

std::optional<DecodedAudio> decodeVorbis(const std::string& file, std::string* error) {
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    const int frames = stb_vorbis_decode_filename(file.c_str(), &channels, &rate, &pcm);
    std::unique_ptr<short, decltype(&std::free)> owned(pcm, &std::free);
    if (frames < 0 || !pcm || channels < 1 || rate <= 0) {
        fail(error, "not a readable Ogg Vorbis stream");
        return std::nullopt;
    }
    DecodedAudio out;
    out.sampleRate = rate;
    out.frames = frames;
    if (channels <= 2) {
        out.channels = channels;
        out.samples.assign(pcm, pcm + std::size_t(frames) * channels);
        return out;
    }
    out.channels = 1;
    out.samples.resize(std::size_t(frames));
    for (int f = 0; f < frames; ++f) {
        long sum = 0;
        for (int c = 0; c < channels; ++c) sum += pcm[std::size_t(f) * channels + c];
        out.samples[std::size_t(f)] = std::int16_t(sum / channels);
    }
    return out;
}

}  // namespace

std::optional<DecodedAudio> decodeAudioFile(const std::string& file, std::string* error) {
    char magic[4] = {};
    {
        std::FILE* f = std::fopen(file.c_str(), "rb");
        if (!f) {
            fail(error, "cannot open the file");
            return std::nullopt;
        }
        const std::size_t got = std::fread(magic, 1, 4, f);
        std::fclose(f);
        if (got < 4) {
            fail(error, "too short for a sound file");
            return std::nullopt;
        }
    }
    if (std::memcmp(magic, "OggS", 4) == 0) return decodeVorbis(file, error);
    if (std::memcmp(magic, "RIFF", 4) == 0 || std::memcmp(magic, "RIFX", 4) == 0)
        return decodeWav(file, error);
    fail(error, "neither a WAV nor an Ogg Vorbis file");
    return std::nullopt;
}

std::unique_ptr<AudioClip> decodeClipFile(const std::string& file, DecodedAudio* pcm) {
    std::string why;
    auto decoded = decodeAudioFile(file, &why);
    if (!decoded) {
        Log::warning("audio: cannot read " + file + ": " + why);
        return nullptr;
    }
    auto clip = std::make_unique<AudioClip>();
    clip->file = file;
    clip->sampleRate = decoded->sampleRate;
    clip->frames = decoded->frames;
    clip->length = float(double(decoded->frames) / decoded->sampleRate);
    if (pcm) *pcm = std::move(*decoded);
    return clip;
}

}  // namespace pb
