// Texts in two languages: exact forms first, then the longest template that fits.
#include "platform/ui/Texts.h"

#include <algorithm>

#include "platform/ui/Text.h"

namespace pb {

namespace {

// Finds the English form of a Chinese text: whole texts come from a map, texts with one "{}" from
// a list of templates tried in order. CodeText objects list themselves in this vector when
// constructed and leave it when destroyed. The vector is a function-local static because a
// CodeText may itself be a static in another source file: the first one to register creates the
// vector, whatever the initialization order, and the vector then outlives it.
std::vector<const CodeText*>& codeTexts() {
    static std::vector<const CodeText*> all;
    return all;
}

}  // namespace

Texts& Texts::get() {
    static Texts t;
    return t;
}

void Texts::add(const std::string& zh, const std::string& en) {
    const auto hole = zh.find("{}");
    if (hole == std::string::npos) {
        exact_[zh] = en;
        return;
    }
    // The 2 skips the "{}" itself: "场地：{}" gives the prefix "场地：" and an empty suffix.
    Template t{zh.substr(0, hole), zh.substr(hole + 2), en};
    auto same = std::find_if(templates_.begin(), templates_.end(), [&](const Template& o) {
        return o.prefix == t.prefix && o.suffix == t.suffix;
    });
    if (same != templates_.end()) {
        same->en = en;
        return;
    }
    templates_.push_back(std::move(t));
    // Keeps the lookup order after each insertion; templates of equal length stay in the order
    // they were added.
    std::stable_sort(
        templates_.begin(), templates_.end(), [](const Template& a, const Template& b) {
            return a.prefix.size() + a.suffix.size() > b.prefix.size() + b.suffix.size();
        });
}

const std::string* Texts::english(const std::string& zh) const {
    if (auto it = exact_.find(zh); it != exact_.end()) return &it->second;
    const auto hole = zh.find("{}");
    if (hole == std::string::npos) return nullptr;
    for (const Template& t : templates_)
        if (zh.size() == t.prefix.size() + 2 + t.suffix.size() && zh.starts_with(t.prefix) &&
            zh.ends_with(t.suffix))
            return &t.en;
    return nullptr;
}

void Texts::clear() {
    exact_.clear();
    templates_.clear();
}

std::string Texts::show(const std::string& text, Language lang) const {
    if (lang == Language::Chinese || text.empty()) return text;
    if (auto it = exact_.find(text); it != exact_.end()) return it->second;
    for (const Template& t : templates_) {
        // The length test keeps prefix and suffix from overlapping: "aba" does not fit "ab{}ba",
        // though it starts and ends right.
        if (text.size() < t.prefix.size() + t.suffix.size() || !text.starts_with(t.prefix) ||
            !text.ends_with(t.suffix))
            continue;
        std::string part =
            text.substr(t.prefix.size(), text.size() - t.prefix.size() - t.suffix.size());
        // The middle is looked up among exact texts only, so templates do not nest.
        if (auto it = exact_.find(part); it != exact_.end()) part = it->second;
        std::string out = t.en;
        if (auto hole = out.find("{}"); hole != std::string::npos) out.replace(hole, 2, part);
        return out;
    }
    return text;
}

std::string shownText(const Text& t) { return Texts::get().show(t.text); }

CodeText::CodeText(const char* zh) : zh_(zh) { codeTexts().push_back(this); }

CodeText::~CodeText() { std::erase(codeTexts(), this); }

std::string CodeText::operator()(std::string_view part) const {
    std::string out = zh_;
    if (auto hole = out.find("{}"); hole != std::string::npos) out.replace(hole, 2, part);
    return out;
}

const std::vector<const CodeText*>& CodeText::all() { return codeTexts(); }

}  // namespace pb
