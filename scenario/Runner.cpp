// The scenario driver's file loop: lines in order, each one through the command table, frames at
// the fixed frame time, and the report.
#include "scenario/Runner.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "platform/core/FrameTime.h"
#include "platform/core/Log.h"
#include "platform/core/Platform.h"
#include "platform/core/Reflect.h"
#include "platform/layout/Layout.h"
#include "platform/render/Renderer.h"
#include "scenario/Run.h"

namespace pb::scn {

namespace fs = std::filesystem;

namespace {

// The break goes in front of a line once the text is no longer empty, so {"a", "b"} gives "a\nb"
// with none at the end; printReport indents what follows each break.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += (s.empty() ? "" : "\n") + l;
    return s;
}

}  // namespace

// The screen size is copied, so a run can change its own, while the owner and its options are held
// by reference: the Runner has to outlive the Run.
Run::Run(Runner& owner, std::string name, std::string baseDir)
    : screen(owner.options().screen),
      owner_(owner),
      opt_(owner.options()),
      name_(std::move(name)),
      baseDir_(std::move(baseDir)) {}

// A failing line is recorded and the next one still runs. AbortFile, thrown once the failure
// behind it is in the report, skips the remaining lines, and finish() runs on that path too.
FileReport Run::run(const std::string& text) {
    report_.file = name_;
    resetWorld();
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    try {
        while (std::getline(in, raw)) {
            ++number;
            if (number == 1 && raw.starts_with("\xEF\xBB\xBF")) raw.erase(0, 3);  // UTF-8 BOM
            std::string_view sv(raw);
            // runFile reads in binary mode, so a file with CRLF line ends still has its '\r' here.
            while (!sv.empty() && (sv.back() == '\r' || sv.back() == ' ' || sv.back() == '\t'))
                sv.remove_suffix(1);
            std::size_t first = sv.find_first_not_of(" \t");
            // Skipped lines have already been counted, so reported numbers match the file as an
            // editor shows it.
            if (first == std::string_view::npos || sv[first] == '#') continue;
            Line line;
            line.number = number;
            line.text = std::string(sv.substr(first));
            runLine(line);
        }
        // A file of nothing but setup lines still has to load its first stage, so a stage that
        // cannot load is reported. With an empty text the number is 0, and printReport then leaves
        // out the line.
        if (!started_) {
            Line eof{number, "(end of file)", {}};
            startRun(eof, opt_.firstStage);
        }
    } catch (const AbortFile&) {
    }
    finish();
    return report_;
}

// Records and returns; a caller that must stop the line or the file throws afterwards.
void Run::fail(const Line& l, std::string expected, std::string seen) {
    report_.failures.push_back({l.number, l.text, std::move(expected), std::move(seen)});
}

// Turns whatever a line throws into a failure in the report. The specific handlers must stay above
// std::exception, which would otherwise catch a ResolveError first and lose its wording.
void Run::runLine(Line& line) {
    try {
        line.tokens = tokenize(line.text);
        Cursor c(line.tokens, 0);
        std::string name = c.word("a command");
        const Command* cmd = findCommand(name);
        if (!cmd) throw LineError{commandList(), fmt::format("unknown command \"{}\"", name)};
        // The first command that is not setup starts the run by itself. An unknown name has thrown
        // by now, so a mistyped line does not start it.
        if (!cmd->setup && !started_) startRun(line, opt_.firstStage);
        cmd->run(*this, line, c);
    } catch (const AbortFile&) {
        throw;
    } catch (const LineError& e) {
        fail(line, e.expected, e.seen);
    } catch (const SyntaxError& e) {
        fail(line, e.expected, e.seen);
    } catch (const ResolveError& e) {
        fail(line, "a reference that leads somewhere", e.what());
    } catch (const ReflectError& e) {
        fail(line, "a value the field or operation accepts", e.what());
    } catch (const LayoutErrors& e) {
        fail(line, "the stage to load", joinLines(e.lines));
        // Thrown from inside a handler, this is not caught by the handlers beside it and goes
        // straight to run().
        throw AbortFile{};
    } catch (const std::exception& e) {
        fail(line, "the line to run", fmt::format("exception: {}", e.what()));
    }
}

