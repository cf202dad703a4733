// The sound synthesiser: recipe errors name their place, timing of layers, repeats, bursts and
// loops, level control, and the WAV it writes.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>

#include "platform/assets/AudioDecode.h"
#include "tests/unit/audio_fixture.h"
#include "tools/sfxgen/Synth.h"

namespace {

using nlohmann::json;

// Renders small JSON recipes in memory with sfx::render and measures the returned samples, mostly
// through two helpers: at() turns seconds into a sample index and peakOf() finds the loudest
// sample in a range. Errors are checked by their exact text, timing by sample counts and silent
// stretches, and levels by peaks. One test goes on through a WAV file and the game's decoder. The
// last one renders the recipes in the layout folder, so a change to a recipe there can fail it
// with no change to the synthesiser.
constexpr int kRate = sfx::kSampleRate;

// Rounds instead of truncating, since a product that should be whole, such as 0.15 * 44100 = 6615,
// may come out a hair below it.
int at(double seconds) { return int(std::lround(seconds * kRate)); }

// Covers from up to but not including to; a negative to means the end of the buffer. An empty
// range gives 0, and callers keep both ends within the buffer.
float peakOf(const std::vector<float>& s, int from = 0, int to = -1) {
    if (to < 0) to = int(s.size());
    float p = 0;
    for (int i = from; i < to; ++i) p = std::max(p, std::abs(s[std::size_t(i)]));
    return p;
}

TEST(Sfxgen, RecipeErrorsNameThePlace) {
    // Places are counted from zero and reach down to the array element: in "freq": [100, 90000]
    // only the second value is out of range, so the message says freq[1]. The misspelt envelope
    // key sits in the second layer to show that the index follows the layer.
    const struct {
        const char* recipe;
        const char* message;
    } cases[] = {
        {R"({})", "layers: expected a list of at least one layer"},
        {R"({"layers": []})", "layers: expected a list of at least one layer"},
        {R"({"layers": [{"wave": "sine", "length": 0.1}], "volume": 1})",
         "recipe: unknown key \"volume\""},
        {R"({"layers": [{"wave": "bell", "length": 0.1}]})",
         "layers[0].wave: expected sine, square, saw, triangle or noise"},
        {R"({"layers": [{"wave": "sine", "length": 0.1},
                        {"wave": "sine", "envelope": {"atack": 0.1}}]})",
         "layers[1].envelope: unknown key \"atack\""},
        {R"({"layers": [{"wave": "sine", "length": "long"}]})",
         "layers[0].length: expected a number"},
        {R"({"layers": [{"wave": "sine", "length": 0.1, "freq": [100, 90000]}]})",
         "layers[0].freq[1]: must be between 1 and 20000"},
        {R"({"layers": [{"wave": "sine", "length": 0}]})",
         "layers[0]: needs a length (or an envelope that gives one)"},
        {R"({"layers": [{"wave": "sine", "length": 0.1,
                         "filters": [{"type": "notch", "cutoff": 100}]}]})",
         "layers[0].filters[0].type: expected \"lowpass\", \"highpass\" or \"bandpass\""},
        {R"({"layers": [{"wave": "sine", "length": 0.1, "filters": [{"type": "lowpass"}]}]})",
         "layers[0].filters[0]: needs a cutoff"},
        {R"({"loop": true, "layers": [{"wave": "sine", "length": 0.1}]})",
         "loop: a loop needs a duration"},
        {R"({"seed": -3, "layers": [{"wave": "sine", "length": 0.1}]})",
         "seed: expected a whole number, 0 or more"},
        {R"([1, 2])", "recipe: expected an object"},
        {R"({"layers": [{"wave": "sine", "envelope": {"sustain": 1}}]})",
         "layers[0]: sustains with no length: give it a length or the recipe a duration"},
        {R"({"duration": 0.5, "layers": [{"wave": "sine", "start": 0.6, "envelope": {"sustain": 1}}]})",
         "layers[0].start: starts after the recipe ends"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.recipe);
        try {
            sfx::render(json::parse(c.recipe));
            // Reached only when render accepted the recipe. The failure does not end the test, so
            // the remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const sfx::RecipeError& e) {
            // The whole message is compared, so rewording an error in the synthesiser means
            // changing its row here.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(Sfxgen, LengthFollowsTheLayersUnlessADurationIsGiven) {
    // Three repeats 0.2 s apart start at 0, 0.2 and 0.4, and the last sounds for 0.1, hence 0.5 s.
    // With no feedback the delay adds one echo, 0.1 s late, hence 0.2 s. A given duration wins
    // both ways: it pads the 0.1 s layer to 0.3 and cuts it to 0.05.
    const struct {
        const char* recipe;
        double seconds;
    } cases[] = {
        {R"({"layers": [{"wave": "sine", "start": 0.05, "length": 0.1}]})", 0.15},
        {R"({"layers": [{"wave": "sine", "envelope": {"attack": 0.01, "decay": 0.05,
                                                      "release": 0.02}}]})",
         0.08},
        {R"({"duration": 0.3, "layers": [{"wave": "sine", "length": 0.1}]})", 0.3},
        {R"({"duration": 0.05, "layers": [{"wave": "sine", "length": 0.1}]})", 0.05},
        {R"({"layers": [{"wave": "saw", "length": 0.1,
                         "repeat": {"count": 3, "interval": 0.2}}]})",
         0.5},
        {R"({"layers": [{"wave": "noise", "length": 0.1,
                         "delay": {"time": 0.1, "feedback": 0}}]})",
         0.2},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.recipe);
        EXPECT_EQ(int(sfx::render(json::parse(c.recipe)).samples.size()), at(c.seconds));
    }
}

