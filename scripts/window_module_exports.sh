#!/bin/sh
# The program's export list for the window module: every global symbol the
# module's objects name (to call, or to share as one copy) that the program's
# core defines, as a linker dynamic list. Only these go into the program's
# dynamic symbol table, which keeps the work of the dynamic loader at each
# start small.
#
# Usage: window_module_exports.sh NM OUTPUT CORE_ARCHIVE MODULE_OBJECT...
set -eu
export LC_ALL=C  # one collation for sort and comm
nm=$1
out=$2
core=$3
shift 3

defined=$out.defined
named=$out.named
trap 'rm -f "$defined" "$named"' EXIT
# POSIX output: "name type value size"; member headers end with a colon.
"$nm" -g -P --defined-only "$core" | awk 'NF >= 2 && $2 != "U" { print $1 }' | sort -u >"$defined"
"$nm" -g -P "$@" | awk 'NF >= 2 { print $1 }' | sort -u >"$named"
exports=$(comm -12 "$defined" "$named")
# An empty list would build a program whose window module cannot load: an
# nm that cannot read the objects (LTO objects without the plugin, say)
# stops the build here instead.
if [ -z "$exports" ]; then
  echo "window_module_exports.sh: $nm found none of the module's symbols in $core" >&2
  exit 1
fi
{
  echo '{'
  printf '%s\n' "$exports" | sed 's/.*/  "&";/'
  echo '};'
} >"$out.tmp"
mv "$out.tmp" "$out"
