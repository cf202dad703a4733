// sfxgen: renders a sound recipe (JSON) into a 16-bit, 44.1 kHz, mono WAV file.
//
//   sfxgen RECIPE.json OUT.wav [-v]      (-v prints length, peak and loudness)
//
// A recipe is an object; every time is in seconds, every gain linear (1 = as generated), every
// frequency in Hz. A value written [from, to] is swept over the layer (or the sound) instead of
// fixed. Any object may carry a "comment" string. Unknown keys are errors, so typos show.
//
// Top level:
//   "layers"     list of layers, mixed together (required)
//   "duration"   length of the file; default: until the last layer and its echoes end
//   "gain"       gain of the mix (1)
//   "normalize"  scale the finished sound so that its peak is this (0.01 to 1); otherwise a mix
//                that would clip is scaled down to just below full scale, with a warning
//   "loudness"   instead of normalize: scale the finished sound so that its loudest 400 ms is
//                this many dBFS (-60 to -3), bending peaks softly below full scale
//   "role"       "action" (default), "click" or "bed" (a loop under play): how loud it is meant
//                to be beside the others; the tests check each role's window
//   "trim"       true: cut the silence before and after the sound (for clips played in a loop)
//   "seed"       integer for the noise and the random bursts (1); same seed, same file
//   "fade"       fade-out at the very end (0.003; 0 for loops)
//   "loop"       true: the sound is a seamless loop of "duration"; whatever rings past the end
//                (releases, echoes) is wrapped onto the start. Pick frequencies that fit whole
//                periods into the duration (a 100 Hz buzz in 0.5 s)
//   "filters", "drive", "delay"   effects on the whole mix, as for a layer
//
// A layer:
//   "wave"       "sine", "square", "saw", "triangle" or "noise" (required)
//   "start"      when it begins (0)
//   "length"     how long it sounds; default: the envelope's attack + hold + decay + release
//   "freq"       pitch, or [from, to] for a sweep (440). For noise: how often a new random value
//                is drawn (default every sample; lower is grittier, darker)
//   "sweep"      "exp" (default, even in pitch) or "linear"
//   "duty"       square wave's high fraction, 0.01 to 0.99 (0.5); may be [from, to]
//   "gain"       (1)
//   "phase"      starting phase, 0 to 1 (0)
//   "envelope"   {"attack", "hold", "decay", "sustain", "release", "curve"}: rises linearly over
//                attack (0.001), holds full level (0), falls to the sustain level over decay (0),
//                stays there, and falls to silence over the last release seconds of the layer
//                (0.002). sustain is 0 when a decay is given, else 1. curve shapes the falls:
//                0 straight, larger more sharply exponential (4)
//   "vibrato"    {"rate", "depth"}: pitch wobble, depth as a fraction of the pitch (0.1 = 10 %)
//   "tremolo"    {"rate", "depth"}: loudness wobble, depth 0 to 1
//   "filters"    list, applied in order, each {"type", "cutoff", "q"}: "lowpass" and "highpass"
//                are gentle one-pole filters (stack two for a steeper slope); "bandpass" is
//                resonant, q sets how narrow (1; 5 to 20 rings like metal or glass). cutoff may
//                be [from, to] (swept evenly in pitch)
//   "drive"      saturation: 0 off, 1 warm, 5 or more crunchy (0)
//   "delay"      {"time", "feedback", "mix"}: echoes every time s, each feedback times the last
//                (0.3), added at mix (0.5)
//   "repeat"     {"count", "interval", "gain", "pitch"}: the layer count times (2), interval
//                apart (its length), each copy gain and pitch times the one before (1, 1)
//   "bursts"     {"count", "over", "gain", "pitch"}: count copies (4) at random times within
//                over seconds of the start (0.2), each with a random gain and pitch factor drawn
//                from [lo, hi] (1). With "repeat", every repeat scatters its own bursts
//
// Example, a gunshot:
//   {"layers": [
//     {"wave": "noise", "envelope": {"decay": 0.25, "curve": 6}, "filters":
//       [{"type": "lowpass", "cutoff": [9000, 1500]}], "drive": 3},
//     {"wave": "sine", "freq": [160, 45], "envelope": {"decay": 0.18}, "gain": 0.9}]}
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/sfxgen/Synth.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "-v")) {
        std::fprintf(stderr, "usage: sfxgen RECIPE.json OUT.wav [-v]\n");
        return 2;
    }
    const std::string in = argv[1], out = argv[2];
    try {
        std::ifstream f(in);
        if (!f) {
            std::fprintf(stderr, "%s: cannot open\n", in.c_str());
            return 1;
        }
        nlohmann::json recipe;
        try {
            recipe = nlohmann::json::parse(f);
        } catch (const nlohmann::json::parse_error& e) {
            std::fprintf(stderr, "%s: not valid JSON: %s\n", in.c_str(), e.what());
            return 1;
        }
        const sfx::Rendered r = sfx::render(recipe);
        if (r.limited)
            std::fprintf(stderr,
                         "%s: warning: the mix peaks at %.2f; scaled down to avoid clipping\n",
                         in.c_str(), r.peakBeforeLimit);
        const auto dir = std::filesystem::path(out).parent_path();
        if (!dir.empty()) std::filesystem::create_directories(dir);
        sfx::writeWav(out, r.samples);
        if (argc == 4) {
            float peak = 0;
            for (float s : r.samples) peak = std::max(peak, s < 0 ? -s : s);
            std::printf("%s: %.3f s, peak %.3f, loudest 400 ms %.1f dBFS\n", out.c_str(),
                        double(r.samples.size()) / sfx::kSampleRate, double(peak),
                        sfx::loudestDb(r.samples));
        }
    } catch (const sfx::RecipeError& e) {
        std::fprintf(stderr, "%s: %s\n", in.c_str(), e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", in.c_str(), e.what());
        return 1;
    }
    return 0;
}
