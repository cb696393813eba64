# The demo textbook as the viewer and independent readers see it. The first
# test draws the source material and makes the book from it (they are the
# fixture of the others) in the test tree.
set(NORVEL_DEMO_SOURCE_FIXTURE ${CMAKE_CURRENT_BINARY_DIR}/art/demo/src)
set(NORVEL_DEMO_FIXTURE ${CMAKE_CURRENT_BINARY_DIR}/art/demo/BK)
set(demo_env "QT_QPA_PLATFORM=offscreen" "ASAN_OPTIONS=detect_leaks=0")

add_test(NAME demo_book_generate
    COMMAND ${CMAKE_COMMAND} -E env ${demo_env} $<TARGET_FILE:norvel-demobook>
            ${NORVEL_DEMO_SOURCE_FIXTURE} --book ${NORVEL_DEMO_FIXTURE})
set_tests_properties(demo_book_generate PROPERTIES FIXTURES_SETUP demo_book TIMEOUT 300)

if(TARGET norvel-pack)
    add_test(NAME demo_book_check COMMAND norvel-pack check ${NORVEL_DEMO_FIXTURE})
    set_tests_properties(demo_book_check PROPERTIES FIXTURES_REQUIRED demo_book
        PASS_REGULAR_EXPRESSION " 0 problems")
endif()

set(demo_dirs NORVEL_DEMO_FOLDER="${NORVEL_DEMO_FIXTURE}"
              NORVEL_DEMO_SOURCE="${NORVEL_DEMO_SOURCE_FIXTURE}")
norvel_add_test(test_demo_book
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_demo_book.cpp ${CMAKE_CURRENT_LIST_DIR}/demo_truth.cpp
        ${CMAKE_CURRENT_LIST_DIR}/wav_header.cpp
    LIBS norvel_logic Qt6::Gui)
target_compile_definitions(test_demo_book PRIVATE ${demo_dirs})
set_tests_properties(test_demo_book PROPERTIES FIXTURES_REQUIRED demo_book)

norvel_add_test(test_demo_source
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_demo_source.cpp ${CMAKE_CURRENT_LIST_DIR}/demo_truth.cpp
        ${CMAKE_CURRENT_LIST_DIR}/wav_header.cpp ${CMAKE_CURRENT_LIST_DIR}/offscreen_tool.cpp
    LIBS Qt6::Gui)
target_compile_definitions(test_demo_source PRIVATE ${demo_dirs})
add_dependencies(test_demo_source norvel-demobook)
set_tests_properties(test_demo_source PROPERTIES FIXTURES_REQUIRED demo_book)
