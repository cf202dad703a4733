// The lexical layer of scenario files: splitting a line into tokens, and reading references and
// values. Nothing here touches the live tree, so the parser can be tested on its own.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pb::scn {

// A malformed line: `expected` says what the syntax wants, `seen` what was there.
struct SyntaxError : std::runtime_error {
    SyntaxError(std::string expected, std::string seen)
        : std::runtime_error(seen), expected(std::move(expected)), seen(std::move(seen)) {}
    std::string expected;
    std::string seen;
};

struct Token {
    std::string text;     // unescaped contents for quoted strings
    bool quoted = false;  // written in double quotes
    bool operator==(const Token&) const = default;
};

// Splits one line into blank-separated tokens; double-quoted strings take the escapes \n, \" and
// \\. Throws SyntaxError on an unterminated string, an unknown escape or a stray quote.
std::vector<Token> tokenize(std::string_view line);

// One step after the head of a reference.
struct RefStep {
    enum class Kind {
        Field,      // .name
        Index,      // [I]: a list position or a map key, as written
        Child,      // /K
        Component,  // :Type
        Subtree,    // //Type
    };
    Kind kind{};
    std::string name;  // field, type or index text
    int number = 0;    // Child
    bool operator==(const RefStep&) const = default;
};

struct RefExpr {
    enum class Head { Type, Path };
    Head head = Head::Type;
    std::string type;               // Head::Type
    std::optional<int> ordinal;     // Type#K
    std::vector<std::string> path;  // Head::Path: node names from the stage root
    std::vector<RefStep> steps;
    std::string text;  // as written, for messages
};

// Reads `Type`, `Type#K` or `/A/B/C`, then any of `.field`, `[I]`, `/K`, `:Type`, `//Type`.
RefExpr parseRef(std::string_view text);

struct ValueExpr {
    enum class Kind {
        Int,
        Float,
        Bool,
        String,       // quoted
        Name,         // a bare word: an enumeration name, a picture path
        Null,         // null
        Ref,          // =REF
        LogCallback,  // =log "TEXT"
    };
    Kind kind{};
    int i = 0;
    double f = 0;
    bool b = false;
    std::string s;  // String, Name, LogCallback text
    RefExpr ref;
    std::string text;  // as written
    bool isNumber() const { return kind == Kind::Int || kind == Kind::Float; }
    double number() const { return kind == Kind::Int ? double(i) : f; }
};

// Reads one value starting at tokens[pos] and moves pos past it (`=log "TEXT"` takes two tokens).
ValueExpr parseValue(const std::vector<Token>& tokens, std::size_t& pos);

std::optional<int> parseInt(std::string_view s);
std::optional<double> parseNumber(std::string_view s);

// Writes a string back in scenario syntax, quoted and escaped.
std::string quote(std::string_view s);

}  // namespace pb::scn
