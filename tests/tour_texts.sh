#!/bin/sh
# The tour's list of texts in each language: in English no Chinese character and no text larger
# than its box, at a small and a tall screen; in both languages the nine games' names on the
# main menu. Usage: tour_texts.sh PRANKBOX
set -u
prankbox=$1
d=$(mktemp -d)
trap 'rm -rf "$d"' EXIT
status=0
fail() {
    echo "tour texts: $*"
    status=1
}
names() {  # the main menu's game names, in page order
    grep '^MainMenuPanel	/Canvas/MainMenuPanel/pages/scrollContent/page[0-9]/[A-Za-z]*/name	' \
        "$1" | cut -f3 | tr '\n' '|'
}
for size in 540x960 1080x2400; do
    "$prankbox" tour --lang en --size "$size" --out "$d/en-$size" >/dev/null 2>"$d/err" ||
        fail "tour --lang en --size $size failed: $(cat "$d/err")"
    t="$d/en-$size/texts.txt"
    [ -s "$t" ] || fail "no texts.txt at $size"
    # Lead bytes of U+3000..U+9FFF, and the full-width forms (，：！).
    if LC_ALL=C grep -n "$(printf '[\343-\351]')\|$(printf '\357[\274\275]')" "$t"; then
        fail "Chinese in the English texts at $size"
    fi
    if grep 'text does not fit' "$t"; then fail "English texts larger than their boxes at $size"; fi
done
want_en='Broken Screen|Sound Prank|Time Bomb|Hair Clipper|Screen Snake|Lie Detector|Lightsaber|Gun Simulator|Smoking Sim|'
[ "$(names "$d/en-540x960/texts.txt")" = "$want_en" ] ||
    fail "English game names: $(names "$d/en-540x960/texts.txt")"
"$prankbox" tour --lang zh --out "$d/zh" >/dev/null 2>"$d/err" || fail "tour --lang zh failed"
want_zh='屏幕恶搞|声音恶搞|炸弹模拟|理发器恶搞|屏幕上的蛇|测谎仪|光剑模拟|枪械模拟|抽烟模拟|'
[ "$(names "$d/zh/texts.txt")" = "$want_zh" ] || fail "Chinese game names: $(names "$d/zh/texts.txt")"
exit $status
