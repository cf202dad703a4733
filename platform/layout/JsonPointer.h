// JSON as the layout loader reads it: ordered objects, JSON pointers for the places in its
// messages ("file: /json/pointer: what is wrong"), and values described briefly.
#pragma once

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pb::loader {

// Ordered, so that fields and overrides apply in the order they are written.
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

std::string joinLines(const std::vector<std::string>& lines);

// ---- JSON pointers
std::string escapeToken(std::string_view t);
std::string at(const std::string& ptr, std::string_view key);  // ptr + "/" + the escaped key
std::string at(const std::string& ptr, std::size_t i);
// "/a/b~1c" into its unescaped tokens; false when it is not a JSON pointer.
bool splitPointer(std::string_view p, std::vector<std::string>& out);
// Whether `ptr` is `prefix` or lies inside it.
bool isPrefix(const std::string& prefix, const std::string& ptr);

// ---- messages
// A JSON value for a message, kept short.
std::string describe(const Json& j);
std::string listKeys(std::initializer_list<const char*> keys);  // "a, b, c"
bool oneOf(std::string_view k, std::initializer_list<const char*> keys);

// A key an object may have, and where its value goes when it has it.
struct KeySlot {
    const char* name;
    const Json** value;
};
std::string listKeys(std::span<const KeySlot> slots);  // the names, "a, b, c"
// One pass over `obj`'s keys: each value goes to its key's slot; `unknown(key)` for a key that
// has none.
template <class Unknown>
void takeKeys(const Json& obj, std::span<const KeySlot> slots, Unknown&& unknown) {
    for (auto& [k, v] : obj.items()) {
        const KeySlot* s = slots.data();
        while (s != slots.data() + slots.size() && k != s->name) ++s;
        if (s != slots.data() + slots.size())
            *s->value = &v;
        else
            unknown(k);
    }
}

// The file's text; nothing when it is not a readable regular file.
std::optional<std::string> readFile(const fs::path& p);

}  // namespace pb::loader
