# norvel-demobook draws the demo textbook's source material (page pictures,
# page recordings, unit videos and the truth about them) into build/demo/src;
# `cmake --build build --target demo-book` then makes the book in
# build/demo/BK/, where the run script starts the viewer.
file(GLOB demobook_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/demobook/*.cpp)
add_executable(norvel-demobook ${demobook_sources}
    ${CMAKE_CURRENT_LIST_DIR}/artwork/noise.cpp
    ${CMAKE_CURRENT_LIST_DIR}/artwork/paint_util.cpp)
target_include_directories(norvel-demobook PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(norvel-demobook PRIVATE norvel_logic Qt6::Gui)

set(NORVEL_DEMO_SOURCE ${CMAKE_BINARY_DIR}/demo/src)
set(NORVEL_DEMO_BOOK ${CMAKE_BINARY_DIR}/demo/BK)
add_custom_command(
    OUTPUT ${NORVEL_DEMO_BOOK}/BK.dll ${NORVEL_DEMO_BOOK}/UserInfo.dll
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:norvel-demobook> ${NORVEL_DEMO_SOURCE} --book ${NORVEL_DEMO_BOOK}
    DEPENDS norvel-demobook
    COMMENT "Writing the demo textbook to ${NORVEL_DEMO_BOOK}"
    VERBATIM)
add_custom_target(demo-book DEPENDS ${NORVEL_DEMO_BOOK}/BK.dll ${NORVEL_DEMO_BOOK}/UserInfo.dll)
