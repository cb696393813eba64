# The reader of the program's own bitmaps against Qt's.
norvel_add_test(test_bitmap_reader SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_bitmap_reader.cpp
    LIBS norvel_platform)
