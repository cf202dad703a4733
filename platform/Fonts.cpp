// Finds the CJK face through fontconfig and keeps a few opened sizes of it.
#include "Fonts.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "Log.h"

namespace pb {

namespace {

// Looks up one font face and caches it opened at several sizes. open first searches the cache, and
// only on a miss asks face for the file, starts SDL_ttf if needed and opens the font, evicting
// another when the cache is full. All of it works on the single FontState behind state(), whose
// clock orders the entries by use.
struct OpenFont {
    int size;
    bool bold;
    TTF_Font* font;
    unsigned long lastUse;
};

// Sizes change with scale tweens; a handful stay open, the least recently used one goes first.
constexpr std::size_t kMaxOpenFonts = 12;

struct FontState {
    std::optional<FontFace> face;
    std::vector<OpenFont> open;
    unsigned long clock = 0;
    bool failed = false;  // the face could not be opened: do not retry every frame
    bool startedTtf = false, startedFc = false;

    // At exit, so that leak checkers see a clean process.
    ~FontState() {
        // Fonts have to be closed before the library shuts down; if SDL_ttf has already been shut
        // down elsewhere, they must not be touched any more.
        if (TTF_WasInit())
            for (auto& f : open) TTF_CloseFont(f.font);
        if (startedTtf && TTF_WasInit()) TTF_Quit();
        if (startedFc) FcFini();
    }
};

FontState& state() {
    static FontState s;
    return s;
}

FontFace askFontconfig() {
    FontFace found;
    if (!FcInit()) return found;
    state().startedFc = true;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
    if (!pattern) return found;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            // Copied into a std::string, because file points into match, which is destroyed below.
            found.file = reinterpret_cast<const char*>(file);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
                found.index = index;
        }
        FcCharSet* chars = nullptr;
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch && chars &&
            !FcCharSetHasChar(chars, 0x4E2D))
            Log::warning("font " + found.file +
                         " has no Chinese glyphs; install fonts-wqy-microhei");
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    if (found.file.empty()) Log::warning("no font found through fontconfig; texts are not drawn");
    return found;
}

}  // namespace

const FontFace& Fonts::face() {
    auto& s = state();
    // An unsuccessful search is stored as well, as a face with an empty file, so fontconfig is not
    // asked again.
    if (!s.face) s.face = askFontconfig();
    return *s.face;
}

void Fonts::setFace(FontFace f) {
    // Cache entries are told apart by size and weight only, so fonts of the old face would
    // otherwise be served for the new one.
    closeAll();
    auto& s = state();
    s.face = std::move(f);
    s.failed = false;
}

TTF_Font* Fonts::open(int pixelSize, bool bold) {
    auto& s = state();
    pixelSize = std::clamp(pixelSize, 1, 1024);
    ++s.clock;
    for (auto& f : s.open)
        if (f.size == pixelSize && f.bold == bold) {
            f.lastUse = s.clock;
            return f.font;
        }
    // Checked after the cache, so fonts already open are still handed out once a failure has
    // blocked new ones; setFace lifts the block.
    if (s.failed) return nullptr;
    const FontFace& fc = face();
    if (fc.file.empty()) return nullptr;
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            Log::warning(std::string("SDL_ttf could not start: ") + TTF_GetError());
            s.failed = true;
            return nullptr;
        }
        s.startedTtf = true;
    }
    TTF_Font* font = TTF_OpenFontIndex(fc.file.c_str(), pixelSize, fc.index);
    if (!font) {
        Log::warning("cannot open font " + fc.file + ": " + TTF_GetError());
        s.failed = true;
        return nullptr;
    }
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    // The new font is already open here, so a failed open costs no cached one. A thirteenth
    // combination of size and weight closes the entry with the smallest lastUse, and pointers
    // handed out for it become invalid: callers should ask again instead of keeping them.
    if (s.open.size() >= kMaxOpenFonts) {
        auto oldest = std::min_element(s.open.begin(), s.open.end(),
                                       [](auto& a, auto& b) { return a.lastUse < b.lastUse; });
        TTF_CloseFont(oldest->font);
        s.open.erase(oldest);
    }
    s.open.push_back({pixelSize, bold, font, s.clock});
    return font;
}

void Fonts::closeAll() {
    auto& s = state();
    if (TTF_WasInit())
        for (auto& f : s.open) TTF_CloseFont(f.font);
    s.open.clear();
}

}  // namespace pb
