// Texts of several lines: laid out and rendered one line at a time, in time linear in the text
// (SDL_ttf's own wrapped rendering measures the rest of the text for every line), and only the
// rows that are wanted, so that a text of thousands of lines never becomes a texture of them all.
#pragma once

#include <string_view>
#include <vector>

#include "platform/ui/Text.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace pb {

struct TextLayout {
    struct Line {
        std::string_view text;
        int width = 0;
    };
    std::vector<Line> lines;
    int width = 0, height = 0;  // of the whole block
    int lineSkip = 0;
};

// Lines end at '\n'; a final '\n' ends the last line rather than starting an empty one. Each
// line is lineSkip high; the block is as wide as its widest line.
TextLayout layoutLines(TTF_Font* font, std::string_view text);

// Rows [rowBegin, rowEnd) of the block, white glyphs on transparent white, each line placed by
// `align` within the block's width. nullptr when the rows are empty or nothing can be rendered.
SDL_Surface* renderLines(TTF_Font* font, const TextLayout& layout, TextAlign align, int rowBegin,
                         int rowEnd);

}  // namespace pb
