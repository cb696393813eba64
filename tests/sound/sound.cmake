norvel_add_test(test_sound
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_sound.cpp ${CMAKE_SOURCE_DIR}/tests/support/marker_wav.cpp
    LIBS norvel_platform)
norvel_add_test(test_sound_fallback SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_sound_fallback.cpp
    LIBS norvel_platform)
