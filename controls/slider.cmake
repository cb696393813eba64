# The seek slider of the animation dialog: the press arithmetic (no Qt) and the control.
target_sources(norvel_logic PRIVATE ${CMAKE_CURRENT_LIST_DIR}/slider_press.cpp)
target_sources(norvel_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/my_slider_ctrl.cpp)
