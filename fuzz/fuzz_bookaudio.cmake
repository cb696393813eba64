if(TARGET norvel_bookaudio)
    norvel_add_fuzzer(fuzz_bookaudio SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_bookaudio.cpp
        LIBS norvel_bookaudio)
endif()
