// Renders sound recipes: layers of oscillators with envelopes, sweeps, modulation, filters,
// saturation and echoes, repeated or scattered in time, mixed and written as a 16-bit WAV.
#include "tools/sfxgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <sstream>

namespace sfx {
namespace {

using json = nlohmann::json;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// The rate as a double, so that divisions of frames and frequencies by it keep their fraction.
constexpr double kRate = kSampleRate;

// ---- reading the recipe ----------------------------------------------------------------------

std::string show(double v) {
    // Stream formatting keeps messages short: 0.01 prints as "0.01", where std::to_string would
    // give "0.010000".
    std::ostringstream s;
    s << v;
    return s.str();
}

// Never returns, so readers can call it as the last branch of a choice and go on as if the value
// were valid.
[[noreturn]] void bad(const std::string& where, const std::string& what) {
    throw RecipeError(where + ": " + what);
}

// Builds the path shown in errors: "layers[0]" and "freq" give "layers[0].freq". The recipe itself
// has an empty path, which must not leave a leading dot.
std::string join(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
}

// Turns a misspelt key into an error instead of a silently used default. It also checks that j is
// an object, so it runs before the members are looked up. A new recipe key must be added to the
// caller's list; "comment" is accepted in every object checked here.
void allowKeys(const json& j, const std::string& where, std::initializer_list<const char*> keys) {
    if (!j.is_object()) bad(where.empty() ? "recipe" : where, "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "comment") continue;
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) bad(where.empty() ? "recipe" : where, "unknown key \"" + it.key() + "\"");
    }
}

double numberIn(const json& j, const std::string& where, double lo, double hi) {
    if (!j.is_number()) bad(where, "expected a number");
    const double v = j.get<double>();
    // Written as a negated "inside" test so that NaN, for which both comparisons are false, is
    // refused as well.
    if (!(v >= lo && v <= hi)) bad(where, "must be between " + show(lo) + " and " + show(hi));
    return v;
}

double num(const json& obj, const char* key, const std::string& where, double def, double lo,
           double hi) {
    auto it = obj.find(key);
    // The default is returned as it is, without the range check, so each caller has to pass one
    // that is usable by itself.
    if (it == obj.end()) return def;
    return numberIn(*it, join(where, key), lo, hi);
}

std::string text(const json& obj, const char* key, const std::string& where, std::string def) {
    auto it = obj.find(key);
    if (it == obj.end()) return def;
    // A key that is present with the wrong type is an error; the default stands in only for a
    // missing key.
    if (!it->is_string()) bad(join(where, key), "expected a string");
    return it->get<std::string>();
}

bool flag(const json& obj, const char* key, const std::string& where, bool def) {
    auto it = obj.find(key);
    if (it == obj.end()) return def;
    if (!it->is_boolean()) bad(join(where, key), "expected true or false");
    return it->get<bool>();
}

// A value that is either fixed (a number) or goes from one end to the other ([from, to]).
struct Range {
    double from = 0, to = 0;
    bool swept() const { return from != to; }
    double linear(double x) const { return from + (to - from) * x; }
    // Moves by equal ratios, so a sweep from 100 to 400 is at 200 halfway, where linear() gives
    // 250. Both ends must be above zero; the frequency and cutoff limits in the readers see to
    // that.
    double exponential(double x) const { return from * std::pow(to / from, x); }
};

Range range(const json& obj, const char* key, const std::string& where, double def, double lo,
            double hi) {
    auto it = obj.find(key);
    if (it == obj.end()) return {def, def};
    const std::string w = join(where, key);
    if (it->is_number()) {
        const double v = numberIn(*it, w, lo, hi);
        // A plain number fills both ends, so swept() is false and either formula gives the same
        // value throughout.
        return {v, v};
    }
    if (!it->is_array() || it->size() != 2) bad(w, "expected a number or [from, to]");
    // The ends are checked one by one and their order is free, so [800, 200] is a falling sweep.
    return {numberIn((*it)[0], w + "[0]", lo, hi), numberIn((*it)[1], w + "[1]", lo, hi)};
}

enum class Wave { Sine, Square, Saw, Triangle, Noise };

struct Envelope {
    double attack = 0.001, hold = 0, decay = 0, sustain = 1, release = 0.002, curve = 4;

    // Sustain is a level and adds no time. The sum is the default length of a layer: with no
    // envelope given, 0.001 + 0.002 = 0.003 seconds.
    double natural() const { return attack + hold + decay + release; }

