# The hotspot document: the pure pieces in the logic layer, the reader over TinyXML.
target_sources(norvel_logic PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/decimal.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_encoding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hotspot_names.cpp
    ${CMAKE_CURRENT_LIST_DIR}/large_stack.cpp)
target_sources(norvel_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/hotspots.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hotspots_document.cpp)
