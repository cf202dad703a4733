// Reads clip files: WAV through SDL (converted to 16-bit, at most two channels), Ogg Vorbis
// through stb_vorbis (more than two channels are folded to mono).
#include "platform/assets/AudioDecode.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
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

std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }

// Plain PCM and float WAVs, the only kinds the program writes, are read from their chunks; any
// other kind (compressed, big-endian) is decoded to learn its length, as before.
using File = std::unique_ptr<std::FILE, decltype(&std::fclose)>;

std::optional<DecodedAudio> probeWav(const File& f, const std::string& file, std::string* error) {
    if (std::fseek(f.get(), 0, SEEK_SET) != 0) return decodeWav(file, error);
    unsigned char riff[12];
    if (std::fread(riff, 1, 12, f.get()) != 12 || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return decodeWav(file, error);
    int format = 0, channels = 0, rate = 0, blockAlign = 0, bits = 0;
    bool haveFormat = false;
    for (;;) {
        unsigned char chunk[8];
        if (std::fread(chunk, 1, 8, f.get()) != 8) break;
        const std::uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && size <= 4096) {
            unsigned char fmt[4096];
            if (std::fread(fmt, 1, size, f.get()) != size) break;
            format = le16(fmt);
            channels = le16(fmt + 2);
            rate = int(le32(fmt + 4));
            blockAlign = le16(fmt + 12);
            bits = le16(fmt + 14);
            if (format == 0xFFFE && size >= 26)
                format = le16(fmt + 24);  // extensible: its subformat
            haveFormat = true;
            if (size % 2 && std::fseek(f.get(), 1, SEEK_CUR) != 0) break;
            continue;
        }
        if (std::memcmp(chunk, "data", 4) == 0) {
            const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool floats = format == 3 && (bits == 32 || bits == 64);
            if (!haveFormat || !(pcm || floats) || channels < 1 || rate <= 0 ||
                blockAlign != channels * bits / 8)
                break;
            // A data chunk longer than the file holds only what is there, as SDL reads it.
            const long at = std::ftell(f.get());
            if (at < 0 || std::fseek(f.get(), 0, SEEK_END) != 0) break;
            const long end = std::ftell(f.get());
            const std::uint32_t there = end > at ? std::uint32_t(end - at) : 0;
            DecodedAudio out;
            out.channels = channels == 1 ? 1 : 2;
            out.sampleRate = rate;
            out.frames = int(std::min(size, there) / std::uint32_t(blockAlign));
            return out;
        }
        if (std::fseek(f.get(), long(size) + long(size % 2), SEEK_CUR) != 0) break;
    }
    return decodeWav(file, error);  // whatever SDL makes of it, error included
}

// Opening a stream with stb_vorbis sets its codebooks up, which costs more than a short clip's
// decoding; the channels, rate and length are in two page headers: the identification header
// on the first page and the granule position (samples so far) of the last.
std::optional<DecodedAudio> probeOggPages(const File& f) {
    if (std::fseek(f.get(), 0, SEEK_SET) != 0) return std::nullopt;
    unsigned char first[27 + 255 + 16];
    const std::size_t got = std::fread(first, 1, sizeof first, f.get());
    if (got < 28 || std::memcmp(first, "OggS", 4) != 0 || first[4] != 0) return std::nullopt;
    const std::size_t payload = 27 + first[26];
    if (got < payload + 16 || first[payload] != 1 ||
        std::memcmp(first + payload + 1, "vorbis", 6) != 0)
        return std::nullopt;
    const int channels = first[payload + 11];
    const std::uint32_t rate = le32(first + payload + 12);
    if (channels < 1 || rate == 0) return std::nullopt;

    if (std::fseek(f.get(), 0, SEEK_END) != 0) return std::nullopt;
    const long size = std::ftell(f.get());
    if (size < 0) return std::nullopt;
    // The last page is searched for backwards from the end, in the last few kilobytes first
    // (where it nearly always starts), then in the most a page can take.
    std::vector<unsigned char> tail;
    for (const long window : {4096L, 65536L}) {  // an Ogg page is at most 65307 bytes
        const long from = std::max(0L, size - window);
        const std::size_t fresh = std::size_t(size - from) - tail.size();  // before what was read
        if (fresh == 0) break;
        tail.insert(tail.begin(), fresh, 0);
        if (std::fseek(f.get(), from, SEEK_SET) != 0 ||
            std::fread(tail.data(), 1, fresh, f.get()) != fresh)
            return std::nullopt;
        // Only what the last window did not hold; a header needs 27 bytes.
        std::size_t end = fresh;
        if (tail.size() == fresh) end = fresh >= 27 ? fresh - 26 : 0;
        for (std::size_t i = end; i-- > 0;) {
            if (std::memcmp(&tail[i], "OggS", 4) != 0 || tail[i + 4] != 0) continue;
            std::uint64_t granule = 0;
            for (int b = 7; b >= 0; --b) granule = granule << 8 | tail[i + 6 + std::size_t(b)];
            if (granule == ~std::uint64_t(0)) continue;  // a page on which no packet ends
            if (granule == 0 || granule > std::uint64_t(1) << 31) return std::nullopt;
            DecodedAudio out;
            out.channels = channels <= 2 ? channels : 1;
            out.sampleRate = int(rate);
            out.frames = int(granule);
            return out;
        }
    }
    return std::nullopt;
}

