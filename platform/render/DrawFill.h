// The outline of a partly filled image in unit rectangle coordinates (0..1, y up): the part that
// a horizontal, vertical or radial fill leaves visible. Drawn as a triangle fan from point 0.
#pragma once

#include <glm/vec2.hpp>

#include "platform/ui/Image.h"

namespace pb {

constexpr int kMaxFillPoints = 8;

// Writes the polygon into `out` and returns its number of points; 0 when nothing is visible.
// Quads start at the top-left corner and run clockwise: the order in which the software renderer
// recognises a rectangle and blits it instead of rasterising two triangles.
// Radial fills run clockwise from the top (counter-clockwise with fromEnd), over the rectangle
// stretched to a square, so that the diagonals reach the corners.
int fillPolygon(FillMethod method, float amount, bool fromEnd, glm::vec2 (&out)[kMaxFillPoints]);

}  // namespace pb
