target_sources(norvel_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR} / exit_signals.cpp)
