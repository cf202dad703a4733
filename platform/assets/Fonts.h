// The faces that texts are drawn with: a CJK font (the texts are Chinese) in a regular and a bold
// weight. Each font file is opened once with SDL2_ttf and set to the pixel size of each use, so
// the pointer open() gives is good until the next call (one thread draws texts).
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
    // "FILE#INDEX") first, unless the file is missing or not a font (a warning, and the lookup
    // below); then fontconfig ("sans-serif:lang=zh-cn" at that weight), whose answer is
    // remembered in the user's cache folder ($PRANKBOX_FONT_CACHE, "" for nowhere) until the
    // fonts or fontconfig's set-up change; then the system's font folder where there is no
    // fontconfig (Android).
    static const FontFace& face(bool bold = false);
    // Uses this face for both weights instead (tests); closes open fonts.
    static void setFace(FontFace f);
    // Forgets the faces found and closes open fonts: the next use looks again (tests).
    static void forget();
    // The face at a pixel size and weight; nullptr when there is no usable font. Owned here.
    static TTF_Font* open(int pixelSize, bool bold);
    // Closes every open font (before TTF_Quit).
    static void closeAll();
};

}  // namespace pb
