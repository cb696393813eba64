norvel_add_test(test_hotspots SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_hotspots.cpp
    LIBS norvel_platform)
norvel_add_test(test_text_rules SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_text_rules.cpp
    LIBS norvel_logic Qt6::Core)
norvel_add_test(test_page_image SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_page_image.cpp
    LIBS norvel_platform)
norvel_add_test(test_hotspot_writer SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_hotspot_writer.cpp
    LIBS norvel_platform)
norvel_add_test(test_demo_spreads SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_demo_spreads.cpp
    LIBS norvel_platform)
target_compile_definitions(test_demo_spreads PRIVATE
    NORVEL_DEMO_FOLDER="${CMAKE_CURRENT_BINARY_DIR}/art/demo/BK")
set_tests_properties(test_demo_spreads PROPERTIES FIXTURES_REQUIRED demo_book)
