#!/bin/sh
# The site's download on a first visit: each file as it is, and as the server sends it
# (brotli or gzip, from the copies make-site.py left).
cd "${1:-build-web/site}" || exit 1
raw_all=0
gz_all=0
br_all=0
for f in index.html prankbox.*.js prankbox.*.wasm prankbox.*.data sw.js manifest.webmanifest \
         icon-192.png icon-512.png icon-maskable-512.png; do
  case $f in *.br|*.gz) continue;; esac
  [ -e "$f" ] || continue
  raw=$(wc -c <"$f")
  gz=$raw; [ -e "$f.gz" ] && gz=$(wc -c <"$f.gz")
  br=$gz; [ -e "$f.br" ] && br=$(wc -c <"$f.br")
  raw_all=$((raw_all + raw)); gz_all=$((gz_all + gz)); br_all=$((br_all + br))
  printf 'page: %-28s %9d bytes, %9d gzip, %9d brotli\n' "$f" "$raw" "$gz" "$br"
done
mb() { awk "BEGIN { printf \"%.2f\", $1 / 1048576 }"; }
printf 'page: %-28s %9d bytes, %9d gzip, %9d brotli (%s MB brotli, %s MB gzip)\n' all \
  "$raw_all" "$gz_all" "$br_all" "$(mb "$br_all")" "$(mb "$gz_all")"
