// Test entry: keeps SDL and OpenAL off any display and sound card, registers the runtime layer's
// types once and keeps the log off standard error.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Registration.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
    // Set here rather than as test properties: CTest passes only the first of several variables
    // that test discovery is given. A caller's own choice wins.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    ::testing::InitGoogleTest(&argc, argv);
    pb::registerPlatformTypes();
    pb::Log::setEcho(false);
    return RUN_ALL_TESTS();
}
