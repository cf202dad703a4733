// The kill drill's writer and checker. `write FILE` rewrites the preference store as fast as it
// can, a counter and a padding of changing length each time, and prints each counter value once
// its write has returned; `check FILE` reads the store strictly (nothing moved, nothing repaired)
// and prints the counter, or fails when the file does not parse.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Prefs.h"

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "write") != 0 && std::strcmp(argv[1], "check") != 0)) {
        std::fprintf(stderr, "usage: prefs_writer write|check FILE\n");
        return 2;
    }
    const std::string file = argv[2];
    if (std::strcmp(argv[1], "check") == 0) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::printf("0\n");  // no store yet
            return 0;
        }
        std::stringstream text;
        text << in.rdbuf();
        pb::Prefs::Parsed p = pb::Prefs::parse(text.str());
        if (!p.error.empty() || !p.problems.empty()) {
            std::fprintf(stderr, "%s does not parse: %s\n", file.c_str(),
                         p.error.empty() ? p.problems[0].c_str() : p.error.c_str());
            return 1;
        }
        auto it = p.values.find("counter");
        std::printf("%d\n", it == p.values.end() ? 0 : std::get<int>(it->second));
        return 0;
    }
    pb::Log::setEcho(true);
    pb::Prefs& prefs = pb::Prefs::get();
    prefs.open(file);
    std::mt19937 rng(std::random_device{}());
    for (int n = prefs.getInt("counter") + 1;; ++n) {
        prefs.setInt("counter", n);
        prefs.setString("pad",
                        std::string(std::uniform_int_distribution<int>(0, 300000)(rng), 'x'));
        if (!prefs.flush()) return 1;
        std::printf("%d\n", n);
        std::fflush(stdout);
    }
}
