// Finds the CJK faces (regular and bold), remembers what fontconfig said between runs, and keeps
// one open face per font file, set to the size each text asks for.
#include "platform/assets/Fonts.h"

#include <SDL_ttf.h>
#include <sys/stat.h>
#ifdef PRANKBOX_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/core/Log.h"

namespace pb {

namespace {

// One font file (and face in a collection), opened once; its size and style follow each use.
struct OpenFace {
    std::string file;
    int index;
    TTF_Font* font;
    // Size and style last set on the font, kept so that Fonts::open can skip the SDL_ttf calls
    // when a text asks for the same again.
    int size;
    int style;
};

struct FontState {
    // Filled together by findBoth or setFace and emptied together by forget; a filled regular is
    // the sign that the search is done. Both may name the same file and index.
    std::optional<FontFace> regular, bold;
    std::vector<OpenFace> open;
    bool failed = false;  // the face could not be opened: do not retry every frame
    bool startedTtf = false, startedFc = false;

    // At exit, so that leak checkers see a clean process.
    ~FontState() {
        // Faces can only be closed while SDL_ttf is running, and they must go before TTF_Quit
        // below, which is called only if startTtf did the starting.
        if (TTF_WasInit())
            for (auto& f : open) TTF_CloseFont(f.font);
        if (startedTtf && TTF_WasInit()) TTF_Quit();
#ifdef PRANKBOX_HAVE_FONTCONFIG
        if (startedFc) FcFini();
#endif
    }
};

// Built on first use and destroyed at exit. Nothing locks the contents, so calls into the font
// code must not overlap between threads.
FontState& state() {
    static FontState s;
    return s;
}

std::string describe(const FontFace& f) {
    return f.file + (f.index ? "#" + std::to_string(f.index) : "");
}

// Opening the file is the test, so a file that exists but may not be read counts as missing.
bool readable(const std::string& file) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

bool startTtf() {
    auto& s = state();
    // When something else has already started SDL_ttf, startedTtf stays false and the destructor
    // leaves the shutdown to whoever started it.
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        Log::warning(std::string("SDL_ttf could not start: ") + TTF_GetError());
        return false;
    }
    s.startedTtf = true;
    return true;
}

// The open face of a file, opened now if it is not yet; nullptr when it does not open as a font.
TTF_Font* faceOf(const std::string& file, int index, std::string* why = nullptr) {
    auto& s = state();
    // A font belongs to this list, and callers get a borrowed pointer. A later push_back may move
    // the OpenFace entries but not the TTF_Font they point to, so keep the pointer and not a
    // reference to an entry.
    for (auto& f : s.open)
        if (f.file == file && f.index == index) return f.font;
    if (!startTtf()) {
        if (why) *why = "SDL_ttf could not start";
        return nullptr;
    }
    constexpr int kFirstSize = 32;
    TTF_Font* font = TTF_OpenFontIndex(file.c_str(), kFirstSize, index);
    if (!font) {
        if (why) *why = TTF_GetError();
        return nullptr;
    }
    s.open.push_back({file, index, font, kFirstSize, TTF_STYLE_NORMAL});
    return font;
}

// "FILE" or "FILE#INDEX" from the environment; nothing when unset, or when the file is missing or
// is not a font, which is said once: the normal lookup takes over.
std::optional<FontFace> fromEnvironment(const char* variable) {
    const char* v = std::getenv(variable);
    if (!v || !*v) return std::nullopt;
    FontFace f;
    std::string text = v;
    // The last '#' splits the text: "/fonts/a.ttc#2" gives the file "/fonts/a.ttc" and index 2.
    // Without digits after it, atoi gives index 0.
    if (auto hash = text.rfind('#'); hash != std::string::npos) {
        f.index = std::atoi(text.c_str() + hash + 1);
        text.resize(hash);
    }
    f.file = text;
    // This text stands when readable fails, since faceOf is then not called; otherwise faceOf
    // replaces it with its own reason. A face that passes stays open in the list, ready for
    // Fonts::open.
    std::string why = "cannot read it";
    if (readable(f.file) && faceOf(f.file, f.index, &why)) return f;
    Log::warning(std::string(variable) + ": " + describe(f) + " is not a usable font (" + why +
                 "); looking for the system's font instead");
    return std::nullopt;
}

#ifdef PRANKBOX_HAVE_FONTCONFIG
FontFace askFontconfig(bool bold) {
    FontFace found;
    if (!FcInit()) return found;
    state().startedFc = true;
    const char* name = bold ? "sans-serif:lang=zh-cn:weight=bold" : "sans-serif:lang=zh-cn";
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    if (!pattern) return found;
    // FcFontMatch expects a pattern that has been through both substitutions: the user's and
    // system's configuration rules first, then defaults for whatever is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* file = nullptr;
        int index = 0, weight = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            // The string belongs to the matched pattern, so it is copied here, before
            // FcPatternDestroy frees it.
            found.file = reinterpret_cast<const char*>(file);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
                found.index = index;
        }
        // Fontconfig returns its nearest match, which may be a lighter face even when bold was
        // asked for. Below demi-bold, realBold is false and Fonts::open has SDL_ttf thicken the
        // glyphs.
        if (bold && FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch)
            found.realBold = weight >= FC_WEIGHT_DEMIBOLD;
        // One Chinese character is tested on behalf of the rest. A face without it is dropped, and
        // the empty result sends lookUp on to the system folder; a match that reports no character
        // set is kept.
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

// ---- what fontconfig said, remembered between runs

// When fonts are installed or fontconfig is set up anew, one of these changes.
std::string fontSetupStamp() {
    std::vector<std::string> places = {"/etc/fonts", "/etc/fonts/conf.d", "/var/cache/fontconfig"};
    const char* home = std::getenv("HOME");
    const char* xdgCache = std::getenv("XDG_CACHE_HOME");
    const char* xdgConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string h = home ? home : "";
    places.push_back((xdgCache && *xdgCache ? std::string(xdgCache) : h + "/.cache") +
                     "/fontconfig");
    places.push_back((xdgConfig && *xdgConfig ? std::string(xdgConfig) : h + "/.config") +
                     "/fontconfig");
    places.push_back(h + "/.fonts");
    places.push_back(h + "/.local/share/fonts");
    std::ostringstream out;
    // Places that do not exist are left out, so creating or removing one changes the stamp just as
    // a new modification time does. The result is compared only as a whole.
    for (const auto& p : places) {
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0)
            out << p << ':' << st.st_mtim.tv_sec << '.' << st.st_mtim.tv_nsec << ';';
    }
    return out.str();
}

