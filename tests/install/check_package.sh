#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check_package.sh BUILD STAGE VERSION: builds the Debian package with
# `cpack -G DEB` and checks it: the same files as the staged install tree, its
# fields word for word, Depends from shlibdeps plus the run-time fonts and
# translations, no lintian error and no lintian word about the copyright, a
# valid desktop entry and AppStream metainfo, and make working from the
# unpacked package with the build tree out of reach (check_make.sh).
set -euo pipefail
build=$1
stage=$2
version=$3
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

out="$build/package"
rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null
deb=$(ls "$out"/norvel_*.deb)

files_in_deb=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | LC_ALL=C sort)
files_in_stage=$(cd "$stage" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
diff <(echo "$files_in_stage") <(echo "$files_in_deb") || fail "the package and the install tree differ"

expected_fields="Package: norvel
Version: $version-1
Architecture: $(dpkg --print-architecture)
Maintainer: Norvel maintainers <maintainers@users.noreply.c-seed-0374820e.example>
Section: education
Priority: optional
Recommends: tesseract-ocr-eng, tesseract-ocr-chi-sim
Description: point-and-read viewer for a primary-school English textbook
 Norvel shows an English textbook two pages at a time on a painted wooden
 board. Pupils turn the pages, point at a printed sentence to see it and
 click it to hear it, play a listening game and watch the unit animations.
 A demo book is included; other books are opened by folder."
fields=$(dpkg-deb -f "$deb" Package Version Architecture Maintainer Section Priority Recommends \
    Description)
diff <(echo "$expected_fields") <(echo "$fields") || fail "the package's fields differ"

depends=$(dpkg-deb -f "$deb" Depends)
# The player decodes with libavformat/libavcodec, makes its pictures with
# libswscale, resamples with libswresample and plays through an SDL device;
# the book maker's helper reads aloud with libespeak-ng.
for needed in libqt6widgets6 libavformat59 libavcodec59 libswscale6 libswresample4 libsdl2-2.0-0 \
    libsdl2-mixer libtinyxml2.6.2v5 libespeak-ng1 fonts-wqy-microhei fonts-liberation2 \
    qt6-translations-l10n; do
    grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

for id in org.norvel.Norvel org.norvel.Studio; do
    desktop="$stage/share/applications/$id.desktop"
    desktop-file-validate "$desktop"
    appstreamcli validate --no-net "$stage/share/metainfo/$id.metainfo.xml"
    # The menu speaks Chinese on a Chinese desktop.
    for key in "Name[zh_CN]" "GenericName[zh_CN]" "Comment[zh_CN]" "Keywords[zh_CN]"; do
        grep -qF "$key=" "$desktop" || fail "$id's desktop entry lacks $key"
    done
done
# The viewer's metainfo speaks Chinese too, and the licence is named.
metainfo="$stage/share/metainfo/org.norvel.Norvel.metainfo.xml"
for element in '<name xml:lang="zh-CN">' '<summary xml:lang="zh-CN">' '<keyword xml:lang="zh-CN">' \
    '<project_license>GPL-3.0-or-later</project_license>'; do
    grep -qF "$element" "$metainfo" || fail "the metainfo lacks $element"
done

# Errors fail; warnings are shown for whoever reads the log.
report=$(lintian --no-tag-display-limit "$deb" || true)
[ -n "$report" ] && echo "$report"
if grep -q "^E:" <<<"$report"; then
    fail "lintian reports errors"
fi
if grep -E "^[EWI]: .*copyright" <<<"$report"; then
    fail "lintian has a word about the copyright file"
fi

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
bash "$here/check_make.sh" "$unpacked/usr" "$build"
echo "package ok: $(basename "$deb")"
