// Clip files: the WAV formats that get converted to 16-bit, files that are not clips at all, and
// the clips the build synthesises.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/assets/AudioDecode.h"
#include "platform/audio/AudioSource.h"
#include "tests/unit/audio_fixture.h"

using namespace pb;

namespace {

// Writes small sound files byte by byte into a temporary folder and runs them through
// decodeAudioFile, which yields the samples, probeAudioFile, which reports the format and length,
// and loadAudioClipFile, which makes a clip whose buffer is filled later by Audio::prepare.
// Decoding and probing have to agree on channels, frames and rate, since a clip's length is known
// before its samples are. The last test reads the clips made by the build instead, and is skipped
// when they are absent. bytesOf copies raw memory, so tables can hold samples of different types
// as plain bytes.
std::vector<std::uint8_t> bytesOf(const void* p, std::size_t n) {
    auto* b = static_cast<const std::uint8_t*>(p);
    return {b, b + n};
}

struct FormatCase {
    const char* name;
    int format, channels, rate, bits;
    std::vector<std::uint8_t> data;
    // A frame is one sample for each channel, so eight 16-bit values in four channels make two
    // frames.
    int frames;          // expected
    int outChannels;     // expected
    // Zero means that the value is not checked, as in the four-channel case, which tests the
    // channel and frame counts alone.
    std::int16_t first;  // expected first sample (left channel)
};

TEST(AudioClipFile, WavFormatsBecome16BitMonoOrStereo) {
    ASSERT_TRUE(Audio::init(true));
    const float floats[] = {0.5f, -0.5f, 0.25f, 0.f};
    const std::int16_t quad[] = {1000, 2000, 3000, 4000, 1000, 2000, 3000, 4000};
    const std::int16_t pcm16[] = {1234, -1234, 5, 6};
    // Three bytes per sample, lowest first: 00 00 40 is 0x400000, half of the 24-bit full scale of
    // 0x800000.
    const std::uint8_t pcm24[] = {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0};  // 0.5, -0.5
    // The expected first samples are the inputs rescaled to 16 bits. The 8-bit format is unsigned
    // around 128, so 0xC0 is 192 - 128 = 64, and 64 * 256 = 16384. The float 0.5 becomes about
    // 16383, and half scale in 24 bits becomes 16384.
    const FormatCase cases[] = {
        {"16-bit mono", 1, 1, 44100, 16, bytesOf(pcm16, sizeof pcm16), 4, 1, 1234},
        {"16-bit stereo 22 kHz", 1, 2, 22050, 16, bytesOf(pcm16, sizeof pcm16), 2, 2, 1234},
        {"8-bit unsigned mono", 1, 1, 8000, 8, {0xC0, 0x80, 0x40}, 3, 1, 16384},
        {"float stereo", 3, 2, 48000, 32, bytesOf(floats, sizeof floats), 2, 2, 16383},
        {"24-bit mono", 1, 1, 44100, 24, bytesOf(pcm24, sizeof pcm24), 2, 1, 16384},
        {"four channels fold to stereo", 1, 4, 44100, 16, bytesOf(quad, sizeof quad), 2, 2, 0},
    };
    audiotest::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases overwrite one and the same file, so results remembered by path from an earlier
        // case would show up as failures.
        const std::string file = dir.file("f.wav");
        audiotest::writeWav(file, c.format, c.channels, c.rate, c.bits, c.data);

        auto pcm = decodeAudioFile(file);
        ASSERT_TRUE(pcm);
        EXPECT_EQ(pcm->channels, c.outChannels);
        EXPECT_EQ(pcm->frames, c.frames);
        EXPECT_EQ(pcm->sampleRate, c.rate);
        ASSERT_EQ(pcm->samples.size(), std::size_t(c.frames * c.outChannels));
        if (c.first) {
            // The margin of 2 allows for conversions that round or scale slightly differently,
            // such as 0.5 * 32767 against 0.5 * 32768.
            EXPECT_NEAR(pcm->samples[0], c.first, 2);
        }

        auto probed = probeAudioFile(file);
        ASSERT_TRUE(probed);
        EXPECT_EQ(probed->channels, c.outChannels);
        EXPECT_EQ(probed->frames, c.frames);
        EXPECT_EQ(probed->sampleRate, c.rate);

        // The length comes from the headers; the samples are decoded when first wanted.
        auto clip = loadAudioClipFile(file);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->alBuffer, 0u);
        // Fills in the buffer that was still 0 on loading. The checks after it make sure that the
        // real samples agree with what the headers promised.
        EXPECT_TRUE(Audio::prepare(clip.get()));
        EXPECT_NE(clip->alBuffer, 0u);
        EXPECT_EQ(clip->frames, c.frames);
        EXPECT_EQ(clip->sampleRate, c.rate);
        EXPECT_FLOAT_EQ(clip->length, float(c.frames) / float(c.rate));
        EXPECT_EQ(clip->file, file);
    }
}

