# The content work of one page turn against libjpeg-turbo's own decode.
pkg_check_modules(TURBOJPEG IMPORTED_TARGET libturbojpeg)
if(TURBOJPEG_FOUND)
    add_executable(bench_content ${CMAKE_CURRENT_LIST_DIR}/bench_content.cpp)
    target_link_libraries(bench_content PRIVATE norvel_platform benchmark::benchmark
        PkgConfig::TURBOJPEG)
endif()
