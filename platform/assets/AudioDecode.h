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

// What decoding the file would give, read from its headers alone (a WAV's format and data
// chunks, an Ogg Vorbis stream's headers and last page): channels and frames as decodeAudioFile
// gives them, no samples. Sets `error` and returns nothing for a file decodeAudioFile refuses
// by its headers; a body that breaks further in shows only when it is decoded.
std::optional<DecodedAudio> probeAudioFile(const std::string& file, std::string* error = nullptr);

class AudioClip;
// A clip of a WAV or Ogg Vorbis file, its length read from the file's headers; nullptr (with a
// warning) when unreadable. The audio part decodes its samples into a buffer when it first plays
// (or by Audio::prepare). Used by Resources::loadClip.
std::unique_ptr<AudioClip> loadAudioClipFile(const std::string& file);

}  // namespace pb
