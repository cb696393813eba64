# Helpers shared by the widget tests of every folder: fixture books, marker
# sounds, message box dismissal, reading what a widget shows, mouse input.
add_library(norvel_test_support STATIC
    ${CMAKE_CURRENT_LIST_DIR}/fixture_book.cpp
    ${CMAKE_CURRENT_LIST_DIR}/marker_wav.cpp
    ${CMAKE_CURRENT_LIST_DIR}/message_catcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screen_grab.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widget_input.cpp)
target_link_libraries(norvel_test_support PUBLIC norvel_platform Qt6::Widgets Qt6::Test)
