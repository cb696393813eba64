add_executable(norvel ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(norvel PRIVATE norvel_ui)
set_target_properties(norvel PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