TEST(Sfxgen, LayersSoundWhereTheyArePlaced) {
    // The square sounds from 0.1 to 0.15 s and again, at half the level, from 0.3 to 0.35 s.
    const auto r = sfx::render(json::parse(R"({"layers": [
        {"wave": "square", "freq": 500, "start": 0.1, "length": 0.05,
         "repeat": {"count": 2, "interval": 0.2, "gain": 0.5}}]})"));
    // Exactly zero, as nothing is mixed in before the layer starts.
    EXPECT_EQ(peakOf(r.samples, 0, at(0.1)), 0.f);
    EXPECT_GT(peakOf(r.samples, at(0.1), at(0.15)), 0.5f);
    // Begins 1 ms after the first sound's end, which leaves room for rounding at the edge.
    EXPECT_LT(peakOf(r.samples, at(0.151), at(0.3)), 1e-4f);
    const float second = peakOf(r.samples, at(0.3), at(0.35));
    // Compares the two peaks with each other, so the check does not depend on the overall level.
    EXPECT_NEAR(second / peakOf(r.samples, at(0.1), at(0.15)), 0.5, 0.05);
}

TEST(Sfxgen, BurstsAreScatteredTheSameWayForTheSameSeed) {
    // Left open after the seed key; each call below adds the number and the closing brace.
    const std::string recipe = R"({"layers": [{"wave": "sine", "freq": 3000,
        "envelope": {"decay": 0.01}, "bursts": {"count": 5, "over": 0.5, "pitch": [0.5, 2],
        "gain": [0.2, 1]}}], "seed": )";
    const auto a = sfx::render(json::parse(recipe + "3}")).samples;
    const auto b = sfx::render(json::parse(recipe + "3}")).samples;
    const auto c = sfx::render(json::parse(recipe + "4}")).samples;
    // Equal to the last bit: the scatter comes from the seed alone, so a rebuilt clip does not
    // change.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Five short pings spread over half a second: silence between at least some of them.
    int quiet = 0;
    // Steps through whole 20 ms windows, 882 samples each, and counts those that stay below 0.001.
    // A ping decays in 10 ms, so five of them cannot fill the clip.
    for (int w = 0; w + at(0.02) < int(a.size()); w += at(0.02))
        quiet += peakOf(a, w, w + at(0.02)) < 1e-3f;
    EXPECT_GT(quiet, 3);
}