    // Exponential-looking fall from 1 to 0 over x in [0, 1]; curve 0 is a straight line.
    double fall(double x) const {
        x = std::clamp(x, 0.0, 1.0);
        // A curve of zero would make the formula below 0 / 0, so very small curves use the
        // straight line.
        if (curve < 1e-3) return 1 - x;
        // Subtracting exp(-curve) and dividing by the remaining span makes the fall start at
        // exactly 1 and end at exactly 0. With curve 4, half the time leaves about 0.12.
        return (std::exp(-curve * x) - std::exp(-curve)) / (1 - std::exp(-curve));
    }
    // Each stage subtracts its own length, so t counts from the start of the next one. With attack
    // 0.1 and hold 0.2, t = 0.25 becomes 0.15 and lies in the hold. A stage of length zero fails
    // its test and is never divided by.
    double beforeRelease(double t) const {
        if (t < attack) return t / attack;
        t -= attack;
        if (t < hold) return 1;
        t -= hold;
        if (t < decay) return sustain + (1 - sustain) * fall(t / decay);
        return sustain;
    }
    double at(double t, double length) const {
        // The release is counted back from the end of the layer: with length 1 and release 0.2 it
        // starts at 0.8, whatever stage has been reached.
        const double releaseAt = std::max(0.0, length - release);
        if (t < releaseAt) return beforeRelease(t);
        // Falls from the level actually reached at that moment, so a release that cuts into the
        // decay starts without a jump.
        const double level = beforeRelease(releaseAt);
        return release > 0 ? level * fall((t - releaseAt) / release) : level;
    }
};

enum class FilterType { Lowpass, Highpass, Bandpass };

struct FilterSpec {
    FilterType type = FilterType::Lowpass;
    Range cutoff;
    // Used only by the band-pass; the low-pass and high-pass coefficients depend on the cutoff
    // alone.
    double q = 1;
};

struct DelaySpec {
    bool on = false;
    double time = 0.1, feedback = 0.3, mix = 0.5;
    // Until the echoes have died to -60 dB, at most a few seconds.
    double tail() const {
        if (!on) return 0;
        // Without feedback there is a single echo, so one delay time is enough. This also keeps
        // zero out of the logarithm.
        if (feedback <= 0) return time;
        // Counts the passes until feedback has multiplied the echo down to 0.001. A feedback of
        // 0.3 needs 5.7, rounded up to 6, so a time of 0.1 gives a tail of 0.7 seconds.
        const double passes = std::ceil(std::log(0.001) / std::log(feedback));
        return std::min(5.0, time * (1 + passes));
    }
};

// Serves both a layer and the whole recipe. In a layer the filters and drive act on every instance
// by itself, while the delay acts on the finished layer.
struct Effects {
    std::vector<FilterSpec> filters;
    double drive = 0;  // 0: no saturation
    DelaySpec delay;
};

// A depth of zero means off, which is also what a missing key leaves.
struct Mod {
    double rate = 0, depth = 0;
};

struct Layer {
    Wave wave = Wave::Sine;
    double start = 0, length = 0;
    bool sustainsToEnd = false;  // a sustained envelope with no length: lasts until the clip ends
    bool repeatIntervalGiven = false;
    Range freq{440, 440};
    bool exponentialSweep = true;
    Range duty{0.5, 0.5};
    double gain = 1, phase = 0;
    Envelope env;
    Mod vibrato, tremolo;
    Effects fx;
    int repeatCount = 1;
    double repeatInterval = 0, repeatGain = 1, repeatPitch = 1;
    // Zero means that each repeat is one plain instance; otherwise each repeat becomes this many
    // instances scattered over burstOver seconds.
    int burstCount = 0;
    double burstOver = 0;
    Range burstGain{1, 1}, burstPitch{1, 1};
};

struct Recipe {
    std::vector<Layer> layers;
    // Left empty when not given, so that render can keep the natural length of the mix instead of
    // cutting or padding it.
    std::optional<double> duration;
    double gain = 1;
    std::optional<double> normalize;
    std::optional<double> loudness;  // dBFS of the loudest 400 ms
    bool trim = false;
    std::uint64_t seed = 1;
    double fade = 0.003;
    bool loop = false;
    Effects fx;
};

// Does not check the keys of obj itself, because the callers, readLayer and readRecipe, have
// already done so with their own longer lists.
Effects readEffects(const json& obj, const std::string& where) {
    Effects fx;
    if (auto it = obj.find("filters"); it != obj.end()) {
        const std::string w = join(where, "filters");
        if (!it->is_array()) bad(w, "expected a list of filters");
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& f = (*it)[i];
            const std::string fw = w + "[" + std::to_string(i) + "]";
            allowKeys(f, fw, {"type", "cutoff", "q"});
            FilterSpec filter;
            // The empty default matches none of the names, so a missing type ends in the same
            // error as a wrong one.
            const auto type = text(f, "type", fw, "");
            if (type == "lowpass")
                filter.type = FilterType::Lowpass;
            else if (type == "highpass")
                filter.type = FilterType::Highpass;
            else if (type == "bandpass")
                filter.type = FilterType::Bandpass;
            else
                bad(join(fw, "type"), "expected \"lowpass\", \"highpass\" or \"bandpass\"");
            // Makes the cutoff mandatory; the default passed to range() below is then never used.
            if (!f.contains("cutoff")) bad(fw, "needs a cutoff");
            filter.cutoff = range(f, "cutoff", fw, 1000, 10, 20000);
            filter.q = num(f, "q", fw, 1, 0.1, 100);
            fx.filters.push_back(filter);
        }
    }
    fx.drive = num(obj, "drive", where, 0, 0, 100);
    if (auto it = obj.find("delay"); it != obj.end()) {
        const std::string w = join(where, "delay");
        allowKeys(*it, w, {"time", "feedback", "mix"});
        // The key alone switches the delay on, so an empty object gives an echo with the default
        // time, feedback and mix.
        fx.delay.on = true;
        fx.delay.time = num(*it, "time", w, 0.1, 0.001, 5);
        fx.delay.feedback = num(*it, "feedback", w, 0.3, 0, 0.95);
        fx.delay.mix = num(*it, "mix", w, 0.5, 0, 1);
    }
    return fx;
}

