#!/usr/bin/env bash
# Installs the build into a temporary folder and checks what a desktop finds there:
# the program, the help book, the icons, a valid desktop entry and AppStream file, the
# manual page, and no path of the build tree in the program.
# install_test.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$tmp/root" cmake --install "$build" --prefix /usr >/dev/null
usr="$tmp/root/usr"
id=com.corvel.voze
for f in bin/VOZE share/voze/help/contents.txt share/voze/help/help.css share/voze/help/1010.html \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/48x48/apps/$id.png \
         share/icons/hicolor/256x256/apps/$id.png share/man/man1/VOZE.1.gz \
         share/doc/voze/copyright share/doc/voze/changelog.gz; do
  [ -f "$usr/$f" ] || fail "$f is not installed"
done
[ -x "$usr/bin/VOZE" ] || fail "bin/VOZE is not executable"
# Debian's documents: the machine-readable copyright file and a changelog of this version.
head -1 "$usr/share/doc/voze/copyright" | grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
  fail "the copyright file is not machine-readable"
gzip -dc "$usr/share/doc/voze/changelog.gz" > "$tmp/changelog"
version=$(dpkg-parsechangelog -l "$tmp/changelog" -S Version) || fail "the changelog cannot be read"
grep -q "VERSION $version " "$(dirname "$0")/../../CMakeLists.txt" || fail "the changelog's version $version is not the program's"
# The installed program makes the demo company, as the help says.
QT_QPA_PLATFORM=offscreen "$usr/bin/VOZE" --make-demo "$tmp/demo" >/dev/null || fail "VOZE --make-demo"
[ -s "$tmp/demo/VOZE.CFG" ] && [ -s "$tmp/demo/VOZE.TRN" ] || fail "VOZE --make-demo wrote no ledger"
file "$usr/share/icons/hicolor/48x48/apps/$id.png" | grep -q "48 x 48" || fail "the 48 px icon is not 48 x 48"
file "$usr/share/icons/hicolor/256x256/apps/$id.png" | grep -q "256 x 256" || fail "the 256 px icon is not 256 x 256"
cmp -s "$usr/share/voze/help/1010.html" "$(dirname "$0")/../../help/1010.html" || fail "the help book differs from help/"

desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop-file-validate"
grep -q "^Exec=VOZE" "$usr/share/applications/$id.desktop" || fail "the menu entry does not start VOZE from the PATH"
grep -q "^Icon=$id$" "$usr/share/applications/$id.desktop" || fail "the menu entry names another icon"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"

# The manual page renders without a warning and has its sections.
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$usr/share/man/man1/VOZE.1.gz" 2>&1 >/dev/null || true)
[ -z "$warnings" ] || fail "man: $warnings"
page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$usr/share/man/man1/VOZE.1.gz" 2>/dev/null)
for s in NAME SYNOPSIS OPTIONS "EXIT STATUS" ENVIRONMENT FILES VOZE_CLIENTS_DIR -- --print --export --check --make-demo; do
  grep -q -- "$s" <<<"$page" || fail "the manual page lacks $s"
done

# The installed program knows no folder of the build tree: its constant data names the
# build folder only in source file names (the sanitizers' and assertions' notes).
objcopy -O binary --only-section=.rodata "$usr/bin/VOZE" "$tmp/rodata"
builddir=$(cd "$build" && pwd)
found=$( (grep -aoF "$builddir" "$tmp/rodata" || true) | wc -l)
sources=$( (grep -aoE "$builddir[^[:cntrl:]\"]*\.(cpp|h)" "$tmp/rodata" || true) | wc -l)
[ "$found" -eq "$sources" ] || fail "bin/VOZE holds a path of the build folder $builddir"
QT_QPA_PLATFORM=offscreen "$usr/bin/VOZE" --help | grep -q "^Usage: VOZE --print" || fail "VOZE --help"

# VOZE loads no library but the C library; the commands' program loads no desktop library;
# both programs it starts are found in libexec (an unknown option reaches the print run's
# usage in the window program).
[ -x "$usr/libexec/voze/voze-gui" ] || fail "libexec/voze/voze-gui is not installed"
[ -x "$usr/libexec/voze/voze-cmd" ] || fail "libexec/voze/voze-cmd is not installed"
needed=$(readelf -d "$usr/bin/VOZE" | grep NEEDED || true)
! grep -qE "Qt6|stdc\+\+" <<<"$needed" || fail "bin/VOZE loads more than the C library: $needed"
needed=$(readelf -d "$usr/libexec/voze/voze-cmd" | grep NEEDED || true)
! grep -qE "Qt6(Gui|Widgets|PrintSupport)" <<<"$needed" || fail "voze-cmd loads a desktop library: $needed"
status=0
QT_QPA_PLATFORM=offscreen "$usr/bin/VOZE" --bogus >/dev/null 2>"$tmp/err" || status=$?
[ "$status" -eq 2 ] && grep -q "^Usage: VOZE --print" "$tmp/err" || fail "VOZE --bogus did not reach the window program ($status)"
echo "install layout OK"
