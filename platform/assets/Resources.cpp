// The picture and clip cache: looks assets up under the layout folder, then the generated-assets
// folder, and keeps each one for the rest of the run.
#include <SDL_image.h>
#include <dirent.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "platform/assets/Asset.h"
#include "platform/assets/AudioDecode.h"
#include "platform/assets/Svg.h"
#include "platform/core/Log.h"

#ifndef PRANKBOX_LAYOUT_DIR
#define PRANKBOX_LAYOUT_DIR "layout"
#endif
#ifndef PRANKBOX_GENERATED_DIR
#define PRANKBOX_GENERATED_DIR "generated"
#endif

namespace pb {

namespace fs = std::filesystem;

namespace {

// The square a picture without a size of its own is measured in.
constexpr int kProbeSize = 256;

struct Store {
    std::string layout = PRANKBOX_LAYOUT_DIR;
    std::string generated = PRANKBOX_GENERATED_DIR;
    // The regular files of each folder an asset was looked for in, read once: a stage names
    // hundreds of assets, and a look-up by full path (a clip under four candidate names) cost a
    // walk of the whole path each.
    std::unordered_map<std::string, std::unordered_set<std::string>> folders;
    std::unordered_map<std::string, std::unique_ptr<Picture>> pictures;
    std::unordered_map<std::string, std::unique_ptr<AudioClip>> clips;
    std::uint64_t generation = 1;
};

Store& store() {
    static Store s;
    return s;
}

// Asset paths come from layout files and scenario lines: keep them inside the asset roots.
bool safeRelative(std::string_view p) {
    if (p.empty() || p.front() == '/' || p.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= p.size()) {
        std::size_t end = p.find('/', start);
        if (end == std::string_view::npos) end = p.size();
        if (p.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

bool isFile(const std::string& f) {
    std::error_code ec;
    return fs::is_regular_file(f, ec);
}

const std::unordered_set<std::string>& folderFiles(const std::string& dir) {
    auto [it, fresh] = store().folders.try_emplace(dir);
    if (!fresh) return it->second;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            bool regular = e->d_type == DT_REG;
            if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
                struct stat st {};
                regular = ::fstatat(::dirfd(d), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
            }
            if (regular) it->second.insert(e->d_name);
        }
        ::closedir(d);
    }
    return it->second;
}

// Whether the folder's listing holds `<root>/<relative>`.
bool listed(const std::string& root, const std::string& relative) {
    const auto slash = relative.rfind('/');
    if (slash == std::string::npos) return folderFiles(root).contains(relative);
    return folderFiles(root + "/" + relative.substr(0, slash)).contains(relative.substr(slash + 1));
}

// The first of `names` (relative, in order) under the search path's roots, "<root>/<name>", or "".
std::string locateAny(std::initializer_list<std::string> names) {
    const Store& s = store();
    for (const std::string* root : {&s.layout, &s.generated}) {
        if (root->empty()) continue;
        for (const std::string& n : names)
            if (listed(*root, n)) return *root + "/" + n;
    }
    // Not listed: added since its folder was read, or named unusually ("a//b", "a/./b"); the
    // disk has the last word.
    for (const std::string* root : {&s.layout, &s.generated}) {
        if (root->empty()) continue;
        for (const std::string& n : names)
            if (std::string f = *root + "/" + n; isFile(f)) return f;
    }
    return {};
}

// First existing "<root>/<relative>" over the search path, or "".
std::string locate(const std::string& relative) {
    if (!safeRelative(relative)) return {};
    return locateAny({relative});
}

std::string stripSuffix(const std::string& p, std::initializer_list<std::string_view> exts) {
    for (auto e : exts)
        if (p.size() > e.size() && p.compare(p.size() - e.size(), e.size(), e) == 0)
            return p.substr(0, p.size() - e.size());
    return p;
}

bool readAll(const std::string& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// The first n bytes of a file (where an SVG says its size); `whole` when that is all of it.
bool readHead(const std::string& file, std::size_t n, std::string& out, bool& whole) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(n, '\0');
    in.read(out.data(), std::streamsize(n));
    const std::streamsize got = in.gcount();
    out.resize(std::size_t(got > 0 ? got : 0));
    whole = std::size_t(got) < n || in.peek() == std::char_traits<char>::eof();
    return !in.bad();
}

}  // namespace

std::uint64_t resourceGeneration() { return store().generation; }

void Resources::setRoots(std::string layoutDir, std::string generatedDir) {
    auto& s = store();
    s.layout = std::move(layoutDir);
    s.generated = std::move(generatedDir);
    s.folders.clear();
    while (s.layout.size() > 1 && s.layout.back() == '/') s.layout.pop_back();
    while (s.generated.size() > 1 && s.generated.back() == '/') s.generated.pop_back();
}

const std::string& Resources::layoutDir() { return store().layout; }
const std::string& Resources::generatedDir() { return store().generated; }

std::string Resources::findFile(const std::string& relative) { return locate(relative); }

Picture* Resources::loadPicture(const std::string& rawPath) {
    auto& s = store();
    std::string path = stripSuffix(rawPath, {".svg"});
    if (auto it = s.pictures.find(path); it != s.pictures.end()) return it->second.get();
    std::string file = locate(path + ".svg");
    if (file.empty()) return nullptr;

    auto pic = std::make_unique<Picture>();
    pic->setPath(path);
    pic->file = file;
    pic->measureLater();
    Picture* raw = pic.get();
    s.pictures.emplace(path, std::move(pic));
    return raw;
}

void Picture::measure() {
    if (measured()) return;
    // Pictures are measured on the frame thread and on the rasterising workers alike.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (measured()) return;
    float w = 0, h = 0, scale = 1;
    bool declared = true;
    // Their sizes come from the root element, so the whole file is read only when that does not
    // give one.
    constexpr std::size_t kHead = 4096;
    std::string text;
    bool whole = false;
    bool read = readHead(file, kHead, text, whole);
    const bool sized = read && svgNaturalSize(text, w, h);
    if (read && !sized && !whole) read = readAll(file, text);
    if (read) scale = svgRasterScale(text);  // the root element is in what was read
    if (!read) {
        // Found when the stage was built, gone or unreadable since.
        Log::warning("cannot read picture " + file);
        w = h = 1;
    } else if (!sized && !svgNaturalSize(text, w, h)) {
        // No size in the markup: the rasteriser falls back to the drawing's bounds, which only a
        // rasterising tells. Fitted into a small square it gives their proportions, whatever
        // their size, without a raster of the whole drawing at one pixel per unit.
        declared = false;
        SDL_RWops* rw = SDL_RWFromConstMem(text.data(), int(text.size()));
        SDL_Surface* surf = rw ? IMG_LoadSizedSVG_RW(rw, kProbeSize, kProbeSize) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (surf) {
            w = float(surf->w);
            h = float(surf->h);
            SDL_FreeSurface(surf);
        } else {
            Log::warning("picture " + file + " is not a readable SVG");
            w = h = 1;
        }
    }
    width.v_ = w;
    height.v_ = h;
    declaredSize.v_ = declared;
    rasterScale.v_ = scale;
    pending_.store(false, std::memory_order_release);
}

AudioClip* Resources::loadClip(const std::string& rawPath) {
    auto& s = store();
    std::string path = stripSuffix(rawPath, {".wav", ".ogg"});
    if (auto it = s.clips.find(path); it != s.clips.end()) return it->second.get();
    if (!safeRelative(path)) return nullptr;
    const std::string file = locateAny({path + ".wav", path + ".ogg"});
    if (file.empty()) return nullptr;
    std::unique_ptr<AudioClip> clip = loadAudioClipFile(file);
    if (!clip) return nullptr;
    clip->setPath(path);
    if (clip->file.empty()) clip->file = file;
    AudioClip* raw = clip.get();
    s.clips.emplace(path, std::move(clip));
    return raw;
}

void Resources::clear() {
    auto& s = store();
    s.pictures.clear();
    s.clips.clear();
    s.folders.clear();
    ++s.generation;
}

}  // namespace pb