void Run::startRun(const Line& line, const std::string& stage, bool boot) {
    // Set before anything below can throw, so that a later line does not start the run a second
    // time.
    started_ = true;
    if (!boot) Engine::get().skipStartupHooks();
    applyHostPlatform();
    Engine::get().setScreenSize(screen);
    try {
        if (stage.ends_with(".json")) {
            // A stage file is a test fixture: it is installed as it is, without the
            // program's start-up step (which would move on to the notice stage).
            auto root = buildStage(stage);
            // Must come before the move on the next line, after which `root` is null.
            applyHostMode(root.get());
            Engine::get().setStage(std::move(root), stage);
        } else {
            Engine::get().loadStageNow(stage);
        }
    } catch (const LayoutErrors& e) {
        fail(line, fmt::format("stage {} to load", stage),
             e.lines.empty() ? std::string(e.what()) : joinLines(e.lines));
        throw AbortFile{};
    } catch (const std::exception& e) {
        fail(line, fmt::format("stage {} to load", stage), e.what());
        throw AbortFile{};
    }
}

void Run::frame(const Line& line) {
    Engine& e = Engine::get();
    // A backgrounded app is suspended: the driver's time passes, the app's does not.
    if (Platform::inBackground()) {
        e.input.endFrame();  // no frame runs to use it up
        return;
    }
    const auto began = std::chrono::steady_clock::now();
    try {
        e.frame(dt);
        if (owner_.timingFrames()) {
            // A LineError from here is not a std::exception, so it passes the handlers below
            // unchanged and fails the line with its own text.
            Renderer& r = owner_.renderer(int(screen.x), int(screen.y));
            r.setSkipUnchanged(true);
            r.setWaitForPictures(false);  // as the window: pictures come from the workers
            r.draw(e.stage());
            owner_.recordFrame(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began)
                    .count());
        }
    } catch (const LayoutErrors& err) {
        fail(line, "the requested stage to load",
             err.lines.empty() ? std::string(err.what()) : joinLines(err.lines));
        throw AbortFile{};
    } catch (const std::exception& err) {
        // Fails just this line: the exception leaves the loop in frames(), so the line's remaining
        // frames do not run, but the file goes on.
        throw LineError{"the frame to run", fmt::format("exception: {}", err.what())};
    }
}

namespace {

LineError tooManyFrames(double seconds, float dt) {
    return LineError{fmt::format("at most {} frames on one line", kMaxFramesPerLine),
                     fmt::format("{:g} s at a frame time of {:g} s", seconds, dt)};
}

}  // namespace

void Run::frames(const Line& line, long long n) {
    // Checked before the loop, so a refused count leaves the world untouched. Zero or a negative
    // count runs nothing.
    if (n > kMaxFramesPerLine)
        throw LineError{fmt::format("at most {} frames on one line", kMaxFramesPerLine),
                        fmt::format("{} frames", n)};
    for (long long i = 0; i < n; ++i) frame(line);
}

// Counted in the engine's frame-exact ticks, so that a wait ends at the same frame as a
// routine's wait of the same length does: the fewest frames whose sum reaches s.
int Run::framesFor(double s) const {
    const std::int64_t want = FrameTime::seconds(s).ticks;
    // At least one tick, since a frame time that rounds to zero ticks would divide by zero below.
    const std::int64_t step = std::max<std::int64_t>(FrameTime::seconds(dt).ticks, 1);
    // Division rounded up: with 10 ticks wanted and 4 a frame, 9 / 4 + 1 = 3 frames; with 8
    // wanted, 7 / 4 + 1 = 2, an exact fit that adds no extra frame.
    const std::int64_t n = want <= 0 ? 0 : (want - 1) / step + 1;
    // Compared in 64 bits, before the narrowing to int could change the number.
    if (n > kMaxFramesPerLine) throw tooManyFrames(s, dt);
    return int(n);
}