TEST(Sfxgen, LevelsNeverClip) {
    // A gain of 4 takes the square far past full scale; the limiter brings the peak down to 0.97
    // and reports both that it acted and the peak it found.
    auto loud = sfx::render(
        json::parse(R"({"gain": 4, "layers": [{"wave": "square", "freq": 200, "length": 0.1}]})"));
    EXPECT_TRUE(loud.limited);
    EXPECT_GT(loud.peakBeforeLimit, 3.f);
    EXPECT_NEAR(peakOf(loud.samples), 0.97f, 1e-3);

    // Normalising sets the peak itself, so a layer gain of 3 still ends at 0.5 and the limiter is
    // not reported as used.
    auto normalised = sfx::render(json::parse(
        R"({"normalize": 0.5, "layers": [{"wave": "noise", "length": 0.1, "gain": 3}]})"));
    EXPECT_FALSE(normalised.limited);
    EXPECT_NEAR(peakOf(normalised.samples), 0.5f, 1e-4);

    // With neither a normalise value nor an overload the level is left as the recipe set it: quiet
    // sounds are not raised.
    auto quiet =
        sfx::render(json::parse(R"({"layers": [{"wave": "sine", "length": 0.1, "gain": 0.25}]})"));
    EXPECT_FALSE(quiet.limited);
    EXPECT_NEAR(peakOf(quiet.samples), 0.25f, 0.01);
}

TEST(Sfxgen, SoundsEndInSilenceAndCentreOnZero) {
    for (const char* wave : {"sine", "square", "saw", "triangle", "noise"}) {
        SCOPED_TRACE(wave);
        // The JSON library makes an object of a braced list only if each element is a pair that
        // starts with a string. The extra pair of braces therefore makes a list that holds the one
        // layer.
        json recipe = {
            {"layers", {{{"wave", wave}, {"freq", 300}, {"duty", 0.2}, {"length", 0.2}}}}};
        auto s = sfx::render(recipe).samples;
        // A clip that stopped on any other value would end with a step, heard as a click.
        EXPECT_EQ(s.back(), 0.f);
        // Keeps a silent render from passing the other two checks.
        EXPECT_GT(peakOf(s), 0.3f);
        // A square between 1 and -1 that is high for a fifth of the time averages 0.2 - 0.8 =
        // -0.6, so the offset has to be taken out. The 0.0 makes the sum a double; a plain 0 would
        // cut it to a whole number at each step.
        const double mean = std::accumulate(s.begin(), s.end(), 0.0) / double(s.size());
        EXPECT_NEAR(mean, 0.0, 0.02);
    }
}

TEST(Sfxgen, FiltersTakeTheEdgeOff) {
    // A 200 Hz square through a low pass loses most of its sharp edges: smaller sample steps.
    auto steepest = [](const char* recipe) {
        // Returns the largest jump between neighbouring samples, which for a square wave is its
        // edge.
        auto s = sfx::render(json::parse(recipe)).samples;
        float d = 0;
        for (std::size_t i = 1; i < s.size(); ++i) d = std::max(d, std::abs(s[i] - s[i - 1]));
        return d;
    };
    const float raw = steepest(R"({"layers": [{"wave": "square", "freq": 200, "length": 0.1}]})");
    const float low = steepest(R"({"layers": [{"wave": "square", "freq": 200, "length": 0.1,
        "filters": [{"type": "lowpass", "cutoff": 500}]}]})");
    EXPECT_LT(low, raw / 4);
}

TEST(Sfxgen, LoopWrapsItsTailOntoTheStart) {
    // The layer runs from 0.4 to 0.6 s in a loop of 0.5 s, so its last 0.1 s has to land on the
    // first 0.1 s. Attack and release are zero so that the envelope does not fade the sound at the
    // seam.
    const auto r = sfx::render(json::parse(R"({"loop": true, "duration": 0.5, "layers": [
        {"wave": "sine", "freq": 1000, "start": 0.4, "length": 0.2,
         "envelope": {"attack": 0, "release": 0}}]})"));
    ASSERT_EQ(int(r.samples.size()), at(0.5));
    EXPECT_GT(peakOf(r.samples, 0, at(0.09)), 0.9f);        // the part past the end
    EXPECT_EQ(peakOf(r.samples, at(0.11), at(0.39)), 0.f);  // nothing in between
    // The opposite of a clip that does not loop, whose last sample must be zero.
    EXPECT_GT(std::abs(r.samples.back()), 0.f);             // no fade-out at the seam
}

