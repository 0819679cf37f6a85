#!/usr/bin/env bash
# Runs every fuzz target built in BUILD_DIR for SECONDS each, on a scratch
# copy of its seed corpus (fuzz/corpus/TARGET/), so the repository is never
# written to. Fails when any target finds a crash, a leak or a hang; the
# input that did it is kept in BUILD_DIR/fuzz-artifacts/.
# Usage: scripts/run_fuzzers.sh BUILD_DIR [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: run_fuzzers.sh BUILD_DIR [SECONDS]}
seconds=${2:-60}
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

shopt -s nullglob
sources=(fuzz/*_fuzz.cpp)
[ ${#sources[@]} -gt 0 ] || { echo "fuzz: no targets in fuzz/" >&2; exit 1; }
failed=()
for source in "${sources[@]}"; do
  target=$(basename "$source" .cpp)
  exe="$build/$target"
  if [ ! -x "$exe" ]; then
    echo "fuzz: $target was not built" >&2
    failed+=("$target")
    continue
  fi
  corpus="$scratch/$target"
  mkdir -p "$corpus"
  if [ -d "fuzz/corpus/$target" ]; then cp -R "fuzz/corpus/$target/." "$corpus/"; fi
  echo "fuzz: $target for ${seconds} s from $(find "$corpus" -type f | wc -l) seeds"
  # -timeout: an input that takes longer is a hang. A crash, a leak, a
  # sanitizer report or a hang all end the run with a non-zero status.
  if ! "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$target-" "$corpus" >"$scratch/$target.log" 2>&1; then
    tail -n 60 "$scratch/$target.log" >&2
    failed+=("$target")
  else
    grep -E '^stat::number_of_executed_units' "$scratch/$target.log" || true
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]} (inputs kept in $artifacts)" >&2
  exit 1
fi
echo "fuzz: all ${#sources[@]} targets ran clean"
