// libFuzzer target: the preference store's reader on any file content. Whatever the text, the
// reader keeps or replaces each value without crashing, and what it kept comes back unchanged
// after the store writes and reads it again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Prefs.h"

namespace {
std::string gDir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pb::Log::setEcho(false);
    namespace fs = std::filesystem;
    fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    gDir = (base / ("prankbox-fuzz-prefs-" + std::to_string(::getpid()))).string();
    fs::create_directories(gDir);
    std::atexit([] { fs::remove_all(gDir); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    pb::Prefs::Parsed parsed = pb::Prefs::parse(text);
    if (!parsed.error.empty() || size > 8192) return 0;

    // Through the file: open (repairs and copies aside), write back, read again.
    namespace fs = std::filesystem;
    fs::remove_all(gDir);
    fs::create_directories(gDir);
    const std::string file = gDir + "/prefs.json";
    std::ofstream(file, std::ios::binary) << text;
    pb::Prefs store;
    store.open(file);
    if (store.values() != parsed.values) std::abort();
    store.setInt("fuzz.touched", 1);  // makes it write even when nothing was repaired
    if (!store.flush()) std::abort();
    pb::Prefs again;
    again.open(file);
    auto expected = parsed.values;
    expected["fuzz.touched"] = 1;
    if (again.values() != expected) std::abort();
    pb::Log::clearMemory();
    return 0;
}
