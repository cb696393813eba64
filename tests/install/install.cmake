# The launcher's logic without a display: the board's scale factor, the
# pupil's own book folder.
norvel_add_test(test_board_scale
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_board_scale.cpp
    LIBS norvel_logic)
norvel_add_test(test_user_book
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_user_book.cpp
    LIBS norvel_launch)

# The installed tree, staged with `cmake --install`; later tests start the
# installed programs from this stage.
add_test(NAME install_tree
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_install_tree.sh ${CMAKE_BINARY_DIR}
            ${CMAKE_BINARY_DIR}/install-stage)
set_tests_properties(install_tree PROPERTIES FIXTURES_SETUP install_stage LABELS install)

# The Debian package against the staged tree, with lintian, desktop-file-validate
# and appstreamcli. Packaging a sanitizer build proves nothing more.
add_test(NAME debian_package
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_package.sh ${CMAKE_BINARY_DIR}
            ${CMAKE_BINARY_DIR}/install-stage)
set_tests_properties(debian_package PROPERTIES FIXTURES_REQUIRED install_stage
    LABELS "install;no-sanitize" TIMEOUT 600)

# The installed launcher and viewer in a private Xvfb, from the staged tree.
norvel_add_test(test_e2e_launcher
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_e2e_launcher.cpp ${CMAKE_SOURCE_DIR}/tests/e2e/x_session.cpp
    LIBS norvel_platform PkgConfig::XCB
    LABELS "e2e;install")
set_tests_properties(test_e2e_launcher PROPERTIES FIXTURES_REQUIRED install_stage)
