# SPDX-License-Identifier: GPL-3.0-or-later
# `cpack -G DEB` in the build folder writes norvel_<version>-1_<arch>.deb.
set(CPACK_PACKAGE_NAME norvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Norvel maintainers")
set(CPACK_PACKAGE_CONTACT "Norvel maintainers <maintainers@users.noreply.c-seed-0374820e.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "point-and-read viewer for a primary-school English textbook")
# One quoted argument: several would be joined with ";" as a list, and the
# description's own semicolon could not be told from the joins.
set(CPACK_PACKAGE_DESCRIPTION "Norvel shows an English textbook two pages at a time on a painted wooden
board. Pupils turn the pages, point at a printed sentence to see it and
click it to hear it, play a listening game and watch the unit animations.
A demo book is included; other books are opened by folder.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries the programs link (Qt, SDL, libavformat/libavcodec/libswscale,
# libespeak-ng for the book maker's helper, and the rest) are found by shlibdeps. Listed here is only what is loaded at
# run time by name, which it cannot see: the fonts the board and the page box
# use (Arial is met by Liberation) and Qt's own translations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, fonts-liberation2, qt6-translations-l10n")
# norvel-pack make reads the printed sentences with Tesseract's language data.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "tesseract-ocr-eng, tesseract-ocr-chi-sim")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
