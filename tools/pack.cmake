# norvel-pack, the content tool: builds, lists and extracts packages, prints a
# spread's hotspots, checks a whole content folder, makes a book from pages
# (tools/bookmake/) and stores unit videos.
add_executable(norvel-pack
    ${CMAKE_CURRENT_LIST_DIR}/pack/main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pack/usage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pack/package_commands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pack/make_command.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pack/video_commands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pack/content_check.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pack/spread_shapes.cpp)
target_link_libraries(norvel-pack PRIVATE norvel_bookmake norvel_platform)
set_target_properties(norvel-pack PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
