// Compares two folders of screenshots (or two PNG files) pixel by pixel: per picture, how many
// pixels differ by more than a tolerance in any channel, the largest difference, and where the
// differing pixels lie. Used to check that a rendering change looks the same.
//   picdiff [--tolerance N] [--diff DIR] BEFORE AFTER
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Converts to ARGB8888 so that, whatever format the file had, each channel sits at the same shift
// in both pictures. Returns null when reading or converting fails; otherwise the caller frees the
// surface.
SDL_Surface* load(const fs::path& p) {
    SDL_Surface* s = IMG_Load(p.string().c_str());
    if (!s) return nullptr;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return c;
}

// Returns false when the pictures cannot be compared.
bool compare(const fs::path& a, const fs::path& b, int tolerance, const fs::path& diffOut,
             long& differing, long& total) {
    SDL_Surface* sa = load(a);
    SDL_Surface* sb = load(b);
    // The null tests come first, so sizes are read only from pictures that both loaded.
    bool ok = sa && sb && sa->w == sb->w && sa->h == sb->h;
    if (!ok) {
        std::printf("%s: cannot compare (%s)\n", a.filename().string().c_str(),
                    !sa || !sb ? "unreadable" : "sizes differ");
    } else {
        // Stays null without an output path, and the marking and saving below are then skipped.
        SDL_Surface* d = diffOut.empty() ? nullptr
                                         : SDL_CreateRGBSurfaceWithFormat(0, sa->w, sa->h, 32,
                                                                          SDL_PIXELFORMAT_ARGB8888);
        long over = 0, sum = 0;
        int worst = 0;
        // The box starts inside out, so the first differing pixel sets both ends: at x = 5 in a
        // picture 100 wide, min(100, 5) and max(-1, 5) both give 5.
        int x0 = sa->w, y0 = sa->h, x1 = -1, y1 = -1;
        for (int y = 0; y < sa->h; ++y) {
            // The pitch counts bytes and may include padding, so the row is found on a byte
            // pointer before the cast to pixels.
            auto* ra = reinterpret_cast<const Uint32*>(static_cast<Uint8*>(sa->pixels) + y * sa->pitch);
            auto* rb = reinterpret_cast<const Uint32*>(static_cast<Uint8*>(sb->pixels) + y * sb->pitch);
            for (int x = 0; x < sa->w; ++x) {
                int m = 0;
                // Blue, green and red only; a difference in alpha alone doesn't count.
                for (int sh : {0, 8, 16}) {
                    int ca = int((ra[x] >> sh) & 0xff), cb = int((rb[x] >> sh) & 0xff);
                    m = std::max(m, std::abs(ca - cb));
                }
                // Sums over every pixel, also those within tolerance, so the mean can show a
                // slight overall shift while the count stays 0.
                sum += m;
                worst = std::max(worst, m);
                // Strictly greater: at tolerance 8, a difference of 8 passes and 9 counts.
                const bool bad = m > tolerance;
                if (bad) {
                    ++over;
                    x0 = std::min(x0, x), y0 = std::min(y0, y);
                    x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
                if (d) {
                    auto* rd = reinterpret_cast<Uint32*>(static_cast<Uint8*>(d->pixels) + y * d->pitch);
                    // Green shows the size of the difference, eightfold and capped from 32 up; red
                    // marks pixels over tolerance. At tolerance 8, m = 10 gives green 80 and the
                    // pixel 0xffff5000, m = 3 gives 0xff001800.
                    Uint32 g = Uint32(std::min(255, m * 8));
                    rd[x] = 0xff000000u | (bad ? 0xff0000u : 0) | (g << 8);
                }
            }
        }
        const long n = long(sa->w) * sa->h;
        std::printf("%s: %ld of %ld pixels over %d (%.3f %%), largest %d, mean %.3f", a.filename().string().c_str(), over, n, tolerance,
                    100.0 * double(over) / double(n), worst, double(sum) / double(n));
        if (over) std::printf(", within x %d-%d y %d-%d", x0, x1, y0, y1);
        std::printf("\n");
        differing += over;
        total += n;
        if (d) {
            fs::create_directories(diffOut.parent_path());
            IMG_SavePNG(d, diffOut.string().c_str());
            SDL_FreeSurface(d);
        }
    }
    // One picture may have loaded without the other, so each is freed on its own.
    if (sa) SDL_FreeSurface(sa);
    if (sb) SDL_FreeSurface(sb);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    int tolerance = 8;
    fs::path diffDir;
    std::vector<fs::path> paths;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--tolerance" && i + 1 < argc)
            tolerance = std::atoi(argv[++i]);
        else if (a == "--diff" && i + 1 < argc)
            diffDir = argv[++i];
        else
            paths.push_back(a);
    }
    if (paths.size() != 2) {
        std::fprintf(stderr, "usage: picdiff [--tolerance N] [--diff DIR] BEFORE AFTER\n");
        return 2;
    }
    std::vector<std::pair<fs::path, fs::path>> pairs;
    if (fs::is_directory(paths[0])) {
        // The first folder decides the list; a picture lacking in the second is reported as
        // unreadable.
        for (const auto& e : fs::directory_iterator(paths[0]))
            if (e.path().extension() == ".png") pairs.push_back({e.path(), paths[1] / e.path().filename()});
        // Directory order is unspecified; sorting keeps reports comparable between runs.
        std::sort(pairs.begin(), pairs.end());
    } else {
        pairs.push_back({paths[0], paths[1]});
    }
    long differing = 0, total = 0;
    bool ok = true;
    // The call stands left of && so that it runs for each pair even after one has failed.
    for (const auto& [a, b] : pairs)
        ok = compare(a, b, tolerance, diffDir.empty() ? fs::path() : diffDir / a.filename(),
                     differing, total) && ok;
    // With nothing compared the total is 0, and the test avoids dividing by it.
    std::printf("%zu pictures, %ld of %ld pixels over %d (%.3f %%)\n", pairs.size(), differing,
                total, tolerance, total ? 100.0 * double(differing) / double(total) : 0.0);
    return ok ? 0 : 1;
}
