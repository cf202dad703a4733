#!/bin/bash
# The kill drill for the preference store: starts a program that rewrites the store as fast as it
# can, kills it with SIGKILL at a random moment, and checks that the file still parses and holds
# either the last value the program reported as written or the one it was writing. Repeats KILLS
# times; prints the figures; exits non-zero at the first torn or lost store.
#   killdrill.sh WRITER KILLS
set -u
writer=${1:?usage: killdrill.sh WRITER KILLS}
kills=${2:-500}
dir=$(mktemp -d "${TMPDIR:-/tmp}/prankbox-killdrill.XXXXXX")
trap 'rm -rf "$dir"' EXIT
store=$dir/prefs.json
start=$SECONDS
writes=0
for ((i = 1; i <= kills; i++)); do
    before=$("$writer" check "$store") || { echo "killdrill: the store did not parse before kill $i"; exit 1; }
    "$writer" write "$store" >"$dir/out" 2>"$dir/err" &
    pid=$!
    # A random moment: from before its first write to well into its writing.
    sleep "0.$(printf '%03d' $((RANDOM % 80)))"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    last=$(tail -n 1 "$dir/out")
    [ -n "$last" ] || last=$before
    writes=$((writes + $(wc -l <"$dir/out")))
    if ! now=$("$writer" check "$store" 2>"$dir/check"); then
        echo "killdrill: kill $i left a torn store: $(cat "$dir/check")"
        exit 1
    fi
    if [ "$now" != "$last" ] && [ "$now" != $((last + 1)) ]; then
        echo "killdrill: kill $i lost data: the store holds $now, the writer had written $last"
        exit 1
    fi
    if [ -s "$dir/err" ]; then
        echo "killdrill: the writer reported: $(head -n 1 "$dir/err")"
        exit 1
    fi
done
stale=$(find "$dir" -name 'prefs.json.tmp-*' | wc -l)
seconds=$((SECONDS - start))
echo "killdrill: $kills kills, $writes completed writes, nothing torn or lost, $stale temporary files left by killed writes, ${seconds} s"
