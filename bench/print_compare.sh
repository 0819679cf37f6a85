#!/usr/bin/env bash
# The print benchmarks of veltrane_bench beside enscript and a2ps (when
# installed) turning the same 30000-line source into PostScript.
# Usage: bash bench/print_compare.sh [build/veltrane_bench]
set -euo pipefail
bench=${1:-build/veltrane_bench}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The same lines as the benchmark's source.
awk 'BEGIN { for (i = 0; i < 30000; i++)
  printf "L%d:\tLDAA\t#(%d)\t; load \\ step %d\r\n", i, i % 256, i }' > "$tmp/SRC.ASM"

"$bench" --benchmark_filter=Print

runs=5
TIMEFORMAT=%R
measure() {
  local name=$1
  shift
  local total=0 t
  for _ in $(seq $runs); do
    t=$( { time "$@" > /dev/null 2>&1; } 2>&1 )
    total=$(echo "$total + $t" | bc -l)
  done
  printf '%-40s %8.1f ms (mean of %d)\n' "$name" "$(echo "$total * 1000 / $runs" | bc -l)" $runs
}
if command -v enscript > /dev/null; then
  measure "enscript -p OUT.PS (PostScript)" enscript -q -p "$tmp/enscript.ps" "$tmp/SRC.ASM"
fi
if command -v a2ps > /dev/null; then
  measure "a2ps -o OUT.PS (PostScript)" a2ps -q -o "$tmp/a2ps.ps" "$tmp/SRC.ASM"
fi
