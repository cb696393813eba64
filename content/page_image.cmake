target_sources(norvel_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR} / page_image.cpp)
#Spread pictures decode with libjpeg - turbo straight into the 32 - bit image.
    pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET GLOBAL libturbojpeg)
        target_link_libraries(norvel_platform PUBLIC PkgConfig::TURBOJPEG)
