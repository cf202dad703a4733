// Fill outlines for images: plain quads for the linear fills, a fan for the radial one.
#include "platform/render/DrawFill.h"

#include <algorithm>
#include <cmath>

namespace pb {

namespace {
constexpr float kPi = 3.14159265358979f;

// Where a ray from the centre at `degrees` leaves the square [-1, 1]^2, in unit coordinates.
glm::vec2 squareEdge(float degrees) {
    float r = degrees * kPi / 180.f;
    float c = std::cos(r), s = std::sin(r);
    float m = std::max(std::abs(c), std::abs(s));
    return {(c / m + 1.f) * 0.5f, (s / m + 1.f) * 0.5f};
}
}  // namespace

int fillPolygon(FillMethod method, float amount, bool fromEnd, glm::vec2 (&out)[kMaxFillPoints]) {
    float f = method == FillMethod::None ? 1.f : std::clamp(amount, 0.f, 1.f);
    if (!(f > 0.f)) return 0;  // also rejects NaN
    switch (method) {
        case FillMethod::None:
            f = 1.f;
            [[fallthrough]];
        case FillMethod::Horizontal: {
            float a = fromEnd ? 1.f - f : 0.f, b = fromEnd ? 1.f : f;
            out[0] = {a, 1};
            out[1] = {b, 1};
            out[2] = {b, 0};
            out[3] = {a, 0};
            return 4;
        }
        case FillMethod::Vertical: {
            float a = fromEnd ? 1.f - f : 0.f, b = fromEnd ? 1.f : f;
            out[0] = {0, b};
            out[1] = {1, b};
            out[2] = {1, a};
            out[3] = {0, a};
            return 4;
        }
        case FillMethod::Radial: {
            if (f >= 1.f) return fillPolygon(FillMethod::None, 1.f, false, out);
            float sweep = 360.f * f;
            float dir = fromEnd ? 1.f : -1.f;  // clockwise is decreasing angle
            int n = 0;
            out[n++] = {0.5f, 0.5f};
            out[n++] = {0.5f, 1.f};  // the top
            for (float corner : {45.f, 135.f, 225.f, 315.f})
                if (corner < sweep) out[n++] = squareEdge(90.f + dir * corner);
            out[n++] = squareEdge(90.f + dir * sweep);
            return n;
        }
    }
    return 0;
}

}  // namespace pb