Mod readMod(const json& obj, const char* key, const std::string& where, double maxDepth) {
    Mod m;
    auto it = obj.find(key);
    if (it == obj.end()) return m;
    const std::string w = join(where, key);
    allowKeys(*it, w, {"rate", "depth"});
    // These defaults apply when the object is present: an empty one gives a depth of 0.1 at 5 Hz.
    // The depth limit of 1 that readLayer passes keeps the factors made from it from going below
    // zero.
    m.rate = num(*it, "rate", w, 5, 0, 5000);
    m.depth = num(*it, "depth", w, 0.1, 0, maxDepth);
    return m;
}

Layer readLayer(const json& j, const std::string& where) {
    allowKeys(j, where,
              {"wave", "start", "length", "freq", "sweep", "duty", "gain", "phase", "envelope",
               "vibrato", "tremolo", "filters", "drive", "delay", "repeat", "bursts"});
    Layer l;
    const auto wave = text(j, "wave", where, "");
    if (wave == "sine")
        l.wave = Wave::Sine;
    else if (wave == "square")
        l.wave = Wave::Square;
    else if (wave == "saw")
        l.wave = Wave::Saw;
    else if (wave == "triangle")
        l.wave = Wave::Triangle;
    else if (wave == "noise")
        l.wave = Wave::Noise;
    else
        bad(join(where, "wave"), "expected sine, square, saw, triangle or noise");

    l.start = num(j, "start", where, 0, 0, 60);
    // Noise without a frequency is fresh every sample; with one, each value is held that long.
    l.freq = range(j, "freq", where, l.wave == Wave::Noise ? kRate : 440, 1,
                   l.wave == Wave::Noise ? kRate : 20000);
    const auto sweep = text(j, "sweep", where, "exp");
    if (sweep != "exp" && sweep != "linear") bad(join(where, "sweep"), "expected exp or linear");
    // Any value other than the two names was refused above, so false can only mean linear.
    l.exponentialSweep = sweep == "exp";
    l.duty = range(j, "duty", where, 0.5, 0.01, 0.99);
    l.gain = num(j, "gain", where, 1, 0, 10);
    l.phase = num(j, "phase", where, 0, 0, 1);

    if (auto it = j.find("envelope"); it != j.end()) {
        const std::string w = join(where, "envelope");
        allowKeys(*it, w, {"attack", "hold", "decay", "sustain", "release", "curve"});
        l.env.attack = num(*it, "attack", w, 0.001, 0, 60);
        l.env.hold = num(*it, "hold", w, 0, 0, 60);
        l.env.decay = num(*it, "decay", w, 0, 0, 60);
        // A decay falls to silence unless a sustain level says otherwise.
        l.env.sustain = num(*it, "sustain", w, l.env.decay > 0 ? 0 : 1, 0, 1);
        l.env.release = num(*it, "release", w, 0.002, 0, 60);
        l.env.curve = num(*it, "curve", w, 4, 0, 50);
    }
    // A layer that asks to sustain and gives no length holds until the clip ends; its length is
    // settled by the recipe's duration (readRecipe), not by the envelope's short natural length.
    const bool sustainAsked =
        j.contains("envelope") && j["envelope"].contains("sustain") && l.env.sustain > 0;
    // Only a sustain level written in the recipe counts, not the default of 1 that applies without
    // a decay.
    l.sustainsToEnd = sustainAsked && !j.contains("length");
    // For a layer that sustains to the end this is a provisional value, which readRecipe replaces
    // once the duration is known.
    l.length = num(j, "length", where, l.env.natural(), 0, 60);
    if (!(l.length > 0)) bad(where, "needs a length (or an envelope that gives one)");

    l.vibrato = readMod(j, "vibrato", where, 1);
    l.tremolo = readMod(j, "tremolo", where, 1);
    l.fx = readEffects(j, where);

    if (auto it = j.find("repeat"); it != j.end()) {
        const std::string w = join(where, "repeat");
        allowKeys(*it, w, {"count", "interval", "gain", "pitch"});
        // The conversion drops the fraction: a count of 2.9 gives 2 repeats.
        l.repeatCount = int(num(*it, "count", w, 2, 1, 1000));
        l.repeatIntervalGiven = it->contains("interval");
        // By default each repeat starts where the one before ends. Whether the interval was
        // written is remembered, because this default must follow the length if readRecipe changes
        // it.
        l.repeatInterval = num(*it, "interval", w, l.length, 0, 60);
        l.repeatGain = num(*it, "gain", w, 1, 0, 10);
        l.repeatPitch = num(*it, "pitch", w, 1, 0.01, 100);
    }
    if (auto it = j.find("bursts"); it != j.end()) {
        const std::string w = join(where, "bursts");
        allowKeys(*it, w, {"count", "over", "gain", "pitch"});
        l.burstCount = int(num(*it, "count", w, 4, 1, 1000));
        l.burstOver = num(*it, "over", w, 0.2, 0, 60);
        l.burstGain = range(*it, "gain", w, 1, 0, 10);
        l.burstPitch = range(*it, "pitch", w, 1, 0.01, 100);
    }
    return l;
}

