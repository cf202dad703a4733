// The Ogg Vorbis decoder's implementation, compiled once, on its own, so that its internal macros
// stay out of every other file.
#include <stb/stb_vorbis.h>
