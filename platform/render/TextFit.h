// How large a text is when drawn, in its node's units, so that a text too large for its box can
// be found (the tour reports each one).
#pragma once

#include <glm/vec2.hpp>
#include <string>

namespace pb {

class Text;

// The extent of `shown` in `t`'s face and size: the widest line, and the lines' height from the
// first line's top to the last line's baseline region. Zero when no font can be opened.
glm::vec2 textExtent(const Text& t, const std::string& shown);

// Whether the text `t` shows now stays within its node's rectangle (half a unit of slack).
bool textFits(const Text& t);

}  // namespace pb