TEST(Sfxgen, WrittenWavReadsBack) {
    audiotest::TempDir dir;
    const auto r = sfx::render(
        json::parse(R"({"layers": [{"wave": "triangle", "freq": 440, "length": 0.25}]})"));
    sfx::writeWav(dir.file("t.wav"), r.samples);
    auto pcm = pb::decodeAudioFile(dir.file("t.wav"));
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->channels, 1);
    EXPECT_EQ(pcm->sampleRate, 44100);
    EXPECT_EQ(pcm->frames, at(0.25));
    // All three lie within the clip's 11025 frames. The tolerance is about three steps of a 16-bit
    // sample, enough for rounding.
    for (int i : {100, 5000, 9000})
        EXPECT_NEAR(pcm->samples[std::size_t(i)] / 32767.0, r.samples[std::size_t(i)], 1e-4);
    // The writer does not create folders; a path it cannot open is an error and not a silent loss.
    EXPECT_THROW(sfx::writeWav(dir.file("no/such/dir/t.wav"), r.samples), std::runtime_error);
}

}  // namespace

// A layer that asks to sustain and names no length lasts the clip, instead of its envelope's few
// milliseconds; with a start it lasts from there.
TEST(Sfxgen, SustainedLayerLastsTheClip) {
    // The second layer is kept at a gain of 0.01, far too quiet to reach 0.3, so the check near
    // the end can be met only by the first layer still sounding.
    const auto r = sfx::render(json::parse(R"({"duration": 1.0, "layers": [
        {"wave": "sine", "freq": 200, "envelope": {"sustain": 0.5}},
        {"wave": "sine", "freq": 300, "start": 0.5, "envelope": {"sustain": 1}, "gain": 0.01}]})"));
    ASSERT_EQ(int(r.samples.size()), at(1.0));
    EXPECT_GT(peakOf(r.samples, at(0.4), at(0.45)), 0.3f);
    EXPECT_GT(peakOf(r.samples, at(0.9), at(0.95)), 0.3f);
}

// Every clip the layout uses, checked for what it must be: no clip saturates, none is mostly
// silence, and a loop sounds over its whole length (a gap would be heard at every pass).
TEST(Sfxgen, EveryLayoutClipSoundsAsItShould) {
    namespace fs = std::filesystem;
    // Counts the recipes rendered, so that an empty or wrong folder cannot pass.
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(PRANKBOX_LAYOUT_DIR) / "sounds")) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path());
        const json recipe = json::parse(in);
        const auto s = sfx::render(recipe).samples;
        ++checked;
        int saturated = 0;
        for (float v : s) saturated += std::abs(v) >= 0.999f;
        EXPECT_EQ(saturated, 0) << "samples at full scale";

        // Loudness per 20 ms window.
        const int window = at(0.02);
        std::vector<float> rms;
        // Takes whole windows only: a clip of 2205 samples gives two of 882, and the last 441 are
        // not measured.
        for (std::size_t from = 0; from + std::size_t(window) <= s.size();
             from += std::size_t(window)) {
            double sum = 0;
            for (int i = 0; i < window; ++i)
                sum += double(s[from + std::size_t(i)]) * s[from + std::size_t(i)];
            rms.push_back(float(std::sqrt(sum / window)));
        }
        // Also needed for the loop check below, which would otherwise read the smallest value of
        // an empty list.
        if (rms.empty()) continue;  // a click shorter than a window
        // 0.002 is about 54 dB below full scale.
        const auto quiet =
            std::count_if(rms.begin(), rms.end(), [](float v) { return v < 0.002f; });
        // Pauses between the clacks of a reload are fine; a clip that is three quarters silence is
        // not.
        EXPECT_LE(double(quiet), 0.75 * double(rms.size())) << "mostly silence";
        if (recipe.value("loop", false)) {
            // One weak window is enough to fail a loop, while other clips may be quiet for up to
            // three quarters of their length.
            const float softest = *std::min_element(rms.begin(), rms.end());
            EXPECT_GT(softest, 0.01f) << "a loop with a near-silent stretch";
        }
    }
    EXPECT_GT(checked, 10);
}

