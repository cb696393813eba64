# Content packages: reader, writer and the module registry.
norvel_add_test(test_pe_reader
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_pe_reader.cpp ${CMAKE_CURRENT_LIST_DIR}/external_tools.cpp
    LIBS norvel_logic Qt6::Core)
norvel_add_test(test_pe_writer
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_pe_writer.cpp ${CMAKE_CURRENT_LIST_DIR}/external_tools.cpp
    LIBS norvel_logic Qt6::Core)
norvel_add_test(test_module
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_module.cpp ${CMAKE_SOURCE_DIR}/tests/support/marker_wav.cpp
    LIBS norvel_platform)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/fixtures/own_resource.txt
    PROPERTIES QT_RESOURCE_ALIAS 7)
qt_add_resources(test_module test_module_own_resources
    PREFIX "/res/TESTDATA"
    BASE ${CMAKE_CURRENT_LIST_DIR}/fixtures
    FILES ${CMAKE_CURRENT_LIST_DIR}/fixtures/own_resource.txt)
