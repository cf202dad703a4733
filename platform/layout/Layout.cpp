// The layout's entry points: a stage by name, a stage file, or a stage given as text.
#include "platform/layout/Layout.h"

#include <fmt/format.h>

#include <exception>
#include <system_error>
#include <thread>

#include "platform/assets/Asset.h"
#include "platform/layout/Loader.h"

namespace pb {

namespace {

using loader::Loader;
using loader::readFile;
namespace fs = std::filesystem;

// A file's name for messages: relative to the layout folder when it is inside it.
std::string displayName(const fs::path& file, const std::string& layoutDir) {
    std::error_code ec;
    // Made absolute and freed of ".." and links first, so that the comparison with the folder does
    // not depend on how the path was spelt.
    fs::path abs = fs::weakly_canonical(fs::absolute(file, ec), ec);
    fs::path dir = fs::weakly_canonical(fs::absolute(layoutDir, ec), ec);
    fs::path rel = abs.lexically_relative(dir);
    // A relative path that starts with ".." lies outside the folder, and the name is then shown as
    // it was given.
    if (!rel.empty() && !rel.generic_string().starts_with("..")) return rel.generic_string();
    return file.generic_string();
}

std::unique_ptr<Node> loadPath(const fs::path& file, const std::string& shown) {
    const std::string& dir = Resources::layoutDir();
    std::optional<std::string> text = readFile(file);
    // An unreadable file is thrown as the same type as layout problems, so callers have one kind
    // to catch.
    if (!text) throw LayoutErrors({shown + ": cannot read the file"});
    // A new loader each time: ids, cached prefabs and errors do not carry over from one load to
    // the next.
    return Loader(dir).stage(*text, shown);
}

// The one stage built ahead, if any: its builder thread, then what it built or threw.
struct Ahead {
    std::string stage, dir;
    std::thread thread;
    std::unique_ptr<Loader> loader;
    std::exception_ptr error;
    bool pending = false;

    ~Ahead() { drop(); }
    // Waits for the build; what it built stays until taken or dropped.
    void settle() {
        if (thread.joinable()) thread.join();
    }
    void drop() {
        settle();
        loader.reset();
        error = nullptr;
        pending = false;
    }
};

Ahead& ahead() {
    static Ahead a;
    return a;
}

const std::string kStagesFolder = "stages/";

}  // namespace

LayoutErrors::LayoutErrors(std::vector<std::string> l)
    : std::runtime_error(loader::joinLines(l)), lines(std::move(l)) {}

bool Layout::isStageName(const std::string& s) {
    // A name, not a path: nothing that could leave the stages folder or name another file.
    return !s.empty() && s != "." && s != ".." && s.find_first_of("/\\:") == std::string::npos &&
           s.find('\0') == std::string::npos && !s.ends_with(".json");
}

std::unique_ptr<Node> Layout::loadStage(const std::string& stageName) {
    if (!isStageName(stageName))
        throw LayoutErrors(
            {fmt::format("\"{}\" is not a stage name (a stage of the stages "
                         "folder, named without a path or \".json\")",
                         stageName)});
    std::string rel = kStagesFolder + stageName + ".json";
    Ahead& a = ahead();
    if (a.pending) {
        a.settle();
        if (a.stage == stageName && a.dir == Resources::layoutDir()) {
            std::unique_ptr<Loader> built = std::move(a.loader);
            std::exception_ptr error = a.error;
            a.drop();
            if (error) std::rethrow_exception(error);
            return built->finish();
        }
        a.drop();
    }
    return loadPath(fs::path(Resources::layoutDir()) / rel, rel);
}

std::unique_ptr<Node> Layout::loadFile(const std::string& file) {
    ahead().drop();
    return loadPath(file, displayName(file, Resources::layoutDir()));
}

void Layout::buildAhead(const std::string& stageName) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    (void)stageName;  // the page has no threads: the load builds it all
#else
    Ahead& a = ahead();
    a.drop();
    if (!isStageName(stageName)) return;
    a.stage = stageName;
    a.dir = Resources::layoutDir();
    a.loader = std::make_unique<Loader>(a.dir);
    try {
        a.thread = std::thread([&a] {
            try {
                const std::string rel = kStagesFolder + a.stage + ".json";
                std::optional<std::string> text = readFile(fs::path(a.dir) / rel);
                if (!text) throw LayoutErrors({rel + ": cannot read the file"});
                a.loader->build(*text, rel);
            } catch (...) {
                a.error = std::current_exception();
            }
        });
        a.pending = true;
    } catch (const std::system_error&) {
        a.loader.reset();  // no thread to be had: the load builds it all
    }
#endif
}

void Layout::dropBuiltAhead() { ahead().drop(); }

void Layout::prefetchStage(const std::string& stageName) {
    if (!isStageName(stageName)) return;
    const std::string& dir = Resources::layoutDir();
    loader::prefetchStage(dir, (fs::path(dir) / "stages" / (stageName + ".json")).string());
}

std::unique_ptr<Node> Layout::loadText(const std::string& json, const std::string& fileName) {
    ahead().drop();
    return Loader(Resources::layoutDir()).stage(json, fileName);
}

}  // namespace pb
