norvel_add_test(test_single_instance SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_single_instance.cpp
    LIBS norvel_platform)
norvel_add_test(test_window_placement
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_window_placement.cpp LIBS norvel_logic)
norvel_add_test(test_splash SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_splash.cpp
    LIBS norvel_ui GUI)
norvel_add_test(test_exit_signals SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_exit_signals.cpp
    LIBS norvel_platform)
norvel_add_test(test_standard_texts SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_standard_texts.cpp
    LIBS norvel_ui GUI)
