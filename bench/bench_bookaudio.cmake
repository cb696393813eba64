# SPDX-License-Identifier: GPL-3.0-or-later
# The book audio's costs per page recording: decoding alone beside the whole
# alignment, and finishing the page's sentences.
if(TARGET norvel_bookaudio)
    add_executable(bench_bookaudio ${CMAKE_CURRENT_LIST_DIR}/bench_bookaudio.cpp
        ${CMAKE_SOURCE_DIR}/tests/bookaudio/page_recording.cpp
        ${CMAKE_SOURCE_DIR}/tests/platform/external_tools.cpp)
    target_include_directories(bench_bookaudio PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(bench_bookaudio PRIVATE norvel_bookaudio Qt6::Core benchmark::benchmark)
endif()
