// Line by line layout and rendering of texts with line breaks.
#include "platform/render/TextLines.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <string>

namespace pb {

// Splits the text at each line break and measures each piece on its own. The lines are views into
// `text`, not copies, so that string must outlive the layout.
TextLayout layoutLines(TTF_Font* font, std::string_view text) {
    TextLayout out;
    if (!font) return out;
    // At least 1, since renderLines divides by it to find the lines it needs.
    out.lineSkip = std::max(TTF_FontLineSkip(font), 1);
    std::string line;  // SDL_ttf wants its texts terminated
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        TextLayout::Line l;
        l.text = text.substr(start, end - start);
        if (!l.text.empty()) {
            line.assign(l.text);
            int h = 0;
            // A line that can't be measured keeps its place and height, but its zero width makes
            // renderLines skip it.
            if (TTF_SizeUTF8(font, line.c_str(), &l.width, &h) != 0) l.width = 0;
        }
        out.width = std::max(out.width, l.width);
        out.lines.push_back(l);
        // "a\n\nb" gives three lines, the middle one empty yet counted in the height.
        start = end + 1;
    }
    out.height = int(out.lines.size()) * out.lineSkip;
    return out;
}

// The caller owns the returned surface and must free it.
SDL_Surface* renderLines(TTF_Font* font, const TextLayout& layout, TextAlign align, int rowBegin,
                         int rowEnd) {
    rowBegin = std::max(rowBegin, 0);
    rowEnd = std::min(rowEnd, layout.height);
    // Text made only of line breaks has height but no width, and ends here.
    if (!font || layout.width <= 0 || rowEnd <= rowBegin) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, layout.width, rowEnd - rowBegin, 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    // Transparent white, as SDL_ttf leaves it: filtered edges do not darken.
    SDL_FillRect(out, nullptr, 0x00ffffffu);
    const SDL_Color white{255, 255, 255, 255};
    std::string line;
    const int first = rowBegin / layout.lineSkip;
    const int last = std::min(int(layout.lines.size()) - 1, (rowEnd - 1) / layout.lineSkip);
    for (int i = first; i <= last; ++i) {
        const TextLayout::Line& l = layout.lines[std::size_t(i)];
        if (l.text.empty() || l.width <= 0) continue;
        line.assign(l.text);
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), white);
        if (!s) continue;
        const int x = align == TextAlign::Left    ? 0
                      : align == TextAlign::Right ? layout.width - l.width
                                                  : (layout.width - l.width) / 2;
        SDL_Rect to{x, i * layout.lineSkip - rowBegin, s->w, s->h};
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);  // copied as they are
        SDL_BlitSurface(s, nullptr, out, &to);
        SDL_FreeSurface(s);
    }
    return out;
}

}  // namespace pb