std::optional<DecodedAudio> probeVorbis(const File& f, const std::string& file,
                                        std::string* error) {
    if (auto quick = probeOggPages(f)) return quick;
    int failure = 0;
    stb_vorbis* v = stb_vorbis_open_filename(file.c_str(), &failure, nullptr);
    if (!v) {
        fail(error, "not a readable Ogg Vorbis stream");
        return std::nullopt;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    const unsigned frames = stb_vorbis_stream_length_in_samples(v);
    stb_vorbis_close(v);
    if (info.channels < 1 || info.sample_rate == 0 || frames == 0) {
        fail(error, "not a readable Ogg Vorbis stream");
        return std::nullopt;
    }
    DecodedAudio out;
    out.channels = info.channels <= 2 ? info.channels : 1;
    out.sampleRate = int(info.sample_rate);
    out.frames = int(frames);
    return out;
}

// The first four bytes, which tell the kinds apart; "" when the file is unreadable or too short.
std::string magicOf(const std::string& file, std::string* error) {
    char magic[4] = {};
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        fail(error, "cannot open the file");
        return {};
    }
    const std::size_t got = std::fread(magic, 1, 4, f);
    std::fclose(f);
    if (got < 4) {
        fail(error, "too short for a sound file");
        return {};
    }
    return std::string(magic, 4);
}

}  // namespace

std::optional<DecodedAudio> probeAudioFile(const std::string& file, std::string* error) {
    // One opening for the kind and the probe.
    File f(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!f) {
        fail(error, "cannot open the file");
        return std::nullopt;
    }
    char head[4] = {};
    if (std::fread(head, 1, 4, f.get()) < 4) {
        fail(error, "too short for a sound file");
        return std::nullopt;
    }
    const std::string magic(head, 4);
    if (magic == "OggS") return probeVorbis(f, file, error);
    if (magic == "RIFF") return probeWav(f, file, error);
    if (magic == "RIFX") return decodeWav(file, error);
    fail(error, "neither a WAV nor an Ogg Vorbis file");
    return std::nullopt;
}

std::optional<DecodedAudio> decodeAudioFile(const std::string& file, std::string* error) {
    const std::string magic = magicOf(file, error);
    if (magic.empty()) return std::nullopt;
    if (magic == "OggS") return decodeVorbis(file, error);
    if (magic == "RIFF" || magic == "RIFX") return decodeWav(file, error);
    fail(error, "neither a WAV nor an Ogg Vorbis file");
    return std::nullopt;
}

std::unique_ptr<AudioClip> loadAudioClipFile(const std::string& file) {
    std::string why;
    auto info = probeAudioFile(file, &why);
    if (!info) {
        Log::warning("audio: cannot read " + file + ": " + why);
        return nullptr;
    }
    // Layouts and checks refer to the clip and games read its length; its samples are decoded
    // when it is first played, or by Audio::prepare().
    auto clip = std::make_unique<AudioClip>();
    clip->file = file;
    clip->sampleRate = info->sampleRate;
    clip->frames = info->frames;
    clip->length = float(double(info->frames) / info->sampleRate);
    return clip;
}

}  // namespace pb
