# End-to-end: the animation dialog and the full-screen hand-over of the real
# norvel in a private Xvfb, over a book with a real short video package.
norvel_add_test(test_e2e_animation
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_e2e_animation.cpp ${CMAKE_CURRENT_LIST_DIR}/x_session.cpp
            ${CMAKE_SOURCE_DIR}/tests/player/package_fixtures.cpp
    LIBS norvel_test_support norvel_platform PkgConfig::XCB
    LABELS e2e)
add_dependencies(test_e2e_animation norvel)
