# The sentences file parser and the WAVE check of norvel-pack on arbitrary bytes.
norvel_add_fuzzer(fuzz_make_inputs SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_make_inputs.cpp
    LIBS norvel_bookmake_rules)
