# The package toggle's time against the package's size, and the CPU time of
# the animation dialog playing a unit video.
add_executable(bench_player ${CMAKE_CURRENT_LIST_DIR}/bench_player.cpp
    ${CMAKE_SOURCE_DIR}/tests/player/package_fixtures.cpp)
target_link_libraries(bench_player PRIVATE norvel_ui norvel_test_support benchmark::benchmark)
