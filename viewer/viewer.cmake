# The main window, the page canvas and page navigation; the page-box reading
# and the turn arithmetic need no display and go to the logic layer.
target_sources(norvel_logic PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/page_box.cpp
    ${CMAKE_CURRENT_LIST_DIR}/page_turn.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_placement.cpp)
target_sources(norvel_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/norvel_dlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/my_static.cpp)
