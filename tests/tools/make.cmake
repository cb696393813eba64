# norvel-pack make: OCR accuracy on drawn pages with their ground truth.
add_library(norvel_make_fixture STATIC ${CMAKE_CURRENT_LIST_DIR}/page_fixtures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/make_fixture.cpp)
target_link_libraries(norvel_make_fixture PUBLIC norvel_bookmake Qt6::Gui)
norvel_add_test(test_make_ocr GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_make_ocr.cpp
    LIBS norvel_make_fixture)
set_tests_properties(test_make_ocr PROPERTIES ENVIRONMENT_MODIFICATION "OMP_THREAD_LIMIT=set:1")
norvel_add_test(test_make_rules
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_make_rules.cpp
    LIBS norvel_bookmake_rules Qt6::Core)
# norvel-pack make run as a separate process, as a teacher runs it.
norvel_add_test(test_make GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_make.cpp ${CMAKE_SOURCE_DIR}/tests/platform/external_tools.cpp
    LIBS norvel_make_fixture norvel_test_support norvel_bookaudio)
add_dependencies(test_make norvel-pack)
