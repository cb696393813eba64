# The launcher's logic without a display: the board's scale factor, the
# pupil's own book folder.
norvel_add_test(test_board_scale
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_board_scale.cpp
    LIBS norvel_logic)
norvel_add_test(test_user_book
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_user_book.cpp
    LIBS norvel_launch)