// Checks and converts the whole recipe before a sample is rendered. Layers are read first, then
// the recipe's own settings; layers that sustain to the end are settled in a last pass because
// they need the duration.
Recipe readRecipe(const json& j) {
    allowKeys(j, "",
              {"layers", "duration", "gain", "normalize", "loudness", "role", "trim", "seed",
               "fade", "loop", "filters", "drive", "delay"});
    // Called only for its check, which throws on an unknown role; the result does not affect
    // rendering.
    roleOf(j);
    Recipe r;
    auto it = j.find("layers");
    if (it == j.end() || !it->is_array() || it->empty())
        bad("layers", "expected a list of at least one layer");
    for (std::size_t i = 0; i < it->size(); ++i)
        r.layers.push_back(readLayer((*it)[i], "layers[" + std::to_string(i) + "]"));
    if (j.contains("duration")) r.duration = num(j, "duration", "", 0, 0.001, 600);
    r.gain = num(j, "gain", "", 1, 0, 100);
    if (j.contains("normalize")) r.normalize = num(j, "normalize", "", 1, 0.01, 1);
    if (j.contains("loudness")) r.loudness = num(j, "loudness", "", -12, -60, -3);
    if (r.normalize && r.loudness) bad("loudness", "give normalize or loudness, not both");
    r.trim = flag(j, "trim", "", false);
    if (auto s = j.find("seed"); s != j.end()) {
        // Refuses negative numbers and also fractions, so 1.0 is not accepted as a seed.
        if (!s->is_number_unsigned()) bad("seed", "expected a whole number, 0 or more");
        r.seed = s->get<std::uint64_t>();
    }
    r.loop = flag(j, "loop", "", false);
    // A loop has no fade by default, since fading its end would be heard as a dip at every pass.
    r.fade = num(j, "fade", "", r.loop ? 0 : 0.003, 0, 60);
    if (r.loop && !r.duration) bad("loop", "a loop needs a duration");
    if (r.loop && r.trim) bad("trim", "a loop keeps its whole duration");
    for (std::size_t i = 0; i < r.layers.size(); ++i) {
        Layer& l = r.layers[i];
        if (!l.sustainsToEnd) continue;
        const std::string where = "layers[" + std::to_string(i) + "]";
        if (!r.duration)
            bad(where, "sustains with no length: give it a length or the recipe a duration");
        // A start equal to the duration is refused too, so the length set below is above zero: a
        // duration of 3 and a start of 0.5 give 2.5.
        if (!(*r.duration > l.start)) bad(join(where, "start"), "starts after the recipe ends");
        l.length = *r.duration - l.start;
        if (!l.repeatIntervalGiven) l.repeatInterval = l.length;
    }
    r.fx = readEffects(j, "");
    return r;
}

// ---- signal pieces ---------------------------------------------------------------------------