// Size and modification time in seconds, such as "5000:1700000000", or "" when the file is
// missing. It catches a font file replaced under the same name.
std::string fileStamp(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return {};
    return std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec);
}

std::string lookupCachePath() {
    if (const char* c = std::getenv("PRANKBOX_FONT_CACHE")) return c;  // "" remembers nothing
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg) return std::string(xdg) + "/prankbox/fonts.txt";
    if (home && *home) return std::string(home) + "/.cache/prankbox/fonts.txt";
    return {};
}

// Lines: the font set-up's stamp, then per weight "FILE<TAB>INDEX<TAB>REALBOLD<TAB>STAMP".
bool readLookupCache(FontFace& regular, FontFace& bold) {
    const std::string path = lookupCachePath();
    if (path.empty()) return false;
    std::ifstream in(path);
    std::string stamp;
    // The set-up is compared before any face is read: after a change another font might be the
    // better match, even if the remembered files are still there.
    if (!in || !std::getline(in, stamp) || stamp != fontSetupStamp()) return false;
    for (FontFace* f : {&regular, &bold}) {
        std::string line;
        if (!std::getline(in, line)) return false;
        std::istringstream fields(line);
        std::string index, realBold, fileTime;
        if (!std::getline(fields, f->file, '\t') || !std::getline(fields, index, '\t') ||
            !std::getline(fields, realBold, '\t') || !std::getline(fields, fileTime))
            return false;
        f->index = std::atoi(index.c_str());
        f->realBold = realBold == "1";
        // The set-up stamp covers folders, not the font files themselves, so each file is checked
        // on its own. One that is gone or altered discards both faces.
        if (!f->file.empty() && fileStamp(f->file) != fileTime) return false;
    }
    return true;
}

void writeLookupCache(const FontFace& regular, const FontFace& bold) {
    const std::string path = lookupCachePath();
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Written beside the real file and renamed over it, so a reader does not meet a half-written
    // cache. The inner block closes the stream before the rename.
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << fontSetupStamp() << '\n';
        for (const FontFace* f : {&regular, &bold})
            out << f->file << '\t' << f->index << '\t' << (f->realBold ? 1 : 0) << '\t'
                << fileStamp(f->file) << '\n';
        if (!out) return;
    }
    std::filesystem::rename(temporary, path, ec);  // a cache: if it fails, the next run asks again
}
#endif

