// The language the texts are shown in, asked for every text drawn, so that a change shows on the
// next frame everywhere at once.
#include "platform/core/Locale.h"

#include <SDL.h>

#include <cctype>

#include "platform/core/Platform.h"
#include "platform/core/Prefs.h"

namespace pb {

namespace {

struct State {
    std::string systemTag = "zh-CN";
    std::optional<Language> override;
    std::optional<Language> chosen;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

Language Locale::current() {
    // Here only the stored "lang" counts: exactly "en" gives English, anything else or nothing
    // stored gives Chinese. The choice, override and system tag below are not consulted.
    if (Platform::running() == RunningPlatform::Android)
        return Prefs::get().getString("lang", "") == "en" ? Language::English : Language::Chinese;
    const State& s = state();
    if (s.chosen) return *s.chosen;
    if (s.override) return *s.override;
    // An empty or unknown stored code gives nullopt, so the system tag decides.
    if (auto stored = fromCode(Prefs::get().getString(kPrefKey, ""))) return *stored;
    return fromTag(s.systemTag);
}

void Locale::setSystemTag(std::string tag) { state().systemTag = std::move(tag); }
const std::string& Locale::systemTag() { return state().systemTag; }

std::string Locale::querySystemTag() {
    std::string tag;
    if (SDL_Locale* list = SDL_GetPreferredLocales()) {
        // SDL ends the list with an entry whose language is null, so an empty list leaves the tag
        // "". The country may be null too: "en" with "US" gives "en-US", "en" alone stays "en".
        if (list[0].language) {
            tag = list[0].language;
            if (list[0].country) tag += std::string("-") + list[0].country;
        }
        SDL_free(list);
    }
    return tag;
}

void Locale::setOverride(std::optional<Language> lang) { state().override = lang; }
std::optional<Language> Locale::override() { return state().override; }

// Sets both places: the value in memory beats an override for this run, the stored code serves
// later runs.
void Locale::choose(Language lang) {
    state().chosen = lang;
    Prefs::get().setString(kPrefKey, code(lang));
}

// The stored code stays, so current() can still return the same language through the preference
// store.
void Locale::resetChoice() { state().chosen.reset(); }

Language Locale::fromTag(std::string_view tag) {
    auto lower = [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); };
    // The character after "zh" must not be a letter: "zh", "ZH_tw" and "zh-CN" are Chinese, while
    // "zha" and an empty tag are English.
    const bool zh = tag.size() >= 2 && lower(tag[0]) == 'z' && lower(tag[1]) == 'h' &&
                    (tag.size() == 2 || !std::isalpha(static_cast<unsigned char>(tag[2])));
    return zh ? Language::Chinese : Language::English;
}

std::optional<Language> Locale::fromCode(std::string_view c) {
    if (c == "zh") return Language::Chinese;
    if (c == "en") return Language::English;
    return std::nullopt;
}

const char* Locale::code(Language lang) { return lang == Language::English ? "en" : "zh"; }

}  // namespace pb
