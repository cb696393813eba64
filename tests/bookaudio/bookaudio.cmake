# The make command's sound side: decoding, sentence alignment, finishing.
if(TARGET norvel_bookaudio)
    set(bookaudio_fixtures ${CMAKE_CURRENT_LIST_DIR}/page_recording.cpp
        ${CMAKE_SOURCE_DIR}/tests/platform/external_tools.cpp)
    norvel_add_test(test_align_sentences
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_align_sentences.cpp ${bookaudio_fixtures}
        LIBS norvel_bookaudio Qt6::Core)
    foreach(t test_align_sentences)
        target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR})
    endforeach()
endif()