// Where there is no fontconfig: the system's own CJK faces (Android keeps them here).
FontFace fromSystemFolder(bool bold) {
    // In order of preference. A regular request skips the bold entry; a bold one takes the first
    // readable file of either weight. The last value returned is realBold: false only when a bold
    // request ends up with a regular face.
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

// The system's face of a weight, without the environment.
FontFace lookUp(bool bold) {
    FontFace f;
#ifdef PRANKBOX_HAVE_FONTCONFIG
    f = askFontconfig(bold);
#endif
    if (f.file.empty()) f = fromSystemFolder(bold);
    return f;
}

// Settles both weights once: environment first, then the remembered lookup, then a new one. When
// only PRANKBOX_FONT is set, bold is made from that same face, so that the two weights do not come
// from different designs.
void findBoth() {
    auto& s = state();
    if (s.regular) return;
    std::optional<FontFace> regular = fromEnvironment("PRANKBOX_FONT");
    std::optional<FontFace> bold = fromEnvironment("PRANKBOX_FONT_BOLD");
    if (!bold && regular) {
        bold = regular;
        bold->realBold = false;
    }
    if (!regular || !bold) {
        FontFace r, b;
#ifdef PRANKBOX_HAVE_FONTCONFIG
        // A failed read may leave r and b partly filled; both are overwritten here. They hold the
        // system's faces, not those from the environment, so a run with PRANKBOX_FONT_BOLD set
        // does not put that choice in the cache.
        if (!readLookupCache(r, b)) {
            r = lookUp(false);
            b = lookUp(true);
            // Finding no font is not remembered, so a later run searches again.
            if (!r.file.empty()) writeLookupCache(r, b);
        }
#else
        r = lookUp(false);
        b = lookUp(true);
#endif
        if (!regular) regular = r;
        if (!bold) bold = b;
    }
    s.regular = regular;
    s.bold = bold;
    // The empty regular face still counts as found, so this error is logged once and not for each
    // text; Fonts::open returns nullptr for an empty file name.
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

// The reference points into the shared state: setFace changes what it refers to and forget ends
// its life, so copy the face to keep it.
const FontFace& Fonts::face(bool bold) {
    findBoth();
    return bold ? *state().bold : *state().regular;
}

void Fonts::setFace(FontFace f) {
    // Closes every open face, so font pointers handed out earlier must not be used afterwards. The
    // same holds for forget.
    closeAll();
    auto& s = state();
    s.regular = f;
    s.bold = f;
    // One file now serves both weights, so bold has to be made by SDL_ttf.
    s.bold->realBold = false;
    s.failed = false;
}

void Fonts::forget() {
    closeAll();
    auto& s = state();
    // With regular empty, the next call to face or open runs findBoth again, reading the
    // environment and the lookup cache afresh.
    s.regular.reset();
    s.bold.reset();
    s.failed = false;
}

TTF_Font* Fonts::open(int pixelSize, bool bold) {
    auto& s = state();
    pixelSize = std::clamp(pixelSize, 1, 1024);
    if (s.failed) return nullptr;
    const FontFace& fc = face(bold);
    if (fc.file.empty()) return nullptr;
    std::string why;
    TTF_Font* font = faceOf(fc.file, fc.index, &why);
    if (!font) {
        Log::warning("cannot open font " + fc.file + ": " + why);
        // Stays set until setFace or forget, and stops both weights, whichever of them failed.
        s.failed = true;
        return nullptr;
    }
    // The entry is there, because faceOf either found the font in this list or has just added it.
    // If setting the size fails below, the recorded size stays as it was and the next call tries
    // again.
    OpenFace& f = *std::find_if(s.open.begin(), s.open.end(),
                                [&](const OpenFace& o) { return o.font == font; });
    // Setting the size drops the face's glyph cache: only when it changes.
    if (f.size != pixelSize && TTF_SetFontSize(font, pixelSize) == 0) f.size = pixelSize;
    // Regular and bold may share one font object, so its size and style hold only until the next
    // call. With a shared file, open(20, false) and then open(30, true) return the same pointer,
    // now at size 30 and bold; draw with it before opening another.
    const int style = bold && !fc.realBold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;
    if (f.style != style) {
        TTF_SetFontStyle(font, style);
        f.style = style;
    }
    return font;
}

void Fonts::closeAll() {
    auto& s = state();
    // If SDL_ttf has already been shut down, the entries are only forgotten, since their fonts can
    // no longer be closed.
    if (TTF_WasInit())
        for (auto& f : s.open) TTF_CloseFont(f.font);
    s.open.clear();
}

}  // namespace pb
