// Which language the user interface speaks, Chinese or English. On Android it follows the stored
// "lang" that the host integration writes; elsewhere the choice made in this run (the settings
// row), else --lang, else the stored choice of an earlier run, else the system's first
// preferred language.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pb {

enum class Language { Chinese, English };

class Locale {
  public:
    // Where a choice made off Android is remembered ("zh" or "en").
    static constexpr const char* kPrefKey = "uiLang";

    static Language current();

    // The system's first preferred language as a tag ("en-US", "zh_CN"); Chinese when it is
    // Chinese, English otherwise.
    static void setSystemTag(std::string tag);
    static const std::string& systemTag();
    // SDL's preferred locales (the browser's languages on the web): the first one's tag, or ""
    // when the system names none.
    static std::string querySystemTag();

    // --lang: wins over the stored choice and the system's language for the whole process.
    static void setOverride(std::optional<Language> lang);
    static std::optional<Language> override();

    // The settings row: shown from now on and remembered under kPrefKey.
    static void choose(Language lang);
    // Forgets the choice made in this run (a fresh scenario file).
    static void resetChoice();

    static Language fromTag(std::string_view tag);                // "zh*" Chinese, else English
    static std::optional<Language> fromCode(std::string_view c);  // exactly "zh" or "en"
    static const char* code(Language lang);                       // "zh" / "en"
};

}  // namespace pb
