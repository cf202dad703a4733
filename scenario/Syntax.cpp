// Tokens, references and values of scenario lines.
#include "scenario/Syntax.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace pb::scn {

namespace {

// Turns a scenario line into tokens, and tokens into references and values, by their form alone
// and without looking at the live tree. tokenize splits at blanks and undoes string escapes;
// parseValue then takes one or two tokens from a position it moves on, and hands what follows '='
// to RefReader. Text that breaks the grammar throws SyntaxError, while parseInt and parseNumber
// return nullopt, because a word that is no number may still be a name.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Characters that end a name inside a reference.
bool isRefDelimiter(char c) {
    // A node, type or field name therefore cannot hold any of these: `Panel#0.gun` splits into a
    // type, an ordinal and a field.
    return c == '.' || c == '[' || c == ']' || c == '/' || c == ':' || c == '#' || c == '"' ||
           isBlank(c);
}

}  // namespace

std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        Token t;
        if (line[i] == '"') {
            // Kept with the token because the text loses its quotes: parseValue needs it to tell
            // the string "12" from the number 12.
            t.quoted = true;
            // The position of the opening quote, so that an unterminated string is reported where
            // it starts. Messages add 1, as columns count from 1.
            std::size_t start = i++;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    t.text += c;
                    continue;
                }
                // A backslash at the very end leaves the string unclosed, which the check below
                // reports.
                if (i >= line.size()) break;
                char e = line[i++];
                if (e == 'n')
                    t.text += '\n';
                else if (e == '"')
                    t.text += '"';
                else if (e == '\\')
                    t.text += '\\';
                else
                    throw SyntaxError("a string escape \\n, \\\" or \\\\",
                                      fmt::format("unknown escape \\{} in a string", e));
            }
            if (!closed)
                throw SyntaxError(
                    "a closing double quote",
                    fmt::format("unterminated string starting at column {}", start + 1));
            // Refuses "a"b, which would otherwise split into two tokens with no blank between
            // them.
            if (i < line.size() && !isBlank(line[i]))
                throw SyntaxError("a blank after a closing quote",
                                  fmt::format("text right after a string at column {}", i + 1));
        } else {
            std::size_t start = i;
            while (i < line.size() && !isBlank(line[i])) {
                // Quotes have no meaning inside a bare token, so items["a"] is refused here, while
                // items[a] passes.
                if (line[i] == '"')
                    throw SyntaxError(
                        "strings to stand apart as their own tokens",
                        fmt::format("a double quote inside \"{}\" at column {}",
                                    std::string(line.substr(start, i - start + 1)), i + 1));
                ++i;
            }
            t.text = std::string(line.substr(start, i - start));
        }
        out.push_back(std::move(t));
    }
    return out;
}

std::optional<int> parseInt(std::string_view s) {
    // std::from_chars takes a leading '-' but not a '+'.
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The number must use up the whole text: "12a" stops early and gives nullopt, and so does a
    // value too large for int.
    if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<double> parseNumber(std::string_view s) {
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    // Only plain decimal forms: no "inf", "nan" or hexadecimal.
    for (char c : s)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == 'e' ||
              c == 'E' || c == '+'))
            return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The filter above looks at single characters only; "1.2.3" gets past it and is refused here,
    // because reading stops at the second dot.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// The reverse of the escapes in tokenize, so a quoted text in a report can be pasted back into a
// scenario and reads as the same string.
std::string quote(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out + "\"";
}

namespace {

// Reads one reference from left to right: a head, which is a path or a type with an optional
// ordinal, then steps until the text ends. It holds only a view, so the text must outlive the
// reader; the RefExpr it returns has its own strings.
class RefReader {
  public:
    explicit RefReader(std::string_view t) : t_(t) {}

    RefExpr read() {
        RefExpr r;
        r.text = std::string(t_);
        if (t_.empty()) fail("a reference", "nothing");
        // A leading "//" is no path: it goes to the type branch, finds an empty name and fails.
        if (t_[0] == '/' && !(t_.size() > 1 && t_[1] == '/')) {
            r.head = RefExpr::Head::Path;
            // Node names from the root, up to the first step that is not a plain name.
            while (i_ < t_.size() && t_[i_] == '/' && !(i_ + 1 < t_.size() && t_[i_ + 1] == '/')) {
                ++i_;
                // Digits count as a name here, so /UI/2 names a node "2". A child index is read
                // only after a type head or another step, as in Panel#0/2. In /UI//Gun the path
                // ends after UI and "//Gun" becomes a step.
                std::string seg = name();
                if (seg.empty()) {
                    // Only a lone "/" may have an empty name; /UI/ fails.
                    if (i_ == t_.size() && r.path.empty()) break;  // "/" alone: the stage root
                    fail("a node name after '/'", "an empty name");
                }
                r.path.push_back(std::move(seg));
            }
        } else {
            r.head = RefExpr::Head::Type;
            r.type = name();
            if (r.type.empty())
                fail("a component type name or a /node/path", fmt::format("'{}'", t_.substr(0, 1)));
            if (i_ < t_.size() && t_[i_] == '#') {
                ++i_;
                // Takes digits alone, so a sign, a missing number or one too large for int fails
                // the reference.
                std::string k = digits();
                auto n = parseInt(k);
                if (!n) fail("a number after '#'", quoteRest());
                r.ordinal = *n;
            }
        }
        while (i_ < t_.size()) r.steps.push_back(step());
        return r;
    }

