# norvel-artwork paints the executable's own pictures (res/ turns them into Qt
# resources at build time); tools/artwork/make_sounds.sh makes its sounds.
add_executable(norvel-artwork
    ${CMAKE_CURRENT_LIST_DIR}/artwork/main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/artwork/board.cpp
    ${CMAKE_CURRENT_LIST_DIR}/artwork/bmp_writer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/artwork/noise.cpp
    ${CMAKE_CURRENT_LIST_DIR}/artwork/paint_util.cpp
    ${CMAKE_CURRENT_LIST_DIR}/artwork/slider_icon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/artwork/splash.cpp
    ${CMAKE_CURRENT_LIST_DIR}/artwork/video_background.cpp
    ${CMAKE_CURRENT_LIST_DIR}/artwork/wood.cpp)
target_include_directories(norvel-artwork PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(norvel-artwork PRIVATE Qt6::Gui)
