# SPDX-License-Identifier: GPL-3.0-or-later
# The make command's sound side: decoding, sentence alignment, finishing.
if(TARGET norvel_bookaudio)
    set(bookaudio_fixtures ${CMAKE_CURRENT_LIST_DIR}/page_recording.cpp
        ${CMAKE_SOURCE_DIR}/tests/platform/external_tools.cpp)
    foreach(t test_align_sentences test_boundary_snap test_finish_sentence test_decode_file
              test_synthesize test_speech_activity)
        norvel_add_test(${t}
            SOURCES ${CMAKE_CURRENT_LIST_DIR}/${t}.cpp ${bookaudio_fixtures}
            LIBS norvel_bookaudio Qt6::Core)
        target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR})
    endforeach()
endif()
