#!/bin/sh
# Closes the real window while the start-up runs its fades, tweens, routines and sounds: the
# program must end cleanly (status 0, and no sanitizer report in the ASan build). A SIGTERM
# reaches the program as the window's quit event, as the close button does.
#   window_close.sh PRANKBOX
set -u
prankbox=$1
d=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 600x1000x24 -nolisten tcp 3>"$d/display" 2>"$d/xvfb.err" &
xpid=$!
for _ in $(seq 100); do [ -s "$d/display" ] && break; sleep 0.1; done
if [ ! -s "$d/display" ]; then
    echo "window_close: Xvfb did not start" >&2
    kill "$xpid" 2>/dev/null
    rm -rf "$d"
    exit 1
fi
# The X and GL libraries keep allocations of their own until exit: leaks are not looked for.
DISPLAY=":$(cat "$d/display")" SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
    "$prankbox" run --prefs "$d/prefs.json" >"$d/out" 2>"$d/err" &
pid=$!
for _ in $(seq 300); do grep -q "first frame" "$d/err" && break; sleep 0.1; done
sleep 0.3  # inside the start-up: the notice fades, the menu's tweens and routines run
kill -TERM "$pid"
wait "$pid"
status=$?
kill "$xpid" 2>/dev/null
wait "$xpid" 2>/dev/null
cat "$d/err" >&2
rm -rf "$d"
[ "$status" -eq 0 ] || echo "window_close: the program ended with status $status" >&2
exit "$status"