namespace {

// Every layout recipe rendered once, by name.
struct LayoutClip {
    json recipe;
    std::vector<float> samples;
};
const std::map<std::string, LayoutClip>& layoutClips() {
    static const auto clips = [] {
        std::map<std::string, LayoutClip> m;
        namespace fs = std::filesystem;
        for (const auto& e : fs::directory_iterator(fs::path(PRANKBOX_LAYOUT_DIR) / "sounds")) {
            if (e.path().extension() != ".json") continue;
            std::ifstream in(e.path());
            LayoutClip c{json::parse(in), {}};
            c.samples = sfx::render(c.recipe).samples;
            m.emplace(e.path().stem().string(), std::move(c));
        }
        return m;
    }();
    return clips;
}

// What a phone's small speaker leaves of a sound: a second-order high-pass at 300 Hz.
std::vector<float> throughPhoneSpeaker(const std::vector<float>& in) {
    const double w = 2 * M_PI * 300.0 / kRate, alpha = std::sin(w) / (2 * M_SQRT1_2);
    const double a0 = 1 + alpha, a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
    const double b0 = (1 + std::cos(w)) / 2 / a0, b1 = -(1 + std::cos(w)) / a0, b2 = b0;
    std::vector<float> out(in.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const double y = b0 * in[i] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = in[i], y2 = y1, y1 = y;
        out[i] = float(y);
    }
    return out;
}

}  // namespace

// Sounds are heard side by side: every action (shots, cracks, blasts, prank sounds) sits in one
// 6 dB window by its loudest 400 ms, clicks and the loops under play below it; the voices of one
// prank sound match, and a gun's reload is never louder than its shot.
TEST(Sfxgen, LayoutClipsKeepTheirRolesLoudness) {
    const struct {
        sfx::Role role;
        double lo, hi;
    } windows[] = {
        {sfx::Role::Action, -15, -9}, {sfx::Role::Click, -30, -18}, {sfx::Role::Bed, -26, -16}};
    std::map<std::string, std::pair<double, double>> voiceRange;  // per sound: min, max
    for (const auto& [name, clip] : layoutClips()) {
        SCOPED_TRACE(name);
        const double db = sfx::loudestDb(clip.samples);
        for (const auto& w : windows)
            if (w.role == sfx::roleOf(clip.recipe)) {
                EXPECT_GE(db, w.lo);
                EXPECT_LE(db, w.hi);
            }
        if (name.starts_with("voice_")) {
            auto [it, fresh] = voiceRange.try_emplace(name.substr(0, name.rfind('_')), db, db);
            it->second = {std::min(it->second.first, db), std::max(it->second.second, db)};
        }
    }
    for (const auto& [sound, range] : voiceRange)
        EXPECT_LE(range.second - range.first, 2.0) << sound << ": its voices differ";
    for (const char* gun : {"energy", "heavyar", "mg", "mma"}) {
        const auto& clips = layoutClips();
        EXPECT_LE(sfx::loudestDb(clips.at(fmt::format("gun_{}_reload", gun)).samples),
                  sfx::loudestDb(clips.at(fmt::format("gun_{}_shot", gun)).samples))
            << gun;
    }
}

// A low buzz vanishes on a phone's speaker: the clipper and the saber's hum carry harmonics
// enough to lose at most 6 dB through it.
TEST(Sfxgen, LowLoopsCarryThroughAPhoneSpeaker) {
    for (const char* name : {"hair_clipper", "saber_hum"}) {
        SCOPED_TRACE(name);
        const auto& s = layoutClips().at(name).samples;
        EXPECT_LE(sfx::loudestDb(s) - sfx::loudestDb(throughPhoneSpeaker(s)), 6.0);
    }
}

// The sound prank loops a voice by playing its clip again: a clip with silence at either end
// would leave a gap at every pass.
TEST(Sfxgen, VoiceClipsEndWhereTheirSoundEnds) {
    for (const auto& [name, clip] : layoutClips()) {
        if (!name.starts_with("voice_")) continue;
        SCOPED_TRACE(name);
        const auto& s = clip.samples;
        const double floor = std::pow(10.0, (sfx::loudestDb(s) - 30) / 20);  // RMS, 30 dB down
        const std::size_t window = std::size_t(at(0.01));
        auto quiet = [&](std::size_t from) {
            double sum = 0;
            for (std::size_t i = from; i < from + window; ++i) sum += double(s[i]) * s[i];
            return std::sqrt(sum / double(window)) < floor;
        };
        std::size_t lead = 0, tail = 0;
        while ((lead + 1) * window <= s.size() && quiet(lead * window)) ++lead;
        while ((tail + 1) * window <= s.size() && quiet(s.size() - (tail + 1) * window)) ++tail;
        EXPECT_LE(double(lead * window) / kRate, 0.05) << "silent start";
        EXPECT_LE(double(tail * window) / kRate, 0.1) << "silent or fading tail";
    }
}
