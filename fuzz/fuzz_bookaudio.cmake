# SPDX-License-Identifier: GPL-3.0-or-later
# A recording on arbitrary bytes: decode, then pause finding, cepstra, finishing.
if(TARGET norvel_bookaudio)
    norvel_add_fuzzer(fuzz_bookaudio SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_bookaudio.cpp
        ${CMAKE_CURRENT_LIST_DIR}/input_file.cpp
        LIBS norvel_bookaudio)
    target_include_directories(fuzz_bookaudio PRIVATE ${CMAKE_SOURCE_DIR})
endif()
