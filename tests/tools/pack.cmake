# norvel-pack, run as a separate process the way teachers run it.
norvel_add_test(test_pack
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_pack.cpp ${CMAKE_SOURCE_DIR}/tests/platform/external_tools.cpp
    LIBS norvel_platform norvel_test_support util)
add_dependencies(test_pack norvel-pack)
