norvel_add_test(test_buttons
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_buttons.cpp
    LIBS norvel_ui norvel_test_support)
norvel_add_test(test_buttons_on_board
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_buttons_on_board.cpp
    LIBS norvel_ui norvel_test_support)
