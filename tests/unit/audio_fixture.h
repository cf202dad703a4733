// Shared by the audio tests: WAV files written on the fly into a temporary folder, and a
// headless (loopback) audio device.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"

namespace audiotest {

constexpr int kRate = 44100;

// A RIFF/WAVE file with the given format and raw sample bytes.
inline void writeWav(const std::string& path, int format, int channels, int rate, int bits,
                     const std::vector<std::uint8_t>& data) {
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) f.put(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        f.put(char(v & 0xff));
        f.put(char(v >> 8));
    };
    const int block = channels * bits / 8;
    f.write("RIFF", 4);
    u32(std::uint32_t(36 + data.size()));
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(std::uint16_t(format));
    u16(std::uint16_t(channels));
    u32(std::uint32_t(rate));
    u32(std::uint32_t(rate * block));
    u16(std::uint16_t(block));
    u16(std::uint16_t(bits));
    f.write("data", 4);
    u32(std::uint32_t(data.size()));
    f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

// 16-bit PCM: a quiet sine, `frames` long.
inline void writeTone(const std::string& path, int frames, int channels = 1, int rate = kRate) {
    std::vector<std::uint8_t> data;
    for (int i = 0; i < frames; ++i) {
        const auto v = std::int16_t(8000 * std::sin(i * 0.05));
        for (int c = 0; c < channels; ++c) {
            data.push_back(std::uint8_t(v & 0xff));
            data.push_back(std::uint8_t((v >> 8) & 0xff));
        }
    }
    writeWav(path, 1, channels, rate, 16, data);
}

class TempDir {
  public:
    TempDir() {
        const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(t->test_suite_name()) + "-" + t->name();
        for (char& c : name)
            if (c == '/') c = '_';
        // One folder per process, so that test runs side by side do not share clips.
        dir_ = std::filesystem::temp_directory_path() /
               ("prankbox-audio-" + std::to_string(getpid()) + "-" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~TempDir() { remove(); }
    // For a process that ends without unwinding (std::exit in a death test's child).
    void remove() { std::filesystem::remove_all(dir_); }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }

  private:
    std::filesystem::path dir_;
};

}  // namespace audiotest
