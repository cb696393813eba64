#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check_make.sh TREE BUILD: runs TREE's norvel-pack make on the demo book's
# first spread (its two page pictures and their recordings) while BUILD is out
# of reach: a private mount namespace with an empty file system over it, so
# that nothing the build wrote can be found. TREE's programs and the material
# are copied out of BUILD first (the staged tree lies inside it).
# The sounds cut from the recordings must be the installed demo book's, byte
# for byte; and a norvel-pack without its helper must say that it is missing.
set -euo pipefail
tree=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/pages" "$work/recordings" "$work/tree" "$work/bare/bin"
cp -a "$tree/bin" "$tree/libexec" "$work/tree/"
for page in 002 003; do
    cp "$build/demo/src/pages/page-$page.png" "$work/pages/"
    cp "$build/demo/src/recordings/page-$page.wav" "$work/recordings/"
done
cp "$tree/bin/norvel-pack" "$work/bare/bin/"

# Runs a command with BUILD hidden under an empty tmpfs.
without_build() {
    unshare --mount --map-root-user sh -c 'mount -t tmpfs tmpfs "$0" && exec "$@"' "$build" "$@"
}
without_build test ! -e "$build/CMakeCache.txt" ||
    fail "cannot hide the build tree (unshare --mount --map-root-user)"

make_spread() { # PACK OUT: make OUT/BK from the first spread's pages and recordings
    without_build "$1" make "$2/BK" --pages "$work/pages/page-002.png" \
        "$work/pages/page-003.png" --recordings "$work/recordings" 2>&1 || true
}

# The book has one spread of 37, so the closing check reports the others; the
# spread itself must be made from its recordings.
output=$(make_spread "$work/tree/bin/norvel-pack" "$work/book")
if grep -E "align|synthesised|WAVE format|helper" <<<"$output"; then
    fail "make from the installed tree did not cut the recordings"
fi
cmp "$work/book/BK/YP1.dll" "$tree/share/norvel/books/demo/BK/YP1.dll" ||
    fail "the first spread's sounds differ from the installed demo book's"

output=$(make_spread "$work/bare/bin/norvel-pack" "$work/bare-book")
expected="norvel-pack: the speech helper $work/bare/bin/../libexec/norvel/norvel-speak is missing: no sentence can be read aloud or found in a recording"
[ "$output" = "$expected" ] || fail "make without its helper says: $output"
[ ! -e "$work/bare-book" ] || fail "make without its helper wrote $work/bare-book"
echo "make from $tree ok"
