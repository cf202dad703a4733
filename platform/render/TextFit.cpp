// Measures texts with the faces they are drawn with, one line at a time.
#include "platform/render/TextFit.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "platform/assets/Fonts.h"
#include "platform/core/Node.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texts.h"

namespace pb {

glm::vec2 textExtent(const Text& t, const std::string& shown) {
    // Measured at a size near the drawn one and scaled, as the renderer caps its sizes too.
    const int px = std::clamp(t.fontSize, 1, 512);
    TTF_Font* font = Fonts::open(px, t.bold);
    if (!font || shown.empty()) return {0, 0};
    const float k = float(t.fontSize) / float(px);
    int widest = 0, lines = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = shown.find('\n', start);
        const std::string line = shown.substr(start, end == std::string::npos ? end : end - start);
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0)
            widest = std::max(widest, w);
        ++lines;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // A line's glyphs stand about one font size tall; the spacing between lines is the face's.
    const float height = float(lines - 1) * float(TTF_FontLineSkip(font)) + float(px);
    return {float(widest) * k, height * k};
}

bool textFits(const Text& t) {
    const Node* n = t.node();
    if (!n) return true;
    const glm::vec2 box = n->rectSize(), size = textExtent(t, shownText(t));
    return size.x <= box.x + 0.5f && size.y <= box.y + 0.5f;
}

}  // namespace pb