TEST(AudioClipFile, UnreadableFilesGiveNoClip) {
    audiotest::TempDir dir;
    auto write = [&](const std::string& name, const std::string& bytes) {
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the path is returned.
        std::ofstream(dir.file(name), std::ios::binary) << bytes;
        return dir.file(name);
    };
    // The length is given explicitly because the literal contains zero bytes, which would
    // otherwise end the string early. The 16 bytes stop right after the name of the format chunk,
    // before its size.
    const std::string truncatedWav = std::string("RIFF\x24\0\0\0WAVEfmt ", 16);
    // The files fail at different points: no file, no bytes, no known signature, a signature
    // alone, a header cut short, and a correct Ogg signature followed by nonsense.
    const std::string files[] = {
        dir.file("missing.wav"),
        write("empty.wav", ""),
        write("text.wav", "this is not a sound"),
        write("short.wav", "RIFF"),
        write("truncated.wav", truncatedWav),
        write("fake.ogg", std::string("OggS") + std::string(200, '\x01')),
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f);
        std::string why;
        EXPECT_FALSE(decodeAudioFile(f, &why));
        EXPECT_FALSE(why.empty());
        // Emptied so that the probe has to give a reason of its own and the one from decoding
        // cannot pass for it.
        why.clear();
        EXPECT_FALSE(probeAudioFile(f, &why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(loadAudioClipFile(f), nullptr);
    }
}

// An Ogg Vorbis stream's length is its last page's granule position, that page found from the
// end of the file however far back it starts (a page takes up to 64 KiB).
TEST(AudioClipFile, OggLengthComesFromTheLastPageWhereverItStarts) {
    audiotest::TempDir dir;
    // Builds one Ogg page: the signature with version and flags, the granule position as eight
    // bytes with the lowest first, twelve zero bytes for serial number, sequence and checksum,
    // then a table of one segment. For 4410, which is 0x113A, the granule bytes start 3A 11. One
    // segment holds at most 255 bytes, which is enough for the short header used here.
    auto page = [](std::uint64_t granule, const std::string& payload) {
        std::string p = std::string("OggS\0\0", 6);
        for (int b = 0; b < 8; ++b) p += char(granule >> (8 * b) & 0xff);
        p += std::string(12, '\0') + char(1) + char(std::min<std::size_t>(payload.size(), 255));
        return p + payload;
    };
    // The identification header: 2 channels at 22050 Hz.
    const std::string ident =
        std::string("\x01vorbis\0\0\0\0\x02\x22\x56\0\0", 16) + std::string(14, '\0');
    // The number of bytes behind the start of the last page's payload. With 0 the page header ends
    // the file; with 60000 it lies so far back that looking at a short tail would miss it.
    for (const std::size_t after : {std::size_t(0), std::size_t(5000), std::size_t(60000)}) {
        SCOPED_TRACE(after);
        const std::string file = dir.file("len" + std::to_string(after) + ".ogg");
        // The first page has granule 0 and the last 4410, so reading the wrong page gives a wrong
        // length. The filler letters contain no page signature that could be mistaken for a page.
        std::ofstream(file, std::ios::binary) << page(0, ident) << std::string(9000, 'x')
                                              << page(4410, "") << std::string(after, 'y');
        auto probed = probeAudioFile(file);
        ASSERT_TRUE(probed);
        EXPECT_EQ(probed->frames, 4410);
        EXPECT_EQ(probed->sampleRate, 22050);
        EXPECT_EQ(probed->channels, 2);
    }
}

// Every recipe has become a clip once the build has run: a mono 44.1 kHz clip of a sensible
// length that is audible and never reaches full scale.
TEST(AudioClipFile, SynthesisedClipsAreSound) {
    const std::filesystem::path recipes = std::filesystem::path(PRANKBOX_LAYOUT_DIR) / "sounds";
    const std::filesystem::path clips = std::filesystem::path(PRANKBOX_GENERATED_DIR) / "sounds";
    if (!std::filesystem::exists(clips / "click.ogg")) GTEST_SKIP() << "sounds not built";
    const struct {
        const char* name;
        float length;
    } expected[] = {{"click", 0.06f}, {"bombclick", 0.1f}};
    for (auto e : expected) {
        SCOPED_TRACE(e.name);
        auto pcm = decodeAudioFile((clips / (std::string(e.name) + ".ogg")).string());
        ASSERT_TRUE(pcm);
        // The clips are at 44.1 kHz, so 0.06 s is 2646 frames, and the tolerance of 0.001 s is
        // about 44 frames.
        EXPECT_NEAR(double(pcm->frames) / 44100, e.length, 0.001);
    }
    // Goes through the recipes and not the clips, so a recipe whose clip was never made fails at
    // decoding instead of passing unnoticed.
    for (const auto& entry : std::filesystem::directory_iterator(recipes)) {
        if (entry.path().extension() != ".json") continue;
        const auto ogg = clips / (entry.path().stem().string() + ".ogg");
        SCOPED_TRACE(ogg.string());
        auto pcm = decodeAudioFile(ogg.string());
        ASSERT_TRUE(pcm);
        EXPECT_EQ(pcm->channels, 1);
        EXPECT_EQ(pcm->sampleRate, 44100);
        int peak = 0;
        // Taken as an int so that the lowest sample, -32768, becomes 32768 and fails the
        // full-scale check.
        for (auto v : pcm->samples) peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 3000);   // audible
        EXPECT_LT(peak, 32767);  // not clipped
        // Together with the next line this keeps the length between 0.01 s, 441 frames, and 10 s.
        EXPECT_GT(pcm->frames, 44100 / 100);
        EXPECT_LT(pcm->frames, 44100 * 10);
        // What the headers say is what decoding gives.
        auto probed = probeAudioFile(ogg.string());
        ASSERT_TRUE(probed);
        EXPECT_EQ(probed->channels, pcm->channels);
        EXPECT_EQ(probed->sampleRate, pcm->sampleRate);
        EXPECT_EQ(probed->frames, pcm->frames);
    }
}

}  // namespace