// splitmix64: small, and the same numbers on every platform.
struct Rng {
    std::uint64_t s;
    std::uint64_t next() {
        std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits and divides by 2 to the 53rd. That many bits fit a double exactly, so
    // the result cannot round up to 1.
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    // Draws a number even when both ends are equal, so turning a range into a fixed value leaves
    // later draws as they were.
    double between(const Range& r) { return r.from + (r.to - r.from) * unit(); }
};

// Softens the jumps of square and saw waves, which otherwise alias into a harsh fizz.
double polyBlep(double t, double dt) {
    // t is the position in the cycle and dt the step per sample; the result differs from zero only
    // within one step of the jump. At phase 0 a raw saw is -1 and this returns -1, so subtracting
    // it gives 0, the middle of the jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// One filter running along one signal. It remembers earlier samples, so samples must come in order
// and each signal needs its own object. Low-pass and high-pass share a one-pole smoother; the
// band-pass is a two-pole filter.
class Filter {
  public:
    explicit Filter(const FilterSpec& s) : spec_(s) { setCutoff(s.cutoff.from); }

    double process(double x, double progress) {
        // Coefficients are worked out again for every sample only while the cutoff moves; a fixed
        // cutoff keeps those from the constructor.
        if (spec_.cutoff.swept()) setCutoff(spec_.cutoff.exponential(progress));
        switch (spec_.type) {
            case FilterType::Lowpass:
                y1_ += a_ * (x - y1_);
                return y1_;
            case FilterType::Highpass:
                y1_ += a_ * (x - y1_);
                // What the smoother has not followed is the high part, so the high-pass is the
                // input minus the low-pass.
                return x - y1_;
            case FilterType::Bandpass: {
                // This band-pass has no term for the previous input; x1_ is kept only to become
                // x2_ one sample later.
                const double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
                // The older value must be overwritten first, or both would end up holding the
                // newest sample.
                x2_ = x1_;
                x1_ = x;
                y2_ = y1_;
                y1_ = y;
                return y;
            }
        }
        return x;
    }

  private:
    void setCutoff(double fc) {
        // Keeps the cutoff below half the sample rate, whatever the recipe or a sweep asks for.
        fc = std::clamp(fc, 10.0, 0.45 * kRate);
        if (spec_.type != FilterType::Bandpass) {
            a_ = 1 - std::exp(-kTwoPi * fc / kRate);
            return;
        }
        const double w0 = kTwoPi * fc / kRate;
        // A higher q gives a smaller alpha and so a narrower band. Dividing all terms by a0 leaves
        // the centre of the band at its original level.
        const double alpha = std::sin(w0) / (2 * spec_.q);
        const double a0 = 1 + alpha;
        b0_ = alpha / a0;
        b2_ = -alpha / a0;
        a1_ = -2 * std::cos(w0) / a0;
        a2_ = (1 - alpha) / a0;
    }

    FilterSpec spec_;
    double a_ = 0;
    double b0_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

std::size_t frames(double seconds) {
    // Rounds to the nearest frame and treats negative times as zero.
    return std::size_t(std::llround(std::max(0.0, seconds) * kRate));
}

void addAt(std::vector<double>& into, std::size_t at, const std::vector<double>& what) {
    // Grows the target with silence when needed and never shortens it: adding 3 samples at
    // position 5 to a signal of 4 gives 8, with sample 4 silent.
    if (into.size() < at + what.size()) into.resize(at + what.size(), 0.0);
    for (std::size_t i = 0; i < what.size(); ++i) into[at + i] += what[i];
}

// Filters and saturation along a signal; `progress` runs 0 to 1 over it, for cutoff sweeps.
// For a loop the filters first run over the signal once, so that they start in the state they
// end in and the seam does not click.
void applyFiltersAndDrive(std::vector<double>& s, const Effects& fx, bool warm) {
    std::vector<Filter> filters;
    for (auto& f : fx.filters) filters.emplace_back(f);
    // Dividing by the last index makes progress reach exactly 1 on the last sample; the minimum of
    // 1 covers a signal of one sample.
    const double n = double(std::max<std::size_t>(1, s.size() - 1));
    // The output of this pass is dropped and s stays as it was; only the filters' memory is kept.
    // Saturation has no memory and needs no such pass.
    if (warm && !filters.empty())
        for (std::size_t i = 0; i < s.size(); ++i) {
            double x = s[i];
            for (auto& f : filters) x = f.process(x, double(i) / n);
        }
    // Dividing by this keeps an input of 1 at 1 while quieter parts come up: with drive 2, 0.5
    // becomes about 0.79.
    const double norm = fx.drive > 0 ? std::tanh(fx.drive) : 1;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double x = s[i];
        for (auto& f : filters) x = f.process(x, double(i) / n);
        if (fx.drive > 0) x = std::tanh(fx.drive * x) / norm;
        s[i] = x;
    }
}

void applyDelay(std::vector<double>& s, const DelaySpec& d) {
    if (!d.on) return;
    // At least one sample, because with a gap of zero each echo sample would be computed from
    // itself.
    const std::size_t gap = std::max<std::size_t>(1, frames(d.time));
    const std::size_t dry = s.size();
    s.resize(dry + frames(d.tail()), 0.0);
    std::vector<double> echo(s.size(), 0.0);
    for (std::size_t i = gap; i < s.size(); ++i) {
        const double in = i - gap < dry ? s[i - gap] : 0.0;
        // Each echo feeds the next one a gap later: with feedback 0.3 a single click returns at 1,
        // 0.3, 0.09 and so on, before the mix is applied.
        echo[i] = in + d.feedback * echo[i - gap];
    }
    // Added in a separate pass, so that the loop above reads the dry signal and not one that
    // already contains echoes.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] += d.mix * echo[i];
}

// One sounding of a layer, as laid out by renderLayer: start in seconds, factors for pitch and
// gain, and a seed of its own so that noise differs between repeats.
struct Instance {
    double start, pitch, gain;
    std::uint64_t noiseSeed;
};

std::vector<double> renderInstance(const Layer& l, const Instance& in, bool loop) {
    std::vector<double> out(frames(l.length));
    Rng noise{in.noiseSeed};
    double phase = l.phase;
    double held = noise.unit() * 2 - 1;
    const double n = double(std::max<std::size_t>(1, out.size() - 1));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double x = double(i) / n;
        double f = (l.exponentialSweep ? l.freq.exponential(x) : l.freq.linear(x)) * in.pitch;
        if (l.vibrato.depth > 0) f *= 1 + l.vibrato.depth * std::sin(kTwoPi * l.vibrato.rate * t);
        // Capped at half a cycle so that the two correction zones of polyBlep, after and before a
        // jump, cannot overlap.
        const double dt = std::min(0.5, f / kRate);
        double v = 0;
        switch (l.wave) {
            case Wave::Sine:
                v = std::sin(kTwoPi * phase);
                break;
            case Wave::Triangle:
                // The shift by a quarter makes the wave start at zero and rise, as the sine does:
                // phase 0 gives 0, 0.25 gives 1 and 0.75 gives -1.
                v = 1 - 4 * std::abs(std::fmod(phase + 0.25, 1.0) - 0.5);
                break;
            case Wave::Saw:
                v = 2 * phase - 1 - polyBlep(phase, dt);
                break;
            case Wave::Square: {
                // Read for each sample so that the width can sweep. At 0.25 the plain wave
                // averages -0.5; with that removed its levels are 1.5 and -0.5.
                const double duty = l.duty.linear(x);
                // Less than half high leaves an offset; take it out so the wave centres on zero.
                v = (phase < duty ? 1 : -1) + polyBlep(phase, dt) -
                    polyBlep(std::fmod(phase + 1 - duty, 1.0), dt) - (2 * duty - 1);
                break;
            }
            case Wave::Noise:
                v = held;
                break;
        }
        phase += f / kRate;
        if (phase >= 1) {
            // Removes all whole cycles at once, as a high pitch factor can advance the phase by
            // more than one per sample. Noise takes a new value at each wrap, so at the full
            // sample rate every sample is fresh.
            phase -= std::floor(phase);
            if (l.wave == Wave::Noise) held = noise.unit() * 2 - 1;
        }
        double amp = l.env.at(t, l.length);
        // Tremolo only lowers the level: a depth of 0.4 moves the factor between 0.6 and 1.
        if (l.tremolo.depth > 0)
            amp *= 1 - l.tremolo.depth * (0.5 + 0.5 * std::sin(kTwoPi * l.tremolo.rate * t));
        out[i] = v * amp;
    }
    applyFiltersAndDrive(out, l.fx, loop);
    // Applied after the saturation, so the gains change the loudness of an instance but not how
    // strongly it is driven.
    for (auto& v : out) v *= l.gain * in.gain;
    return out;
}

std::vector<double> renderLayer(const Layer& l, std::size_t index, std::uint64_t seed, bool loop) {
    // Each layer draws from its own stream, so editing one layer leaves the others' noise alone.
    Rng rng{seed * 0x100000001B3ull + index * 0x9E3779B1ull + 1};
    std::vector<Instance> instances;
    double gain = 1, pitch = 1;
    for (int r = 0; r < l.repeatCount; ++r) {
        const double at = l.start + r * l.repeatInterval;
        if (l.burstCount == 0) {
            instances.push_back({at, pitch, gain, rng.next()});
        } else {
            for (int b = 0; b < l.burstCount; ++b) {
                // Time, pitch, gain and noise seed are drawn in this order for every burst.
                // Changing the order or adding a draw would alter the sound of existing recipes.
                const double when = at + rng.unit() * l.burstOver;
                const double p = pitch * rng.between(l.burstPitch);
                const double g = gain * rng.between(l.burstGain);
                instances.push_back({when, p, g, rng.next()});
            }
        }
        // The factors build up from repeat to repeat: a gain of 0.5 over three repeats gives 1,
        // 0.5 and 0.25.
        gain *= l.repeatGain;
        pitch *= l.repeatPitch;
    }
    std::vector<double> layer;
    for (auto& in : instances) addAt(layer, frames(in.start), renderInstance(l, in, loop));
    // The echo belongs to the whole layer; it starts where the layer does.
    if (l.fx.delay.on) {
        // Keeps the position inside the layer, so that the iterator arithmetic below is valid even
        // if the layer came out shorter than its start.
        const std::size_t from = std::min(layer.size(), frames(l.start));
        std::vector<double> tail(layer.begin() + std::ptrdiff_t(from), layer.end());
        applyDelay(tail, l.fx.delay);
        layer.resize(from);
        addAt(layer, from, tail);
    }
    return layer;
}

// Cuts the stretches before the sound starts and after it ends (10 ms windows more than 30 dB
// under its loudest 400 ms), so that a clip played in a loop runs on without a gap; 2 ms of
// fade-in and the usual fade-out keep the cuts from clicking.
void trimSilence(std::vector<double>& mix) {
    const std::size_t w = frames(0.01);
    // Clips shorter than two windows, 20 ms, are left untouched.
    if (mix.size() < 2 * w) return;
    std::vector<float> asFloat(mix.begin(), mix.end());
    // The level is a power, hence the division by 10, and quiet() compares a sum and not a mean,
    // hence the factor w. A loudest level of -10 dB puts the limit at 0.0001 times w.
    const double floor = std::pow(10.0, (loudestDb(asFloat) - 30) / 10) * double(w);
    auto quiet = [&](std::size_t from) {
        double sum = 0;
        for (std::size_t i = from; i < from + w; ++i) sum += mix[i] * mix[i];
        return sum < floor;
    };
    std::size_t first = 0, last = mix.size();
    while (first + w <= last && quiet(first)) first += w;
    while (last >= first + w && quiet(last - w)) last -= w;
    // When every window is quiet the clip stays whole instead of becoming empty.
    if (first >= last) return;
    mix = std::vector<double>(mix.begin() + std::ptrdiff_t(first),
                              mix.begin() + std::ptrdiff_t(last));
    const std::size_t in = std::min(mix.size(), frames(0.002));
    for (std::size_t i = 0; i < in; ++i) mix[i] *= double(i) / double(in);
}

// Full scale with a soft knee: what passes the knee is bent towards 0.7 and never past it, so a
// punchy sound can be made as loud as a sustained one without clipping.
double softLimit(double x) {
    constexpr double knee = 0.45, ceiling = 0.7;  // headroom for the Vorbis encoding
    const double a = std::abs(x);
    if (a <= knee) return x;
    // Leaves the knee with the same slope as the straight part, so there is no corner, and
    // flattens towards the ceiling: an input of 1 comes out at about 0.694.
    const double bent = knee + (ceiling - knee) * std::tanh((a - knee) / (ceiling - knee));
    return x < 0 ? -bent : bent;
}

// The gain that brings the loudest 400 ms to `db` once limited, found by halving: limiting only
// ever lowers the level, so the level rises with the gain.
std::vector<float> toLoudness(const std::vector<double>& mix, double db) {
    auto at = [&](double gain) {
        std::vector<float> s(mix.size());
        for (std::size_t i = 0; i < mix.size(); ++i) s[i] = float(softLimit(mix[i] * gain));
        return s;
    };
    // The doubling below finds a gain that is loud enough. Its bound of a million ends the search
    // when the target cannot be reached, since limited samples never pass 0.7.
    double lo = 0, hi = 1;
    while (loudestDb(at(hi)) < db && hi < 1e6) hi *= 2;
    // Each step halves the gap and keeps lo at a gain that measured under the target, so the
    // result lands just below it and not above.
    for (int i = 0; i < 30; ++i) {
        const double mid = (lo + hi) / 2;
        (loudestDb(at(mid)) < db ? lo : hi) = mid;
    }
    return at(lo);
}

}  // namespace

