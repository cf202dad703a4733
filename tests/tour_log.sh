#!/bin/sh
# What the headless modes say on standard error: the tour fails, saying so once, when the
# preference store cannot be written; `-v` writes the whole log in the tour and in a shot.
#   tour_log.sh PRANKBOX
set -u
prankbox=$1
d=$(mktemp -d)
trap 'rm -rf "$d"' EXIT
fail=0
check() {  # check WHAT COMMAND...: the command's status must be 0
    what=$1
    shift
    if ! "$@"; then
        echo "tour_log: $what" >&2
        fail=1
    fi
}

# A store whose folder is a plain file: nothing can be written there.
echo x >"$d/notdir"
"$prankbox" tour --out "$d/shots" --prefs "$d/notdir/prefs.json" >/dev/null 2>"$d/err"
status=$?
cat "$d/err" >&2
check "a store that cannot be written fails the tour" test "$status" -ne 0
check "the failed write is said once" \
    test "$(grep -c 'could not write the preference store' "$d/err")" -eq 1
check "the tour names the store" grep -q "tour: the preference store .*notdir/prefs.json" "$d/err"

"$prankbox" tour -v --out "$d/shots" >/dev/null 2>"$d/err"
check "tour -v writes the whole log" test "$(grep -c '^\[log\]' "$d/err")" -gt 1
"$prankbox" tour --out "$d/shots" >/dev/null 2>"$d/err"
check "the tour without -v writes no log lines" test "$(grep -c '^\[log\]' "$d/err")" -eq 0

"$prankbox" shot -v --stage main --frames 5 --out "$d/shot.png" >/dev/null 2>"$d/err"
check "shot -v writes the whole log" test "$(grep -c '^\[log\]' "$d/err")" -gt 1
exit $fail
