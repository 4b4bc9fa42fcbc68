#!/usr/bin/env bash
# The programs load libcups (and GnuTLS, Kerberos and Avahi with it) only when the print
# system is first asked: none of the executables of the build (the program, the window
# program, the tests, the benchmarks and the tools) needs it when it starts. The printing
# tests drive their CUPS scheduler through its own commands (cupsd, lpadmin, lpstat), so
# no executable of the build is excepted.
# cups_not_linked.sh BUILD_DIR
set -euo pipefail
checked=0
while IFS= read -r -d '' exe; do
  [ "$(head -c 4 "$exe" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
  libs=$(ldd "$exe" 2>&1) || { echo "FAIL: ldd $exe: $libs" >&2; exit 1; }
  if grep -E "libcups\.so" <<<"$libs" >&2; then
    echo "FAIL: ${exe#"$1"/} loads libcups when it starts" >&2
    exit 1
  fi
  checked=$((checked + 1))
done < <(find "$1" -path "$1/CMakeFiles" -prune -o -type f -perm -u+x -print0)
[ "$checked" -gt 2 ] || { echo "FAIL: only $checked executables found in $1" >&2; exit 1; }
echo "$checked executables, none links libcups"
