#!/usr/bin/env bash
# Configures the source tree in scratch directories and checks the compiler flags:
# -Wall -Wextra always, -Werror only when VOZE_WERROR is on (the test build), so that a
# user's Release build does not break on a newer compiler's new warning.
set -euo pipefail
src="$1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

flags_of() {  # build dir, extra cmake arguments...
    local dir="$1"; shift
    cmake -S "$src" -B "$dir" -DVOZE_TESTS=OFF -DVOZE_BENCH=OFF "$@" >"$dir.log" 2>&1 || { cat "$dir.log"; exit 1; }
    grep -m1 '"command"' "$dir/compile_commands.json"
}

fail=0
check() {  # description, flags line, pattern, want (yes/no)
    if grep -q -- "$3" <<<"$2"; then got=yes; else got=no; fi
    if [ "$got" != "$4" ]; then echo "FAIL: $1: $3 present=$got, want $4"; fail=1; fi
}

release=$(flags_of "$scratch/release" -DCMAKE_BUILD_TYPE=Release)
check "Release build by default" "$release" "-Wall" yes
check "Release build by default" "$release" "-Wextra" yes
# The bare flag: a Release build keeps Debian's -Werror=format-security (dpkg-buildflags).
check "Release build by default" "$release" "-Werror " no

strict=$(flags_of "$scratch/strict" -DCMAKE_BUILD_TYPE=Debug -DVOZE_WERROR=ON)
check "VOZE_WERROR=ON" "$strict" "-Wall" yes
check "VOZE_WERROR=ON" "$strict" "-Werror " yes

relaxed=$(flags_of "$scratch/relaxed" -DCMAKE_BUILD_TYPE=Release -DVOZE_WERROR=OFF)
check "VOZE_WERROR=OFF" "$relaxed" "-Werror " no
exit $fail
