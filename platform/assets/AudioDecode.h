// Decoding of clip files into 16-bit interleaved PCM (mono or stereo), ready for an OpenAL buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pb {

struct DecodedAudio {
    int channels = 0;  // 1 or 2
    int sampleRate = 0;
    int frames = 0;
    std::vector<std::int16_t> samples;  // frames * channels, interleaved
};

// WAV (any format SDL reads, converted to 16-bit) or Ogg Vorbis, told apart by the file's first
// bytes rather than its name. Sets `error` and returns nothing when the file cannot be read.
std::optional<DecodedAudio> decodeAudioFile(const std::string& file, std::string* error = nullptr);

class AudioClip;
// A clip of the file with its length, rate and frame count, without a buffer to play from (the
// audio part adds one); its samples go to `pcm` when given. nullptr, with a warning, when the
// file cannot be read.
std::unique_ptr<AudioClip> decodeClipFile(const std::string& file, DecodedAudio* pcm = nullptr);

}  // namespace pb
