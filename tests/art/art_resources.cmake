# The executable's own pictures and sounds, as the program reaches them.
norvel_add_test(test_art_resources
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_art_resources.cpp ${CMAKE_CURRENT_LIST_DIR}/wav_header.cpp
        ${CMAKE_CURRENT_LIST_DIR}/offscreen_tool.cpp
    LIBS norvel_platform Qt6::Gui)
add_dependencies(test_art_resources norvel-artwork)
