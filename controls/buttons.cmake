# The six skinned board buttons; the look choice and the go-to arithmetic need
# no display and go to the logic layer.
target_sources(norvel_logic PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/board_look.cpp
    ${CMAKE_CURRENT_LIST_DIR}/go_to_page.cpp)
target_sources(norvel_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/board_button.cpp
    ${CMAKE_CURRENT_LIST_DIR}/my_button_up.cpp
    ${CMAKE_CURRENT_LIST_DIR}/my_button_next.cpp
    ${CMAKE_CURRENT_LIST_DIR}/my_button_out.cpp
    ${CMAKE_CURRENT_LIST_DIR}/my_button_full.cpp
    ${CMAKE_CURRENT_LIST_DIR}/my_button_tiao.cpp
    ${CMAKE_CURRENT_LIST_DIR}/my_button_zyz.cpp)
