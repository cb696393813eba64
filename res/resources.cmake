# The executable's own resources, addressed by number as ":/res/<TYPE>/<id>".
# They are made at build time (no network, no binaries in git): the pictures by
# norvel-artwork (tools/artwork), the sounds by tools/artwork/make_sounds.sh
# with espeak-ng and sox. Both are deterministic, so a build gives the same bytes.
set(NORVEL_RES_OUT ${CMAKE_BINARY_DIR}/res/generated)

set(norvel_bitmap_ids 137 138 139 140 153 155)
set(norvel_wave_ids 142 149 150 151 152)
set(norvel_bitmap_files)
foreach(id IN LISTS norvel_bitmap_ids)
    list(APPEND norvel_bitmap_files ${NORVEL_RES_OUT}/${id}.bmp)
endforeach()
set(norvel_icon_file ${NORVEL_RES_OUT}/128.png)
set(norvel_wave_files)
foreach(id IN LISTS norvel_wave_ids)
    list(APPEND norvel_wave_files ${NORVEL_RES_OUT}/${id}.wav)
endforeach()

# norvel-artwork is defined in tools/, added later; a target name in a custom
# command is resolved when the build system is generated, so the order is fine.
# Leak checking is off for the painter: a sanitized build runs it too, and the
# font libraries keep their caches until exit.
add_custom_command(
    OUTPUT ${norvel_bitmap_files} ${norvel_icon_file}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:norvel-artwork> ${NORVEL_RES_OUT}
    DEPENDS norvel-artwork
    COMMENT "Painting the board, splash, slider and icon"
    VERBATIM)
add_custom_command(
    OUTPUT ${norvel_wave_files}
    COMMAND bash ${CMAKE_SOURCE_DIR}/tools/artwork/make_sounds.sh ${NORVEL_RES_OUT}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/artwork/make_sounds.sh
    COMMENT "Speaking the prompt and the answer sounds"
    VERBATIM)

add_library(norvel_res STATIC ${CMAKE_CURRENT_LIST_DIR}/resources.cpp)
target_link_libraries(norvel_res PUBLIC Qt6::Core)

foreach(id IN LISTS norvel_bitmap_ids)
    set_source_files_properties(${NORVEL_RES_OUT}/${id}.bmp PROPERTIES QT_RESOURCE_ALIAS BITMAP/${id})
endforeach()
foreach(id IN LISTS norvel_wave_ids)
    set_source_files_properties(${NORVEL_RES_OUT}/${id}.wav PROPERTIES QT_RESOURCE_ALIAS WAVE/${id})
endforeach()
set_source_files_properties(${norvel_icon_file} PROPERTIES QT_RESOURCE_ALIAS ICON/128)

# Bitmaps are stored uncompressed: the board is read at every paint of the
# window and of every button, and an uncompressed one is a plain copy.
qt_add_resources(norvel_res norvel_bitmaps PREFIX /res OPTIONS --no-compress
    FILES ${norvel_bitmap_files} ${norvel_icon_file})
qt_add_resources(norvel_res norvel_sounds PREFIX /res FILES ${norvel_wave_files})
