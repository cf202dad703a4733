// The root of an SVG document as the picture cache and the renderer read it: its natural size,
// and a copy stretched to any pixel size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

// The root element of an SVG document: its attributes with their places in the text.
struct SvgRoot {
    struct Attr {
        std::string_view name, value;
        std::size_t begin, end;  // the whole `name="value"` in the text
    };
    std::size_t nameEnd = 0;  // just after "<svg"
    std::size_t tagEnd = 0;   // at the '>' or "/>" that closes the root tag
    std::vector<Attr> attrs;
    const Attr* find(std::string_view name) const;
};
// False when the first element is not <svg> or its tag is malformed.
bool parseSvgRoot(std::string_view text, SvgRoot& out);

// Natural size of an SVG document as the rasteriser sees it: the root's width and height (in
// px, other absolute units converted at 96 dpi), each falling back to the viewBox. False when the
// root is not <svg> or gives neither.
bool svgNaturalSize(std::string_view text, float& width, float& height);

// The root's data-raster-scale, clamped to 1/16 .. 1; 1 when absent or not a number.
float svgRasterScale(std::string_view text);

// The document with its root sized width x height pixels and told to stretch (no aspect kept),
// so that the rasteriser fills exactly that size. `naturalW/H` give the viewBox when the document
// has none. "" when the text is not an SVG document.
std::string svgStretched(std::string_view text, int width, int height, float naturalW,
                         float naturalH);

}  // namespace pb