  private:
    // Each branch consumes at least its opening character or throws, which is what lets the loop
    // in read come to an end.
    RefStep step() {
        RefStep s;
        char c = t_[i_];
        if (c == '.') {
            ++i_;
            s.kind = RefStep::Kind::Field;
            s.name = name();
            if (s.name.empty()) fail("a field name after '.'", quoteRest());
        } else if (c == '[') {
            ++i_;
            // The first ']' closes the step, even inside quotes, so a key cannot contain one.
            std::size_t end = t_.find(']', i_);
            if (end == std::string_view::npos) fail("a closing ']'", quoteRest());
            std::string_view inside = t_.substr(i_, end - i_);
            while (!inside.empty() && isBlank(inside.front())) inside.remove_prefix(1);
            while (!inside.empty() && isBlank(inside.back())) inside.remove_suffix(1);
            // Only blanks outside the quotes were trimmed, so a quoted key keeps its own. An empty
            // pair of quotes ends up as an empty key and is refused below.
            if (inside.size() >= 2 && inside.front() == '"' && inside.back() == '"')
                inside = inside.substr(1, inside.size() - 2);
            if (inside.empty()) fail("an index or a key inside '[]'", "nothing");
            s.kind = RefStep::Kind::Index;
            // Kept as text, whether it looks like an index or a key.
            s.name = std::string(inside);
            i_ = end + 1;
        } else if (c == '/' && i_ + 1 < t_.size() && t_[i_ + 1] == '/') {
            // Tested before the single '/', which would otherwise take the first slash and fail on
            // the missing index.
            i_ += 2;
            s.kind = RefStep::Kind::Subtree;
            s.name = name();
            if (s.name.empty()) fail("a component type after '//'", quoteRest());
        } else if (c == '/') {
            ++i_;
            s.kind = RefStep::Kind::Child;
            std::string k = digits();
            auto n = parseInt(k);
            if (!n) fail("a child index after '/'", quoteRest());
            s.number = *n;
            s.name = k;
        } else if (c == ':') {
            ++i_;
            s.kind = RefStep::Kind::Component;
            s.name = name();
            if (s.name.empty()) fail("a component type after ':'", quoteRest());
        } else {
            // Reached for a delimiter that starts no step, such as the '#' in Panel.gun#1: an
            // ordinal may only follow the type at the head.
            fail("'.', '[', '/', ':' or '//' after a reference part", quoteRest());
        }
        return s;
    }

    // May return an empty name without moving on; callers decide whether that is an error.
    std::string name() {
        std::size_t start = i_;
        while (i_ < t_.size() && !isRefDelimiter(t_[i_])) ++i_;
        return std::string(t_.substr(start, i_ - start));
    }
    std::string digits() {
        std::size_t start = i_;
        while (i_ < t_.size() && std::isdigit(static_cast<unsigned char>(t_[i_]))) ++i_;
        return std::string(t_.substr(start, i_ - start));
    }
    std::string quoteRest() const {
        return i_ >= t_.size() ? "the end of the reference" : fmt::format("\"{}\"", t_.substr(i_));
    }
    [[noreturn]] void fail(const std::string& expected, const std::string& seen) const {
        throw SyntaxError(expected, fmt::format("{} in reference \"{}\"", seen, t_));
    }

    std::string_view t_;
    std::size_t i_ = 0;
};

}  // namespace

RefExpr parseRef(std::string_view text) { return RefReader(text).read(); }

// Sorts a token by trying the strictest forms first; pos ends up after the last token used.
ValueExpr parseValue(const std::vector<Token>& tokens, std::size_t& pos) {
    if (pos >= tokens.size()) throw SyntaxError("a value", "the end of the line");
    const Token& t = tokens[pos++];
    ValueExpr v;
    v.text = t.quoted ? quote(t.text) : t.text;
    // Comes before the other tests, so "true", "null" and "=x" in quotes stay plain strings.
    if (t.quoted) {
        v.kind = ValueExpr::Kind::String;
        v.s = t.text;
        return v;
    }
    // The one form that takes two tokens. Without a quoted text after it, =log is read as a
    // reference to a type named log.
    if (t.text == "=log" && pos < tokens.size() && tokens[pos].quoted) {
        v.kind = ValueExpr::Kind::LogCallback;
        v.s = tokens[pos++].text;
        v.text += " " + quote(v.s);
        return v;
    }
    if (!t.text.empty() && t.text[0] == '=') {
        v.kind = ValueExpr::Kind::Ref;
        // A lone '=' leaves an empty reference, which parseRef refuses.
        v.ref = parseRef(std::string_view(t.text).substr(1));
        return v;
    }
    if (t.text == "true" || t.text == "false") {
        v.kind = ValueExpr::Kind::Bool;
        v.b = t.text == "true";
        return v;
    }
    if (t.text == "null") {
        v.kind = ValueExpr::Kind::Null;
        return v;
    }
    // Tried before parseNumber, so 5 is an Int and 5.0 a Float. 3000000000 does not fit an int and
    // falls through to Float.
    if (auto n = parseInt(t.text)) {
        v.kind = ValueExpr::Kind::Int;
        v.i = *n;
        // Filled in as well, so code that wants a number can read f for both kinds.
        v.f = *n;
        return v;
    }
    if (auto d = parseNumber(t.text)) {
        v.kind = ValueExpr::Kind::Float;
        v.f = *d;
        return v;
    }
    // Whatever is left counts as a name, even "1.2.3" or "-", so a mistyped number raises no error
    // here.
    v.kind = ValueExpr::Kind::Name;
    v.s = t.text;
    return v;
}

}  // namespace pb::scn
