# The sound channel: SDL2_mixer plays; libav decodes the WAVE encodings the mixer does not.
pkg_check_modules(LIBAV REQUIRED IMPORTED_TARGET GLOBAL libavformat libavcodec libavutil libswresample)
target_sources(norvel_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/sound.cpp ${CMAKE_CURRENT_LIST_DIR}/sound_decode.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound_wave_chunks.cpp)
target_link_libraries(norvel_platform PRIVATE PkgConfig::LIBAV)
