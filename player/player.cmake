# The animation player: the package toggle and the position arithmetic (no
# Qt), the media player, and the two windows.
target_sources(norvel_logic PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/utf16_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/video_package.cpp
    ${CMAKE_CURRENT_LIST_DIR}/play_position.cpp)
target_sources(norvel_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/avplayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mpv_library.cpp
    ${CMAKE_CURRENT_LIST_DIR}/video_surface.cpp)
target_sources(norvel_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/set_video_package_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/my_video_dialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/my_dialog_full.cpp)
