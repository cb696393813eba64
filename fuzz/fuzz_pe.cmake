# The package reader on arbitrary bytes: parse, enumerate, look up.
norvel_add_fuzzer(fuzz_pe SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_pe.cpp LIBS norvel_logic)
