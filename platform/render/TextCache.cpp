// The text cache of a renderer: each Text rendered once per string, weight, alignment and pixel
// size, in white (colour and alpha are vertex colours, so a colour tween costs nothing).
#include <SDL_ttf.h>

#include "platform/assets/Fonts.h"
#include "platform/render/DrawState.h"
#include "platform/ui/Texts.h"

namespace pb::draw {

TextSlot* DrawState::textFor(const Text& t, int px) {
    TextSlot& s = texts[&t];
    s.lastUse = frame;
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

void DrawState::renderText(TextSlot& s, const Text& t, std::string shown, int px) {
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
    } else {
        TTF_SetFontWrappedAlign(font, t.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                      : t.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                    : TTF_WRAPPED_ALIGN_CENTER);
        surf = TTF_RenderUTF8_Blended_Wrapped(font, s.text.c_str(), white, 0);
    }
    if (!surf) return;
    s.tex = upload(surf, nullptr);
    s.w = surf->w;
    s.h = surf->h;
    SDL_FreeSurface(surf);
    if (s.tex) {
        s.bytes = std::size_t(s.w) * s.h * 4;
        bytes += s.bytes;
    }
}
}  // namespace pb::draw
