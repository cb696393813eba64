# Content packages: the PE resource reader and writer (plain C++) and the
# module registry that maps them.
target_sources(norvel_logic PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/pe_names.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pe_reader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pe_writer.cpp)
target_sources(norvel_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/module.cpp)
