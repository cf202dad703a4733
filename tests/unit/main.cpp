// Test entry: registers the runtime layer's types once and keeps the log off standard error.
#include <gtest/gtest.h>

#include "Log.h"
#include "Registration.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    pb::registerPlatformTypes();
    pb::Log::setEcho(false);
    return RUN_ALL_TESTS();
}
