// The in-memory log is a ring: a program that runs for days keeps the latest lines, in order.
#include <gtest/gtest.h>

#include "platform/core/Log.h"

using namespace pb;

TEST(LogMemory, KeepsTheLatestLinesInOrderAndCanKeepAll) {
    Log::setEcho(false);
    Log::clearMemory();
    Log::setMemoryLimit(100);
    std::size_t seen = 0;
    Log::setListener([&](const LogEntry&) { ++seen; });
    for (int i = 0; i < 1000; ++i)
        Log::write(i % 3 ? LogLevel::Log : LogLevel::Error, std::to_string(i));
    Log::setListener(nullptr);
    EXPECT_EQ(seen, 1000u) << "the listener sees every line, kept or not";
    ASSERT_EQ(Log::entries().size(), 100u);
    EXPECT_EQ(Log::entries().front().text, "900");
    EXPECT_EQ(Log::entries().back().text, "999");
    EXPECT_EQ(Log::entries().back().level, LogLevel::Error);

    Log::setMemoryLimit(0);
    for (int i = 0; i < 1000; ++i) Log::log("more");
    EXPECT_EQ(Log::entries().size(), 1100u);
    Log::setMemoryLimit(10);  // a lower bound applies at once
    EXPECT_EQ(Log::entries().size(), 10u);
    Log::setMemoryLimit(Log::kDefaultMemoryLimit);
    Log::clearMemory();
}
