// The face that texts are drawn with: a CJK font found through fontconfig (the texts are
// Chinese), opened with SDL2_ttf at the pixel sizes the renderer asks for.
#pragma once

#include <string>

typedef struct _TTF_Font TTF_Font;

namespace pb {

struct FontFace {
    std::string file;  // "" when no font could be found
    int index = 0;     // face index inside a collection (.ttc)
};

class Fonts {
  public:
    // The face for Chinese text, asked of fontconfig once ("sans-serif:lang=zh-cn").
    static const FontFace& face();
    // Uses this face instead (a platform without fontconfig, tests); closes open fonts.
    static void setFace(FontFace f);
    // The face at a pixel size and weight; nullptr when there is no usable font. Owned here.
    static TTF_Font* open(int pixelSize, bool bold);
    // Closes every open font (before TTF_Quit).
    static void closeAll();
};

}  // namespace pb
