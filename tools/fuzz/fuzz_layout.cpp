// libFuzzer target: the layout loader on any text, as a stage file. A stage with problems is
// reported as LayoutErrors; anything else escaping, a crash or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Registration.h"
#include "platform/assets/Asset.h"
#include "platform/core/Log.h"
#include "platform/layout/Layout.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pb::Log::setEcho(false);
    pb::Resources::setRoots(PRANKBOX_LAYOUT_DIR, PRANKBOX_GENERATED_DIR);
    pb::registerAllTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        pb::Layout::loadText(text, "stages/fuzz.json");
    } catch (const pb::LayoutErrors&) {
    }
    pb::Log::clearMemory();
    return 0;
}
