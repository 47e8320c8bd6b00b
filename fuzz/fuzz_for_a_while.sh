#!/bin/sh
# Fuzzes one target for a while, from its corpus, in a fresh work folder:
#   fuzz_for_a_while.sh binary seconds work_folder corpus [libFuzzer flags]
# New inputs go to work_folder/found, a crashing input to work_folder/ (the
# corpus in the source tree is only read). The inputs may grow to the full
# length at once: a short run has no time to let them grow step by step, and
# faults such as a buffer's edge need texts of some hundred bytes.
set -eu
binary=$1
seconds=$2
work=$3
corpus=$4
shift 4
rm -rf "$work"
mkdir -p "$work/found"
exec "$binary" -max_total_time="$seconds" -len_control=0 -print_final_stats=1 \
  -artifact_prefix="$work/" "$@" "$work/found" "$corpus"
