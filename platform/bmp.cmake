# The reader for the uncompressed bitmaps of the program's own resources.
target_sources(norvel_logic PRIVATE ${CMAKE_CURRENT_LIST_DIR}/bmp_reader.cpp)
