target_sources(norvel_logic PRIVATE ${CMAKE_CURRENT_LIST_DIR}/book.cpp ${CMAKE_CURRENT_LIST_DIR}/hotspot_writer.cpp)
