# The reader of the program's own bitmaps on arbitrary bytes.
norvel_add_fuzzer(fuzz_bmp SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_bmp.cpp LIBS norvel_logic)
