#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check_install_tree.sh BUILD STAGE: installs BUILD into STAGE with
# `cmake --install --prefix` and checks the tree: every file in its place
# (install_tree.txt, plus the demo book byte for byte as the build wrote it),
# the programs executable, the icons at their sizes, and the tree still
# working after it is moved elsewhere.
set -euo pipefail
build=$1
stage=$2
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$stage"
cmake --install "$build" --prefix "$stage" >/dev/null

book=share/norvel/books/demo/BK
actual=$(cd "$stage" && find . \( -type f -o -type l \) | sed 's|^\./||' | grep -v "^$book/" | LC_ALL=C sort)
expected=$(LC_ALL=C sort "$here/install_tree.txt")
diff <(echo "$expected") <(echo "$actual") || fail "installed files differ from install_tree.txt"
diff -r "$build/demo/BK" "$stage/$book" >/dev/null || fail "the installed demo book differs from the built one"
[ -f "$stage/$book/BK.dll" ] && [ -f "$stage/$book/UserInfo.dll" ] && [ -f "$stage/$book/51.dll" ] \
    || fail "the demo book lacks its page package, document or Unit One"

for exe in bin/norvel bin/norvel-pack bin/norvel-studio libexec/norvel/norvel; do
    [ -x "$stage/$exe" ] || fail "$exe is not executable"
done
for icon in "$stage"/share/icons/hicolor/*/apps/*.png; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    file "$icon" | grep -q "PNG image data, ${size/x/ x }," || fail "$icon is not a ${size} PNG"
done
gzip -t "$stage"/share/man/man1/*.gz || fail "a manual page is not gzip"

# Relocatable: moved as a whole, the launcher still finds its books.
moved=$(mktemp -d)
trap 'rm -rf "$moved"' EXIT
cp -a "$stage" "$moved/elsewhere"
"$moved/elsewhere/bin/norvel" --version | grep -qx "norvel [0-9.]*" || fail "--version"
QT_QPA_PLATFORM=offscreen "$moved/elsewhere/bin/norvel-studio" --version 2>/dev/null \
    | grep -qx "norvel-studio [0-9.]*" || fail "norvel-studio --version"
listing=$(HOME="$moved/home" XDG_DATA_HOME= "$moved/elsewhere/bin/norvel" --list)
[ "$listing" = "demo	installed	$(cd "$moved/elsewhere" && pwd -P)/share/norvel/books/demo" ] \
    || fail "moved tree lists: $listing"
echo "install tree ok"
