target_sources(norvel_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR} / memory_return.cpp)
