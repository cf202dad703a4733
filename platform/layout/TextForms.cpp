// Reading texts in two languages; each Chinese text has one English form in a stage.
#include "platform/layout/TextForms.h"

#include <fmt/format.h>

#include "platform/core/JsonText.h"
#include "platform/ui/Texts.h"

namespace pb {

namespace {

// Dumping as JSON puts quotes round the text and escapes those inside it, so a message shows where
// the text begins and ends.
std::string jsonText(const std::string& s) { return TextForms::Json(s).dump(); }

// Counts "{}" without overlap by resuming two characters past each hit: "{}/{}" gives 2, and "{0}"
// gives 0.
std::size_t holes(const std::string& s) {
    std::size_t n = 0;
    for (auto p = s.find("{}"); p != std::string::npos; p = s.find("{}", p + 2)) ++n;
    return n;
}

// The key is escaped first, so that a "/" inside a text does not read as one more step of the
// pointer.
std::string pointerTo(const std::string& key) { return "/" + escapePointerToken(key); }

}  // namespace

// The only place that adds to forms_. The first English form of a text stays: the same form again
// is accepted, another one fails and changes nothing.
bool TextForms::note(const std::string& zh, const std::string& en, const LazyText& ptr,
                     const LazyText& place, const Fail& fail) {
    auto it = forms_.find(zh);
    if (it == forms_.end()) {
        // The place is worked out here and kept as a string, because a LazyText must not outlive
        // the call it was made for.
        forms_.emplace(zh, Form{en, place()});
        return true;
    }
    if (it->second.en == en) return true;
    fail(ptr(),
         fmt::format("{} already has the English form {} (at {}); a text has one English form",
                     jsonText(zh), jsonText(it->second.en), it->second.place));
    return false;
}

std::optional<std::string> TextForms::pair(const Json& j, const std::string& ptr,
                                           const LazyText& place, const Fail& fail) {
    // Unknown keys do not stop the checks below, so one load reports more problems, but they do
    // keep the pair out of forms_.
    bool ok = true;
    for (auto& [k, v] : j.items())
        if (k != "zh" && k != "en") {
            fail(ptr + pointerTo(k),
                 fmt::format("unknown key {} (a translated text has zh and en)", jsonText(k)));
            ok = false;
        }
    auto zh = j.find("zh"), en = j.find("en");
    if (zh == j.end() || !zh->is_string()) {
        fail(ptr, "a translated text needs its Chinese form as a string under \"zh\"");
        return std::nullopt;
    }
    if (en == j.end() || !en->is_string() || en->get<std::string>().empty()) {
        fail(ptr, fmt::format("the translated text {} has no English form (a string under \"en\")",
                              jsonText(zh->get<std::string>())));
        return std::nullopt;
    }
    const std::string& zhText = zh->get_ref<const std::string&>();
    if (!ok || !note(
                   zhText, en->get_ref<const std::string&>(), [&] { return ptr + "/en"; },
                   [&] { return place() + "/en"; }, fail))
        return std::nullopt;
    return zhText;
}

void TextForms::table(const Json& j, const std::string& file, const Fail& fail) {
    if (!j.is_object()) {
        fail("", "a text table is an object of Chinese texts and their English forms");
        return;
    }
    for (auto& [zh, en] : j.items()) {
        const std::string ptr = pointerTo(zh);
        if (!en.is_string() || en.get<std::string>().empty()) {
            fail(ptr, fmt::format("the English form of {} is not a text", jsonText(zh)));
            continue;
        }
        // Both sides must have no hole or one hole each: "{}分" with "{} points" passes, with
        // "points" it fails.
        if (holes(zh) > 1 || holes(en.get<std::string>()) != holes(zh)) {
            fail(ptr, "a template has one \"{}\", in the Chinese and in the English form");
            continue;
        }
        note(
            zh, en.get_ref<const std::string&>(), [&] { return ptr; },
            [&] { return file + ": " + ptr; }, fail);
    }
    // Runs after the rows are noted. forms_ also holds pairs noted earlier through pair(), and
    // those count as well.
    for (const CodeText* t : CodeText::all())
        if (!forms_.count(t->zh()))
            fail(pointerTo(t->zh()),
                 fmt::format("no English form for {}, a text the code shows", jsonText(t->zh())));
}

void TextForms::install() const {
    for (auto& [zh, f] : forms_) Texts::get().add(zh, f.en);
}

}  // namespace pb
