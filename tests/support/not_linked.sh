#!/usr/bin/env bash
# A library the programs open only when it is first needed: none of the executables of the
# build (the program, the window program, the tests, the benchmarks and the tools) loads it
# when it starts.
# not_linked.sh BUILD_DIR LIBRARY_PATTERN NAME   (LIBRARY_PATTERN: an extended regex for ldd's lines)
set -euo pipefail
checked=0
while IFS= read -r -d '' exe; do
  [ "$(head -c 4 "$exe" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
  libs=$(ldd "$exe" 2>&1) || { echo "FAIL: ldd $exe: $libs" >&2; exit 1; }
  if grep -E "$2" <<<"$libs" >&2; then
    echo "FAIL: ${exe#"$1"/} loads $3 when it starts" >&2
    exit 1
  fi
  checked=$((checked + 1))
done < <(find "$1" -path "$1/CMakeFiles" -prune -o -type f -perm -u+x -print0)
[ "$checked" -gt 2 ] || { echo "FAIL: only $checked executables found in $1" >&2; exit 1; }
echo "$checked executables, none links $3"
