#!/bin/sh
# Builds the libraries the web build links, as static WebAssembly libraries, from Debian's own
# source packages (emscripten's ports download from the internet): FreeType, HarfBuzz, SDL2,
# SDL2_image and SDL2_ttf, installed into DEPS/prefix. Each library is built once; delete its
# stamp (DEPS/stamps/NAME) to build it again.
#   tools/web/build-deps.sh [DEPS]      DEPS defaults to build-web-deps
set -e
DEPS=$(realpath -m "${1:-build-web-deps}")
JOBS=${JOBS:-4}
PREFIX=$DEPS/prefix
SRC=$DEPS/src
STAMPS=$DEPS/stamps
mkdir -p "$PREFIX" "$SRC" "$STAMPS"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

command -v emcmake >/dev/null || { echo "build-deps: no emcmake; run tools/install-deps web" >&2; exit 1; }

now() { date +%s; }

# apt-get source PACKAGE into SRC, once; prints the unpacked folder.
fetch() {
  pkg=$1
  dir=$(find "$SRC" -maxdepth 1 -type d -name "$2-[0-9]*" | head -n 1)
  if [ -z "$dir" ]; then
    (cd "$SRC" && apt-get source -q "$pkg" >&2) || {
      echo "build-deps: apt-get source $pkg failed; tools/install-deps web adds the deb-src entry" >&2
      exit 1
    }
    dir=$(find "$SRC" -maxdepth 1 -type d -name "$2-[0-9]*" | head -n 1)
  fi
  echo "$dir"
}

# build NAME SOURCE-DIR CMAKE-ARGS...: configure, build and install one library, once.
build() {
  name=$1
  dir=$2
  shift 2
  [ -f "$STAMPS/$name" ] && return 0
  start=$(now)
  echo "build-deps: $name from $(basename "$dir")"
  rm -rf "$DEPS/obj/$name"
  emcmake cmake -S "$dir" -B "$DEPS/obj/$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@" >"$DEPS/obj-$name.log" 2>&1 ||
    { tail -n 30 "$DEPS/obj-$name.log" >&2; exit 1; }
  cmake --build "$DEPS/obj/$name" -j "$JOBS" >>"$DEPS/obj-$name.log" 2>&1 ||
    { tail -n 30 "$DEPS/obj-$name.log" >&2; exit 1; }
  cmake --install "$DEPS/obj/$name" >>"$DEPS/obj-$name.log" 2>&1 ||
    { tail -n 30 "$DEPS/obj-$name.log" >&2; exit 1; }
  echo "build-deps: $name done in $(( $(now) - start )) s"
  touch "$STAMPS/$name"
}

build freetype "$(fetch freetype freetype)" \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON

build harfbuzz "$(fetch harfbuzz harfbuzz)" \
  -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_HAVE_GLIB=OFF \
  -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF

build sdl2 "$(fetch libsdl2 libsdl2)" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF

build sdl2_image "$(fetch libsdl2-image libsdl2-image)" \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_PNG=ON \
  -DSDL2_DIR="$PREFIX/lib/cmake/SDL2"

build sdl2_ttf "$(fetch libsdl2-ttf libsdl2-ttf)" \
  -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON \
  -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a" \
  -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2" -Dharfbuzz_DIR="$PREFIX/lib/cmake/harfbuzz"

echo "build-deps: all in $PREFIX"
