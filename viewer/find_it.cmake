# The find-it arithmetic needs no display: it lives in the logic layer.
target_sources(norvel_logic PRIVATE ${CMAKE_CURRENT_LIST_DIR}/find_it.cpp)
