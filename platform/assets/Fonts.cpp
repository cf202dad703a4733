// Finds the CJK faces (regular and bold) and keeps a few opened sizes of them.
#include "platform/assets/Fonts.h"

#include <SDL_ttf.h>
#ifdef PRANKBOX_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/core/Log.h"

namespace pb {

namespace {

struct OpenFont {
    int size;
    bool bold;
    TTF_Font* font;
    unsigned long lastUse;
};

// Sizes change with scale tweens; a handful stay open, the least recently used one goes first.
constexpr std::size_t kMaxOpenFonts = 12;

struct FontState {
    std::optional<FontFace> regular, bold;
    std::vector<OpenFont> open;
    unsigned long clock = 0;
    bool failed = false;  // the face could not be opened: do not retry every frame
    bool startedTtf = false, startedFc = false;

    // At exit, so that leak checkers see a clean process.
    ~FontState() {
        if (TTF_WasInit())
            for (auto& f : open) TTF_CloseFont(f.font);
        if (startedTtf && TTF_WasInit()) TTF_Quit();
#ifdef PRANKBOX_HAVE_FONTCONFIG
        if (startedFc) FcFini();
#endif
    }
};

FontState& state() {
    static FontState s;
    return s;
}

bool readable(const std::string& file) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

// "FILE" or "FILE#INDEX" from the environment.
std::optional<FontFace> fromEnvironment(const char* variable) {
    const char* v = std::getenv(variable);
    if (!v || !*v) return std::nullopt;
    FontFace f;
    std::string text = v;
    if (auto hash = text.rfind('#'); hash != std::string::npos) {
        f.index = std::atoi(text.c_str() + hash + 1);
        text.resize(hash);
    }
    f.file = text;
    if (!readable(f.file)) {
        Log::error(std::string(variable) + ": cannot read font " + f.file);
        return FontFace{};
    }
    return f;
}

#ifdef PRANKBOX_HAVE_FONTCONFIG
FontFace askFontconfig(bool bold) {
    FontFace found;
    if (!FcInit()) return found;
    state().startedFc = true;
    const char* name = bold ? "sans-serif:lang=zh-cn:weight=bold" : "sans-serif:lang=zh-cn";
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    if (!pattern) return found;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* file = nullptr;
        int index = 0, weight = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            found.file = reinterpret_cast<const char*>(file);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
                found.index = index;
        }
        if (bold && FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch)
            found.realBold = weight >= FC_WEIGHT_DEMIBOLD;
        FcCharSet* chars = nullptr;
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch && chars &&
            !FcCharSetHasChar(chars, 0x4E2D)) {
            Log::error("font " + found.file + " has no Chinese glyphs; install fonts-noto-cjk");
            found = {};
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}
#endif

// Where there is no fontconfig: the system's own CJK faces (Android keeps them here).
FontFace fromSystemFolder(bool bold) {
    const struct {
        const char* file;
        int index;
        bool bold;
    } candidates[] = {
        {"/system/fonts/NotoSansCJK-Bold.ttc", 2, true},
        {"/system/fonts/NotoSansCJK-Regular.ttc", 2, false},
        {"/system/fonts/NotoSansSC-Regular.otf", 0, false},
        {"/system/fonts/DroidSansFallback.ttf", 0, false},
    };
    for (const auto& c : candidates)
        if ((!c.bold || bold) && readable(c.file)) return {c.file, c.index, c.bold || !bold};
    return {};
}

std::string describe(const FontFace& f) {
    return f.file + (f.index ? "#" + std::to_string(f.index) : "");
}

FontFace find(bool bold) {
    if (auto f = fromEnvironment(bold ? "PRANKBOX_FONT_BOLD" : "PRANKBOX_FONT")) return *f;
    if (bold)
        if (auto f = fromEnvironment("PRANKBOX_FONT")) {
            f->realBold = false;
            return *f;
        }
    FontFace f;
#ifdef PRANKBOX_HAVE_FONTCONFIG
    f = askFontconfig(bold);
#endif
    if (f.file.empty()) f = fromSystemFolder(bold);
    return f;
}

void findBoth() {
    auto& s = state();
    if (s.regular) return;
    s.regular = find(false);
    s.bold = find(true);
    if (s.regular->file.empty()) {
        Log::error(
            "no CJK font found: install fonts-noto-cjk, or set PRANKBOX_FONT to a font file; "
            "texts are not drawn");
        return;
    }
    if (s.bold->file.empty()) *s.bold = {s.regular->file, s.regular->index, false};
    Log::log("font: " + describe(*s.regular) + ", bold " + describe(*s.bold) +
             (s.bold->realBold ? "" : " (made bold by SDL_ttf: no bold face found)"));
}

}  // namespace

const FontFace& Fonts::face(bool bold) {
    findBoth();
    return bold ? *state().bold : *state().regular;
}

void Fonts::setFace(FontFace f) {
    closeAll();
    auto& s = state();
    s.regular = f;
    s.bold = f;
    s.bold->realBold = false;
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
    if (s.failed) return nullptr;
    const FontFace& fc = face(bold);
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
    if (bold && !fc.realBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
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
