#!/usr/bin/env bash
# core_without_qt.sh SRC_ROOT LIB|SOURCE_DIR|SRC1:SRC2:... ...
# Fails when a source of a core library, or its header, includes Qt or a Qt layer, or when
# anything outside app/ includes from app/ (the features sit below the main window).
set -uo pipefail
root=$1
shift
bad=0
if grep -rnE '^\s*#\s*include\s*"app/' "$root" --include='*.cpp' --include='*.h' | grep -v "^$root/app/"; then
  echo "FAIL: a feature includes from app/" >&2
  bad=1
fi
checked=0
for entry in "$@"; do
  IFS='|' read -r lib dir sources <<<"$entry"
  IFS=':' read -r -a files <<<"$sources"
  for f in "${files[@]}"; do
    case "$f" in /*) path=$f ;; *) path=$dir/$f ;; esac
    for p in "$path" "${path%.cpp}.h"; do
      [ -f "$p" ] || continue
      checked=$((checked + 1))
      if grep -nE '^\s*#\s*include\s*[<"](Q[A-Za-z]+|qt[a-z]*/|platform/|services/|dialogs/[a-z]*frm)' "$p"; then
        echo "FAIL: $lib: $p includes a Qt header or a window layer" >&2
        bad=1
      fi
    done
  done
done
[ "$checked" -gt 20 ] || { echo "FAIL: only $checked files looked at" >&2; exit 1; }
[ "$bad" -eq 0 ] && echo "$checked core files, none with Qt"
exit $bad