// The most frames whose sum stays within s.
int Run::framesWithin(double s) const {
    const std::int64_t want = FrameTime::seconds(s).ticks;
    const std::int64_t step = std::max<std::int64_t>(FrameTime::seconds(dt).ticks, 1);
    // Rounded down, unlike framesFor: 10 ticks at 4 a frame give 2 frames, and a time shorter than
    // one frame gives 0.
    const std::int64_t n = want / step;
    if (n > kMaxFramesPerLine) throw tooManyFrames(s, dt);
    return int(n);
}

Runner::Runner(Options o) : opt_(std::move(o)) {
    if (!opt_.frameTimes.empty()) {
        frameOut_ = std::make_unique<std::ofstream>(opt_.frameTimes, std::ios::trunc);
        // A file that cannot be opened leaves the pointer null, and recordFrame writes through it
        // without a check, so it may be called only while the stream exists.
        if (!*frameOut_) frameOut_.reset();
    }
}
Runner::~Runner() = default;

// One renderer is kept and reused while the size stays the same. Another size destroys it, so a
// reference from an earlier call must not be held across calls.
Renderer& Runner::renderer(int width, int height) {
    if (!renderer_ || rw_ != width || rh_ != height) {
        renderer_ = std::make_unique<Renderer>();
        if (!renderer_->openHeadless(width, height))
            throw LineError{"a headless renderer", "the renderer could not be opened"};
        rw_ = width;
        rh_ = height;
    }
    return *renderer_;
}

void Runner::recordFrame(double milliseconds) {
    std::string panel = opt_.openPanel ? opt_.openPanel() : std::string();
    // The dash keeps three columns in every row, as in `12 3.142 -`.
    if (panel.empty()) panel = "-";
    *frameOut_ << frameIndex_++ << ' ' << fmt::format("{:.3f}", milliseconds) << ' ' << panel
               << '\n';
}

FileReport Runner::runText(const std::string& text, const std::string& name,
                           const std::string& baseDir) {
    Run run(*this, name, baseDir);
    return run.run(text);
}

FileReport Runner::runFile(const std::string& path) {
    auto unreadable = [&](std::string why) {
        FileReport r;
        r.file = path;
        r.failures.push_back({0, "", "a readable scenario file", std::move(why)});
        return r;
    };
    // A folder opens as a stream on Linux and reads as nothing, which would pass.
    std::error_code ec;
    // With the error code this does not throw; a missing path is simply not a directory and fails
    // at the open below.
    fs::file_status st = fs::status(path, ec);
    if (fs::is_directory(st)) return unreadable(path + " is a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return unreadable("cannot open " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    // Tests bad() and not fail(): copying an empty file inserts no characters, which sets the fail
    // bit on `ss`, and an empty scenario is still a readable one.
    if (in.bad() || ss.bad()) return unreadable("cannot read " + path);
    // A bare file name has no parent path, so its base becomes the working folder.
    fs::path dir = fs::path(path).parent_path();
    return runText(ss.str(), path, dir.empty() ? "." : dir.string());
}

void printReport(const FileReport& r, std::ostream& out) {
    auto indented = [](const std::string& s) {
        std::string o;
        for (char ch : s) o += ch == '\n' ? std::string("\n    ") : std::string(1, ch);
        return o;
    };
    for (const auto& f : r.failures) {
        if (f.line > 0)
            out << r.file << ":" << f.line << ": " << f.text << "\n";
        else
            out << r.file << ":\n";
        out << "  expected: " << indented(f.expected) << "\n";
        out << "  seen: " << indented(f.seen) << "\n";
    }
}

// Returns 0 when no file failed, an empty list included, and 1 otherwise.
int runFiles(Runner& runner, const std::vector<std::string>& files, std::ostream& out) {
    int passed = 0, failed = 0;
    for (const auto& f : files) {
        FileReport r = runner.runFile(f);
        printReport(r, out);
        // Each report is out before the next file starts, so it is not lost if that one ends the
        // process.
        out.flush();
        (r.passed() ? passed : failed)++;
    }
    Log::setEcho(true);
    out << passed << " passed, " << failed << " failed\n";
    return failed == 0 ? 0 : 1;
}

}  // namespace pb::scn
