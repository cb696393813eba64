norvel_add_test(test_find_it_logic
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_find_it_logic.cpp
    LIBS norvel_logic)
norvel_add_test(test_find_it_game
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_find_it_game.cpp
    LIBS norvel_ui norvel_test_support)