// Slides a window of summed squares along the signal and keeps the largest. The sum is divided by
// the full window even when the signal is shorter, so 0.2 seconds at full level in a 0.4 second
// window measure about -3 dB.
double loudestDb(const std::vector<float>& s, double window) {
    const std::size_t n = std::max<std::size_t>(1, frames(window));
    double sum = 0, best = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        sum += double(s[i]) * s[i];
        // Takes out the sample that has just left the window, so the cost does not depend on the
        // window's length.
        if (i >= n) sum -= double(s[i - n]) * s[i - n];
        best = std::max(best, sum);
    }
    // The lower bound gives silence a level of -120 dB instead of minus infinity.
    return 10 * std::log10(std::max(best / double(n), 1e-12));
}

Role roleOf(const json& recipe) {
    // Accepts any JSON value: one that is not an object counts as having no role and gets Action,
    // while a role that is not one of the three strings throws.
    auto it = recipe.is_object() ? recipe.find("role") : recipe.end();
    if (it == recipe.end()) return Role::Action;
    if (*it == "action") return Role::Action;
    if (*it == "click") return Role::Click;
    if (*it == "bed") return Role::Bed;
    throw RecipeError("role: expected \"action\", \"click\" or \"bed\"");
}

// The order of steps matters: layers are mixed, the recipe's effects and gain applied, the length
// settled, silence trimmed, and only then the end faded and the level set. A fade before the cut
// would be cut away, and a level set earlier would no longer hold.
Rendered render(const json& recipeJson) {
    const Recipe r = readRecipe(recipeJson);
    std::vector<double> mix;
    for (std::size_t i = 0; i < r.layers.size(); ++i)
        addAt(mix, 0, renderLayer(r.layers[i], i, r.seed, r.loop));
    applyFiltersAndDrive(mix, r.fx, r.loop);
    applyDelay(mix, r.fx.delay);
    for (auto& v : mix) v *= r.gain;

    if (r.duration) {
        const std::size_t n = std::max<std::size_t>(1, frames(*r.duration));
        if (r.loop) {
            // What rings past the loop's end sounds again at its start, so the seam is smooth.
            std::vector<double> wrapped(n, 0.0);
            // With a loop of 100 samples, sample 130 of the mix is added to sample 30.
            for (std::size_t i = 0; i < mix.size(); ++i) wrapped[i % n] += mix[i];
            mix = std::move(wrapped);
        } else {
            // Cuts what is too long, echoes included, and pads what is too short with silence.
            mix.resize(n, 0.0);
        }
    }
    if (r.trim) trimSilence(mix);
    // Guarantees at least one sample, which the code below and the written file can rely on.
    if (mix.empty()) mix.assign(1, 0.0);

    // Counted back from the end and never longer than the clip; the very last sample is multiplied
    // by 0.
    const std::size_t fadeFrames = std::min(mix.size(), frames(r.fade));
    for (std::size_t i = 0; i < fadeFrames; ++i)
        mix[mix.size() - 1 - i] *= double(i) / double(fadeFrames);

    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::abs(v));
    Rendered out;
    out.peakBeforeLimit = float(peak);
    double scale = 1;
    // Silence is left out because no gain can raise it to a level; it goes on to the plain copy
    // with a scale of 1.
    if (r.loudness && peak > 0) {
        out.samples = toLoudness(mix, *r.loudness);
        return out;
    }
    if (r.normalize && peak > 0) {
        // Works both ways: a quiet mix is raised and a loud one lowered until its peak is the
        // requested value.
        scale = *r.normalize / peak;
    } else if (peak > 1) {
        scale = 0.97 / peak;  // never clip: scale the whole sound down instead
        out.limited = true;
    }
    out.samples.resize(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i)
        out.samples[i] = float(std::clamp(mix[i] * scale, -1.0, 1.0));
    return out;
}

