// Compares two pictures of one size pixel by pixel: how many pixels differ by more than a
// tolerance in any channel, and the largest difference. For "nothing looks different" checks of
// the tour's pictures before and after a change: png_diff BEFORE.png AFTER.png [TOLERANCE
// [MARKED.png]]; MARKED.png is the second picture with the differing pixels in red.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

SDL_Surface* load(const char* file) {
    SDL_Surface* s = IMG_Load(file);
    if (!s) {
        std::fprintf(stderr, "png_diff: cannot read %s: %s\n", file, IMG_GetError());
        return nullptr;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return argb;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: png_diff BEFORE.png AFTER.png [TOLERANCE [MARKED.png]]\n");
        return 2;
    }
    const int tolerance = argc > 3 ? std::atoi(argv[3]) : 0;
    SDL_Surface* a = load(argv[1]);
    SDL_Surface* b = load(argv[2]);
    if (!a || !b) return 2;
    if (a->w != b->w || a->h != b->h) {
        std::printf("%s: sizes differ (%dx%d, %dx%d)\n", argv[2], a->w, a->h, b->w, b->h);
        return 1;
    }
    long differing = 0;
    int largest = 0;
    int x0 = a->w, y0 = a->h, x1 = -1, y1 = -1;  // where the differing pixels are
    for (int y = 0; y < a->h; ++y) {
        auto* pa =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + y * a->pitch);
        auto* pb = reinterpret_cast<Uint32*>(static_cast<Uint8*>(b->pixels) + y * b->pitch);
        for (int x = 0; x < a->w; ++x) {
            int worst = 0;
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(
                    worst, std::abs(int((pa[x] >> shift) & 0xff) - int((pb[x] >> shift) & 0xff)));
            largest = std::max(largest, worst);
            if (worst > tolerance) {
                ++differing;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x),
                y1 = std::max(y1, y);
                if (argc > 4) pb[x] = 0xffff0000;
            }
        }
    }
    const double total = double(a->w) * a->h;
    std::printf("%s: %ld of %.0f pixels differ by more than %d (%.3f %%), largest difference %d\n",
                argv[2], differing, total, tolerance, 100.0 * differing / total, largest);
    if (differing) std::printf("  within x %d..%d, y %d..%d (from the top left)\n", x0, x1, y0, y1);
    if (argc > 4 && IMG_SavePNG(b, argv[4]) != 0)
        std::fprintf(stderr, "png_diff: cannot write %s: %s\n", argv[4], IMG_GetError());
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    return differing ? 1 : 0;
}
