// JSON as the layout loader reads it: ordered objects, JSON pointers for the places in its
// messages ("file: /json/pointer: what is wrong"), and values described briefly.
#pragma once

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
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

// The file's text; nothing when it is not a readable regular file.
std::optional<std::string> readFile(const fs::path& p);

}  // namespace pb::loader
