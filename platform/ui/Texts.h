// The English forms of the interface's Chinese texts, and the text a Text shows. Texts keep the
// Chinese the layout and the code give them (the code compares and logs them as they are); the
// form for the current language is chosen where a text is shown, so a language switch changes
// every text on screen in the same frame.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Locale.h"

namespace pb {

class Text;

class Texts {
  public:
    static Texts& get();

    // The English form of a Chinese text, or of a template with one "{}" standing for a part
    // that is shown in its own form ("场地：{}" -> "Arena: {}"). A later form replaces an
    // earlier one (the stage loaded last knows best).
    void add(const std::string& zh, const std::string& en);
    const std::string* english(const std::string& zh) const;  // exact texts and templates
    void clear();

    // `text` in `lang`: Chinese as it is; English its form, a template's form around the
    // middle's own form, or as it is when it has none (numbers, names the host gives).
    std::string show(const std::string& text, Language lang) const;
    std::string show(const std::string& text) const { return show(text, Locale::current()); }

  private:
    struct Template {
        std::string prefix, suffix;  // the Chinese around "{}"
        std::string en;
    };
    std::unordered_map<std::string, std::string> exact_;
    std::vector<Template> templates_;  // longest Chinese first
};

// What a Text shows now.
std::string shownText(const Text& t);

// A text the code itself shows, written in Chinese where it is used; the layout's text table
// must give its English form (checked when a stage with a text table loads).
class CodeText {
  public:
    explicit CodeText(const char* zh);
    ~CodeText();
    CodeText(const CodeText&) = delete;
    CodeText& operator=(const CodeText&) = delete;
    operator std::string() const { return zh_; }
    const char* zh() const { return zh_; }
    // The template with its "{}" filled in.
    std::string operator()(std::string_view part) const;
    // Every CodeText of the program.
    static const std::vector<const CodeText*>& all();

  private:
    const char* zh_;
};

}  // namespace pb
