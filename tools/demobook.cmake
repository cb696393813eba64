# norvel-demobook writes the demo textbook, a complete content folder made
# from fixed text: `cmake --build build --target demo-book` puts it in
# build/demo/BK/, where the run script starts the viewer.
add_executable(norvel-demobook
    ${CMAKE_CURRENT_LIST_DIR}/demobook/main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/demobook/book_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/demobook/hotspot_document.cpp
    ${CMAKE_CURRENT_LIST_DIR}/demobook/figures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/demobook/illustrations.cpp
    ${CMAKE_CURRENT_LIST_DIR}/demobook/job_pool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/demobook/spread_painter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/demobook/video_package.cpp
    ${CMAKE_CURRENT_LIST_DIR}/artwork/noise.cpp
    ${CMAKE_CURRENT_LIST_DIR}/artwork/paint_util.cpp)
target_include_directories(norvel-demobook PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(norvel-demobook PRIVATE norvel_logic Qt6::Gui)

set(NORVEL_DEMO_BOOK ${CMAKE_BINARY_DIR}/demo/BK)
add_custom_command(
    OUTPUT ${NORVEL_DEMO_BOOK}/BK.dll ${NORVEL_DEMO_BOOK}/UserInfo.dll
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:norvel-demobook> ${NORVEL_DEMO_BOOK}
    DEPENDS norvel-demobook
    COMMENT "Writing the demo textbook to ${NORVEL_DEMO_BOOK}"
    VERBATIM)
add_custom_target(demo-book DEPENDS ${NORVEL_DEMO_BOOK}/BK.dll ${NORVEL_DEMO_BOOK}/UserInfo.dll)
