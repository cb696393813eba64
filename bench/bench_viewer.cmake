# The viewer's page turn and hover paths, and its memory over a long session.
add_executable(bench_viewer ${CMAKE_CURRENT_LIST_DIR}/bench_viewer.cpp)
target_link_libraries(bench_viewer PRIVATE norvel_ui norvel_test_support benchmark::benchmark)
target_compile_definitions(bench_viewer PRIVATE
    NORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" NORVEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
