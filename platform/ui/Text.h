// A line or block of text (the texts are Chinese: the font is a CJK face found through
// fontconfig).
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Value.h"

namespace pb {

PB_ENUM(TextAlign, Left, Center, Right);

class Text : public Component {
  public:
    std::string text;
    Color color{1, 1, 1, 1};
    int fontSize = 48;  // canvas units
    TextAlign align = TextAlign::Center;
    bool bold = false;
    bool raycastTarget = false;
};

}  // namespace pb