void writeWav(const std::string& path, const std::vector<float>& samples) {
    std::ofstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot write " + path);
    // Writes the bytes one by one, lowest first, as WAV requires, so the result does not depend on
    // the machine's byte order.
    auto u32 = [&](std::uint32_t v) {
        const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff),
                           char((v >> 24) & 0xff)};
        f.write(b, 4);
    };
    auto u16 = [&](std::uint16_t v) {
        const char b[2] = {char(v & 0xff), char((v >> 8) & 0xff)};
        f.write(b, 2);
    };
    const std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
    f.write("RIFF", 4);
    // The bytes that follow this field: 4 for "WAVE", 8 + 16 for the format chunk and 8 for the
    // data header make 36, plus the samples.
    u32(36 + dataBytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kSampleRate);
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(dataBytes);
    for (float s : samples) {
        // Scaling by 32767 on both sides keeps the wave symmetrical: 1 becomes 32767 and -1
        // becomes -32767, which both fit 16 bits.
        const long v = std::lround(double(std::clamp(s, -1.f, 1.f)) * 32767.0);
        u16(std::uint16_t(std::int16_t(v)));
    }
    // Pushes out buffered bytes before the check, so that a write that fails only at the end is
    // still reported.
    f.flush();
    if (!f) throw std::runtime_error("cannot write " + path);
}

}  // namespace sfx
