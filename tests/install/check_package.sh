#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check_package.sh BUILD STAGE: builds the Debian package with `cpack -G DEB`
# and checks it: the same files as the staged install tree, Depends from
# shlibdeps plus the run-time fonts and translations, no lintian error, and a
# valid desktop entry and AppStream metainfo.
set -euo pipefail
build=$1
stage=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

out="$build/package"
rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null
deb=$(ls "$out"/norvel_*.deb)

files_in_deb=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | LC_ALL=C sort)
files_in_stage=$(cd "$stage" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
diff <(echo "$files_in_stage") <(echo "$files_in_deb") || fail "the package and the install tree differ"

depends=$(dpkg-deb -f "$deb" Depends)
# The player decodes with libavformat/libavcodec, makes its pictures with
# libswscale, resamples with libswresample and plays through an SDL device.
for needed in libqt6widgets6 libavformat59 libavcodec59 libswscale6 libswresample4 libsdl2-2.0-0 \
    libsdl2-mixer libtinyxml2.6.2v5 fonts-wqy-microhei fonts-liberation2 qt6-translations-l10n; do
    grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

for id in org.norvel.Norvel org.norvel.Studio; do
    desktop-file-validate "$stage/share/applications/$id.desktop"
    appstreamcli validate --no-net "$stage/share/metainfo/$id.metainfo.xml"
done

# Errors fail; warnings are shown for whoever reads the log.
report=$(lintian --no-tag-display-limit "$deb" || true)
[ -n "$report" ] && echo "$report"
if grep -q "^E:" <<<"$report"; then
    fail "lintian reports errors"
fi
echo "package ok: $(basename "$deb")"
