// Turned triangles drawn straight into a software renderer's surface. SDL's software renderer
// rasterises a turned textured triangle through a general path, a pixel at a time with its
// blend looked up per pixel (some 30 ns a pixel: a gun model of 14 layers turned at 1080 x 1920
// took 150 ms a frame). Here each row is walked with the texture position stepped in fixed
// point, blended as SDL blends, two pixels to a vector operation, and the rows are shared with a
// helper thread. Upright pictures are drawn here too, faster than SDL draws them: blended
// (tinted, faded, stretched or texel for pixel), opaque and stretched, and translucent
// rectangles. SDL keeps what it does at memory speed: opaque copies and opaque fills.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace pb::draw {

// The surface that a headless renderer draws on (ARGB8888).
struct SoftTarget {
    std::uint32_t* pixels = nullptr;
    int pitch = 0;  // in pixels
    int w = 0, h = 0;
    explicit operator bool() const { return pixels != nullptr; }
};

// Which pixels a picture's opaque texels will cover, so that what lies below it need not be
// drawn there: one byte a pixel of the target, a pixel covered when it holds `mark`.
struct Cover {
    enum class Mode { Off, Mark, Skip };
    std::uint8_t* bytes = nullptr;
    int pitch = 0;
    std::uint8_t mark = 1;
    // Mark: nothing is drawn; the pixels that the call would make opaque are marked.
    // Skip: the call is drawn except on marked pixels.
    Mode mode = Mode::Off;
};

// A surface as a texture. On the software renderer it is one that `softTriangles` can read
// (streaming, so that locking it gives its own pixels, with nothing copied).
SDL_Texture* textureFrom(SDL_Renderer* sdl, SDL_Surface* surf);

// Draws the triangles `indices` of `verts` (one colour for all, as the renderer's callers give
// them), textured by `tex` (nullptr: the colour alone) and blended as SDL blends `mode`
// (NONE or BLEND). `smooth`: the texture sampled bilinearly, as SDL stretches an upright
// picture; else the nearest texel, as SDL samples a turned one. False when it cannot (a
// texture it cannot read, colours that differ): the caller draws them through SDL. Whatever
// SDL has queued must be drawn first.
// `cover`: see Cover; nullptr or Off draws as usual. `content`: the texels of `tex` that are
// not clear (nullptr: all may be), so that a blended call leaves out the pixels that would take
// only clear ones; it draws the same pixels.
bool softTriangles(const SoftTarget& dst, SDL_Texture* tex, const SDL_Vertex* verts,
                   const int* indices, int count, SDL_BlendMode mode, bool smooth = false,
                   const Cover* cover = nullptr, const SDL_Rect* content = nullptr);

}  // namespace pb::draw
