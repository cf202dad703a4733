// The sound synthesiser behind sfxgen: renders a JSON sound recipe to mono samples and writes them
// as a 16-bit WAV file. The recipe format is described at the top of main.cpp.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace sfx {

constexpr int kSampleRate = 44100;

// A recipe that cannot be rendered; the text names the place: "layers[1].envelope.decay: ...".
struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Rendered {
    std::vector<float> samples;  // mono, kSampleRate, within [-1, 1]
    float peakBeforeLimit = 0;   // the mix's peak before any scaling down
    bool limited = false;        // the mix went past full scale and was scaled down
};

// Throws RecipeError.
Rendered render(const nlohmann::json& recipe);

// How loud a sound is heard: the RMS level of its loudest stretch of `window` seconds, in dBFS
// (a full-scale sine is -3). A sound shorter than the window counts as padded with silence.
double loudestDb(const std::vector<float>& samples, double window = 0.4);

// A recipe's role decides how loud it is meant to be: actions (shots, cracks, blasts, prank
// sounds) sit together, clicks and the loops that run under play below them.
enum class Role { Action, Click, Bed };
Role roleOf(const nlohmann::json& recipe);  // throws RecipeError

// 16-bit PCM, mono, kSampleRate. Throws std::runtime_error when the file cannot be written.
void writeWav(const std::string& path, const std::vector<float>& samples);

}  // namespace sfx
