// libFuzzer target: the scenario language's syntax on any text, line by line: tokens,
// references and values. A malformed line is a SyntaxError; a crash, a hang, a sanitizer report
// or any other exception is a finding. Quoting any text and reading it back gives the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "scenario/Syntax.h"

using namespace pb::scn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        try {
            std::vector<Token> tokens = tokenize(line);
            for (std::size_t i = 0; i < tokens.size(); ++i) {
                try {
                    parseRef(tokens[i].text);
                } catch (const SyntaxError&) {
                }
                parseInt(tokens[i].text);
                parseNumber(tokens[i].text);
                std::size_t pos = i;
                try {
                    parseValue(tokens, pos);
                } catch (const SyntaxError&) {
                }
                if (pos < i || pos > tokens.size()) std::abort();
            }
        } catch (const SyntaxError&) {
        }
        // Any line, quoted, reads back as itself.
        std::vector<Token> back = tokenize(quote(line));
        if (back.size() != 1 || !back[0].quoted || back[0].text != line) std::abort();
    }
    return 0;
}
