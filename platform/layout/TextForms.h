// Texts the layout writes in two languages: {"zh": "开始", "en": "Start"} wherever a string goes,
// and the stage's text table ("texts": "texts.json"), which gives the English forms of the texts
// the code shows. A load collects them and installs them only when the stage has no error.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace pb {

// A text worked out only if it is wanted: where a value is written, kept for a message that
// most loads never give. Refers to the callable it is made from, for the length of one call.
class LazyText {
  public:
    template <class F>
    LazyText(const F& f)  // NOLINT: made from a lambda where a text would go
        : f_(&f),
          call_([](const void* g) -> std::string { return (*static_cast<const F*>(g))(); }) {}
    std::string operator()() const { return call_(f_); }

  private:
    const void* f_;
    std::string (*call_)(const void*);
};

class TextForms {
  public:
    using Json = nlohmann::ordered_json;
    // Reports a problem at a JSON pointer of the value being read.
    using Fail = std::function<void(const std::string& ptr, const std::string& what)>;

    // A pair written for a string: its Chinese form, which the string holds. `place` says where
    // it is written, for the message when the same Chinese is given another English form.
    std::optional<std::string> pair(const Json& j, const std::string& ptr, const LazyText& place,
                                    const Fail& fail);
    // The text table: an object of Chinese texts (templates with one "{}" included) and their
    // English forms; every text the code shows must have one.
    void table(const Json& j, const std::string& file, const Fail& fail);
    // Into the texts shown from now on.
    void install() const;

  private:
    bool note(const std::string& zh, const std::string& en, const LazyText& ptr,
              const LazyText& place, const Fail& fail);
    struct Form {
        std::string en, place;
    };
    std::map<std::string, Form> forms_;
};

}  // namespace pb
