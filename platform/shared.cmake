target_sources(norvel_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/own_resources.cpp ${CMAKE_CURRENT_LIST_DIR}/message_box.cpp)
