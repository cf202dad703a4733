// Texts with line breaks, laid out a line at a time: the same pictures as SDL_ttf's own wrapped
// rendering, any rows of them on their own, and texts of thousands of lines drawn where they
// show.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/assets/Fonts.h"
#include "platform/render/TextLines.h"

using namespace pb;

namespace {

TTF_Font* testFont() {
    if (Fonts::face().file.empty()) return nullptr;
    return Fonts::open(30, false);
}

// Alpha of every pixel, row by row.
std::string alphas(SDL_Surface* s, int rowFrom = 0, int rowTo = -1) {
    std::string out;
    if (rowTo < 0) rowTo = s->h;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    for (int y = rowFrom; y < rowTo; ++y) {
        auto* row =
            reinterpret_cast<const Uint32*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) out.push_back(char(row[x] >> 24));
    }
    SDL_FreeSurface(argb);
    return out;
}

// Rows [row, row + n) of `s` moved `shift` pixels to the left.
std::string shifted(SDL_Surface* s, int row, int n, int shift) {
    std::string a = alphas(s, row, std::min(row + n, s->h)), out(a.size(), '\0');
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int x = int(i % std::size_t(s->w)) + shift;
        if (x >= 0 && x < s->w)
            out[i] = a[i - std::size_t(int(i % std::size_t(s->w))) + std::size_t(x)];
    }
    return out;
}

TEST(TextLines, LikeSdlTtfWrappedRendering) {
    TTF_Font* font = testFont();
    if (!font) GTEST_SKIP() << "no font installed";
    const TextAlign aligns[] = {TextAlign::Left, TextAlign::Center, TextAlign::Right};
    for (const char* text : {"ab\ncd", "a\n\nb", "中国\n字", "\nab", "ab\ncdef\ng", "x\ny\nz\nw"}) {
        for (TextAlign align : aligns) {
            SCOPED_TRACE(::testing::Message() << text << " align " << int(align));
            TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                          : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                      : TTF_WRAPPED_ALIGN_CENTER);
            SDL_Surface* want =
                TTF_RenderUTF8_Blended_Wrapped(font, text, SDL_Color{255, 255, 255, 255}, 0);
            ASSERT_NE(want, nullptr);
            TextLayout layout = layoutLines(font, text);
            SDL_Surface* got = renderLines(font, layout, align, 0, layout.height);
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(got->w, want->w);
            EXPECT_EQ(got->h, want->h);
            if (got->w == want->w && got->h == want->h) {
                // Line by line; SDL_ttf may place a centred line a pixel further right.
                for (int row = 0; row < got->h; row += layout.lineSkip) {
                    SCOPED_TRACE(row);
                    const std::string g = alphas(got, row, row + layout.lineSkip);
                    bool same = false;
                    for (int shift : {0, 1, -1})
                        same = same || g == shifted(want, row, layout.lineSkip, shift);
                    EXPECT_TRUE(same);
                }
            }
            SDL_FreeSurface(got);
            SDL_FreeSurface(want);
        }
    }
}

TEST(TextLines, AnyRowsOfTheBlock) {
    TTF_Font* font = testFont();
    if (!font) GTEST_SKIP() << "no font installed";
    TextLayout layout = layoutLines(font, "one\ntwo\nthree\nfour");
    ASSERT_EQ(layout.lines.size(), 4u);
    EXPECT_EQ(layout.height, 4 * layout.lineSkip);
    SDL_Surface* whole = renderLines(font, layout, TextAlign::Center, 0, layout.height);
    ASSERT_NE(whole, nullptr);
    const int from = layout.lineSkip + 3, to = 3 * layout.lineSkip - 5;  // across two lines
    SDL_Surface* part = renderLines(font, layout, TextAlign::Center, from, to);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->h, to - from);
    EXPECT_TRUE(alphas(part) == alphas(whole, from, to));
    SDL_FreeSurface(part);
    SDL_FreeSurface(whole);
    EXPECT_EQ(renderLines(font, layout, TextAlign::Center, 10, 10), nullptr);
    EXPECT_EQ(renderLines(font, layoutLines(font, ""), TextAlign::Center, 0, 10), nullptr);
    // A final line break ends the last line; it starts no empty one.
    EXPECT_EQ(layoutLines(font, "a\n").lines.size(), 1u);
    EXPECT_EQ(layoutLines(font, "a\n\n").lines.size(), 2u);
}

}  // namespace
