norvel_add_fuzzer(fuzz_board_scale SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_board_scale.cpp
    LIBS norvel_logic)
