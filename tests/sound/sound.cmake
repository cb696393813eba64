norvel_add_test(test_sound
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_sound.cpp ${CMAKE_CURRENT_LIST_DIR}/marker_wave.cpp
    LIBS norvel_platform)
norvel_add_test(test_sound_fallback SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_sound_fallback.cpp
    LIBS norvel_platform)
