# End-to-end: the real norvel in a private Xvfb, driven with xdotool.
norvel_add_test(test_e2e_viewer
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_e2e_viewer.cpp ${CMAKE_CURRENT_LIST_DIR}/x_session.cpp
    LIBS norvel_test_support norvel_platform PkgConfig::XCB
    LABELS e2e)
add_dependencies(test_e2e_viewer norvel)
