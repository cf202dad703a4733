#!/bin/sh
# The generated sounds as Ogg Vorbis for the web page's data: the WAV clips are most of the
# download and barely compress, the program reads either (sounds/NAME finds NAME.wav or NAME.ogg).
# Only clips newer than their encoding are encoded again; OUT/.stamp changes when any was.
#   tools/web/encode-sounds.sh GENERATED_DIR OUT_DIR
set -e
src=$1
out=$2
[ -d "$src/sounds" ] || { echo "encode-sounds: no $src/sounds (build the desktop 'sounds' target)" >&2; exit 1; }
command -v oggenc >/dev/null || { echo "encode-sounds: no oggenc; run tools/install-deps web" >&2; exit 1; }
mkdir -p "$out/sounds"
# Clips that are gone from the source go from the page too.
for ogg in "$out"/sounds/*.ogg; do
  [ -e "$ogg" ] || continue
  name=$(basename "$ogg" .ogg)
  [ -e "$src/sounds/$name.wav" ] || { rm -f "$ogg"; touch "$out/.stamp"; }
done
stale=$(for wav in "$src"/sounds/*.wav; do
  ogg="$out/sounds/$(basename "$wav" .wav).ogg"
  [ "$ogg" -nt "$wav" ] || echo "$wav"
done)
if [ -n "$stale" ]; then
  echo "$stale" | xargs -P "${JOBS:-4}" -I{} sh -c \
    'oggenc -Q -q 4 -o "$0/sounds/$(basename "{}" .wav).ogg" "{}"' "$out"
  touch "$out/.stamp"
  echo "encode-sounds: $(echo "$stale" | wc -l) clips, $(du -sk "$src/sounds" | cut -f1) kB of WAV -> $(du -sk "$out/sounds" | cut -f1) kB of Vorbis"
fi
[ -e "$out/.stamp" ] || touch "$out/.stamp"
