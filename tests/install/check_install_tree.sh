#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check_install_tree.sh BUILD STAGE VERSION: installs BUILD into STAGE with
# `cmake --install --prefix` and checks the tree: every file in its place
# (install_tree.txt, plus the demo book byte for byte as the build wrote it),
# the programs executable, the icons at their sizes, the tree still working
# after it is moved elsewhere (its books and the local administrator's
# listed), and make working from it with the build tree out of reach
# (check_make.sh).
set -euo pipefail
build=$1
stage=$2
version=$3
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

for exe in bin/norvel bin/norvel-pack bin/norvel-studio libexec/norvel/norvel libexec/norvel/norvel-speak; do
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
licence="License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law."
for program in norvel norvel-pack norvel-studio; do
    said=$("$moved/elsewhere/bin/$program" --version)
    [ "$(head -n 1 <<<"$said")" = "$program $version" ] && [ "$(tail -n +2 <<<"$said")" = "$licence" ] ||
        fail "$program --version says: $said"
done
listing=$(HOME="$moved/home" XDG_DATA_HOME= "$moved/elsewhere/bin/norvel" --list)
[ "$listing" = "demo	installed	$(cd "$moved/elsewhere" && pwd -P)/share/norvel/books/demo" ] \
    || fail "moved tree lists: $listing"
# A book the administrator put in /usr/local/share/norvel/books/ is listed
# after the program's own (here /usr/local is an empty file system of a
# private mount namespace, so the machine's own stays untouched).
listing=$(HOME="$moved/home" XDG_DATA_HOME= unshare --mount --map-root-user sh -c \
    'mount -t tmpfs tmpfs /usr/local && mkdir -p /usr/local/share/norvel/books/school/BK && exec "$0" --list' \
    "$moved/elsewhere/bin/norvel")
[ "$listing" = "demo	installed	$(cd "$moved/elsewhere" && pwd -P)/share/norvel/books/demo
school	installed	/usr/local/share/norvel/books/school" ] || fail "with a local book the tree lists: $listing"
bash "$here/check_make.sh" "$moved/elsewhere" "$build"
echo "install tree ok"
