# norvel-pack make on a whole book, beside Tesseract's own time on the same spreads.
add_executable(bench_make ${CMAKE_CURRENT_LIST_DIR}/bench_make.cpp)
pkg_check_modules(BENCH_TESSERACT REQUIRED IMPORTED_TARGET tesseract)
target_link_libraries(bench_make PRIVATE norvel_make_fixture norvel_bookmake benchmark::benchmark
    PkgConfig::BENCH_TESSERACT)
