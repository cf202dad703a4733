// Runs scenario files headless and deterministically: a fresh engine, store, log, tweens and
// audio state for each file, fixed frame time, simulated input and a simulated host. Every line
// runs; every failure is reported with its line, what was expected and what was seen. The
// language's commands are in Commands.cpp, its checks in Checks.cpp (see Run.h to add one).
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace pb {
class Renderer;
}

namespace pb::scn {

struct Options {
    std::string shotsDir;             // where `screenshot` writes; "" = next to the scenario
    std::string firstStage = "main";  // the stage a run starts from without `start STAGE`
    bool echoLog = false;             // also write the system's log to standard error
    glm::vec2 screen{1080, 1920};     // the screen of a file without a `screen` line
    // When set, every frame is also drawn as the window draws it (a frame that looks like the
    // last one is skipped) and "INDEX MILLISECONDS PANEL" is written here per frame: the time
    // of the frame's update and draw, and the panel open then.
    std::string frameTimes;
    std::function<std::string()> openPanel;  // the panel's name for those lines; "-" for none
};

struct Failure {
    int line = 0;  // 1-based; 0 for the file as a whole
    std::string text;
    std::string expected;
    std::string seen;
};

struct FileReport {
    std::string file;
    std::vector<Failure> failures;
    bool passed() const { return failures.empty(); }
};

class Runner {
  public:
    explicit Runner(Options o = {});
    ~Runner();

    FileReport runFile(const std::string& path);
    // `name` is used in reports; relative stage files and screenshots are taken from `baseDir`.
    FileReport runText(const std::string& text, const std::string& name,
                       const std::string& baseDir = ".");

    const Options& options() const { return opt_; }
    // Headless renderer of the screen size, opened on first use.
    Renderer& renderer(int width, int height);
    // Frame times asked for (Options::frameTimes) and the file for them could be opened.
    bool timingFrames() const { return frameOut_ != nullptr; }
    void recordFrame(double milliseconds);

  private:
    Options opt_;
    std::unique_ptr<Renderer> renderer_;
    int rw_ = 0, rh_ = 0;
    std::unique_ptr<std::ofstream> frameOut_;
    long frameIndex_ = 0;
};

// "FILE:LINE: TEXT" then "  expected: ..." and "  seen: ..." for each failure.
void printReport(const FileReport& r, std::ostream& out);

// Runs each file on a runtime the caller has set up, prints its failures and the closing line
// "N passed, N failed" (files); gives the exit status: 0 only when every file passed.
int runFiles(Runner& runner, const std::vector<std::string>& files, std::ostream& out);

}  // namespace pb::scn
