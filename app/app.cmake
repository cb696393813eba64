# The application object and the splash; the splash asks the X server
# whether a compositor can show its fade.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET GLOBAL xcb)
target_sources(norvel_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/norvel_app.cpp
    ${CMAKE_CURRENT_LIST_DIR}/splash_wnd.cpp
    ${CMAKE_CURRENT_LIST_DIR}/x11_desktop.cpp)
target_link_libraries(norvel_ui PRIVATE PkgConfig::XCB)

add_executable(norvel ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(norvel PRIVATE norvel_ui)
set_target_properties(norvel PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
