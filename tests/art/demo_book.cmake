# The demo textbook as the viewer and independent readers see it. The first
# test writes the book (it is the fixture of the others) into the test tree.
set(NORVEL_DEMO_FIXTURE ${CMAKE_CURRENT_BINARY_DIR}/art/demo/BK)
set(demo_env "QT_QPA_PLATFORM=offscreen" "ASAN_OPTIONS=detect_leaks=0")

add_test(NAME demo_book_generate
    COMMAND ${CMAKE_COMMAND} -E env ${demo_env} $<TARGET_FILE:norvel-demobook> ${NORVEL_DEMO_FIXTURE})
set_tests_properties(demo_book_generate PROPERTIES FIXTURES_SETUP demo_book TIMEOUT 300)

if(TARGET norvel-pack)
    add_test(NAME demo_book_check COMMAND norvel-pack check ${NORVEL_DEMO_FIXTURE})
    set_tests_properties(demo_book_check PROPERTIES FIXTURES_REQUIRED demo_book
        PASS_REGULAR_EXPRESSION " 0 problems")
endif()

norvel_add_test(test_demo_book
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_demo_book.cpp ${CMAKE_CURRENT_LIST_DIR}/wav_header.cpp
        ${CMAKE_CURRENT_LIST_DIR}/offscreen_tool.cpp
    LIBS norvel_logic Qt6::Gui)
target_compile_definitions(test_demo_book PRIVATE NORVEL_DEMO_FOLDER="${NORVEL_DEMO_FIXTURE}")
add_dependencies(test_demo_book norvel-demobook)
set_tests_properties(test_demo_book PROPERTIES FIXTURES_REQUIRED demo_book)
