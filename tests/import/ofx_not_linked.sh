#!/usr/bin/env bash
# The programs load libofx (and OpenSP with it) only when an OFX statement is read: none
# of the executables of the build (the program, the window program, the tests, the
# benchmarks and the tools) needs it when it starts.
# ofx_not_linked.sh BUILD_DIR
set -euo pipefail
checked=0
while IFS= read -r -d '' exe; do
  [ "$(head -c 4 "$exe" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
  libs=$(ldd "$exe" 2>&1) || { echo "FAIL: ldd $exe: $libs" >&2; exit 1; }
  if grep -E "lib(ofx|osp)\.so" <<<"$libs" >&2; then
    echo "FAIL: ${exe#"$1"/} loads libofx when it starts" >&2
    exit 1
  fi
  checked=$((checked + 1))
done < <(find "$1" -path "$1/CMakeFiles" -prune -o -type f -perm -u+x -print0)
[ "$checked" -gt 2 ] || { echo "FAIL: only $checked executables found in $1" >&2; exit 1; }
echo "$checked executables, none links libofx"
