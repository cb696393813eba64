norvel_add_fuzzer(fuzz_hotspots SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_hotspots.cpp
    ${CMAKE_CURRENT_LIST_DIR}/input_file.cpp
    LIBS norvel_platform)
