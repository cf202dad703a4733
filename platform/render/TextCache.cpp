// The text cache of a renderer: each Text rendered once per string, weight, alignment and pixel
// size, in white (colour and alpha are vertex colours, so a colour tween costs nothing).
#include <SDL_ttf.h>

#include <algorithm>

#include "platform/assets/Fonts.h"
#include "platform/core/Engine.h"
#include "platform/render/DrawState.h"
#include "platform/render/TextLines.h"
#include "platform/ui/Texts.h"

namespace pb::draw {

TextSlot* DrawState::textFor(const Text& t, int px) {
    TextSlot& s = texts[&t];
    s.lastUse = Engine::get().frameCount();
    std::string shown = shownText(t);
    bool sameText = s.tex && s.text == shown && s.bold == t.bold && s.align == t.align;
    if (sameText && s.px == px) return &s;
    if (sameText && s.wantedPx != px) {
        // A size seen for the first time: probably a scale tween; scale the old texture.
        s.wantedPx = px;
        return &s;
    }
    renderText(s, t, std::move(shown), px);
    return s.tex ? &s : nullptr;
}

void DrawState::renderText(TextSlot& s, const Text& t, std::string shown, int px, int rowFrom) {
    if (s.tex) {
        SDL_DestroyTexture(s.tex);
        bytes -= s.bytes;
    }
    s.tex = nullptr;
    s.text = std::move(shown);
    s.px = s.wantedPx = px;
    s.bold = t.bold;
    s.align = t.align;
    s.bytes = 0;
    TTF_Font* font = Fonts::open(px, t.bold);
    if (!font) return;
    // White glyphs: colour and alpha are vertex colours, so a colour tween costs nothing.
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surf;
    if (s.text.find('\n') == std::string::npos) {
        surf = TTF_RenderUTF8_Blended(font, s.text.c_str(), white);
        if (!surf) return;
        s.w = surf->w;
        s.h = surf->h;
        s.rowBegin = 0;
        s.rowEnd = s.h;
    } else {
        // A line at a time (TextLines.h); of a very tall text only the rows wanted.
        const TextLayout layout = layoutLines(font, s.text);
        s.w = layout.width;
        s.h = layout.height;
        const int rows = maxTextRows();
        s.rowBegin = std::clamp(rowFrom, 0, std::max(0, s.h - rows));
        s.rowEnd = std::min(s.h, s.rowBegin + rows);
        surf = renderLines(font, layout, t.align, s.rowBegin, s.rowEnd);
        if (!surf) return;
    }
    s.tex = upload(surf);
    SDL_FreeSurface(surf);
    if (s.tex) {
        s.bytes = std::size_t(s.w) * std::size_t(s.rowEnd - s.rowBegin) * 4;
        bytes += s.bytes;
    }
}
}  // namespace pb::draw
