#!/bin/sh
# The page's download, each file as it is and gzipped (as a server would send it).
cd "${1:-build-web}"
total=0
for f in index.html index.js index.wasm index.data; do
  [ -e "$f" ] || continue
  raw=$(wc -c <"$f")
  gz=$(gzip -9c "$f" | wc -c)
  total=$((total + gz))
  printf 'page: %-11s %9d bytes, %9d gzipped\n' "$f" "$raw" "$gz"
done
printf 'page: all          %9s        %9d gzipped (%s MB)\n' "" "$total" \
  "$(awk "BEGIN { printf \"%.2f\", $total / 1048576 }")"
