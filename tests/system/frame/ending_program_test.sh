#!/bin/sh
# Runs the ending test program in one mode and expects it to end with status
# 0, whatever threads it leaves (a sanitizer's finding ends it with another).
#   ending_program_test.sh <program> <kept|music|reset|movie> [milliseconds]
# "movie" is ended by SIGTERM that long after the movie started.
# Exit 77 = skipped (no display).
set -u
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
TMPDIR=$folder KRV_ENDING_MODE=$2 "$1" &
pid=$!
if [ "$2" = movie ]; then
    for _ in $(seq 300); do
        grep -q "Movie starts" "$folder/ErrorLog.txt" 2>/dev/null && break
        sleep 0.1
    done
    sleep "$(echo "${3:-0}" | awk '{ print $1 / 1000 }')"
    kill -TERM "$pid"
fi
wait "$pid"
status=$?
[ "$status" -eq 0 ] || { echo "FAIL: ended with status $status"; cat "$folder/ErrorLog.txt" 2>/dev/null; exit 1; }
echo "ended with status 0"
