// The faces that texts are drawn with: a CJK font (the texts are Chinese) in a regular and a bold
// weight, each opened with SDL2_ttf at the pixel sizes the renderer asks for.
#pragma once

#include <string>

typedef struct _TTF_Font TTF_Font;

namespace pb {

struct FontFace {
    std::string file;      // "" when no font could be found
    int index = 0;         // face index inside a collection (.ttc)
    bool realBold = true;  // false: the bold weight is the regular face made bold by SDL_ttf
};

class Fonts {
  public:
    // The face of a weight, found once: $PRANKBOX_FONT / $PRANKBOX_FONT_BOLD ("FILE" or
    // "FILE#INDEX") first, then fontconfig ("sans-serif:lang=zh-cn" at that weight), then the
    // system's font folder where there is no fontconfig (Android).
    static const FontFace& face(bool bold = false);
    // Uses this face for both weights instead (tests); closes open fonts.
    static void setFace(FontFace f);
    // The face at a pixel size and weight; nullptr when there is no usable font. Owned here.
    static TTF_Font* open(int pixelSize, bool bold);
    // Closes every open font (before TTF_Quit).
    static void closeAll();
};

}  // namespace pb
