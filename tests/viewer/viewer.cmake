norvel_add_test(test_viewer_page_logic
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_page_logic.cpp
    LIBS norvel_logic)
foreach(part window navigation canvas)
    norvel_add_test(test_viewer_${part} GUI
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_${part}.cpp ${CMAKE_CURRENT_LIST_DIR}/viewer_fixture.h
        LIBS norvel_ui norvel_test_support)
endforeach()
