# The animation player's tests.
norvel_add_test(test_video_package
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_video_package.cpp ${CMAKE_CURRENT_LIST_DIR}/package_fixtures.cpp
    LIBS norvel_ui)
norvel_add_test(test_player_arithmetic
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_player_arithmetic.cpp
    LIBS norvel_logic)
norvel_add_test(test_avplayer
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_avplayer.cpp ${CMAKE_CURRENT_LIST_DIR}/package_fixtures.cpp
    LIBS norvel_platform)
norvel_add_test(test_video_dialog GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_video_dialog.cpp ${CMAKE_CURRENT_LIST_DIR}/package_fixtures.cpp
    LIBS norvel_ui norvel_test_support)
norvel_add_test(test_slider GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_slider.cpp
    LIBS norvel_ui)
