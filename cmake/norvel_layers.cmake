# SPDX-License-Identifier: GPL-3.0-or-later
# The layer libraries. Each folder feeds exactly one layer: its CMakeLists.txt
# adds its files (sources and headers) to that layer with target_sources, and
# every header is included by its path from the root ("logic/book/book.h"), so
# a path says which layer a file is in. The include-direction test reads the
# layers' file lists from build/layers.txt and holds every include against
# what the including layer links.

set_property(GLOBAL PROPERTY NORVEL_LAYERS "")

# norvel_layer(<name>): a static library whose headers are reached from the root.
function(norvel_layer name)
    add_library(${name} STATIC)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE norvel_warnings)
    set_property(GLOBAL APPEND PROPERTY NORVEL_LAYERS ${name})
endfunction()

# The layers a layer may include from: itself and every layer it links, through
# any number of steps.
function(norvel_layers_below layer out)
    get_property(layers GLOBAL PROPERTY NORVEL_LAYERS)
    set(seen ${layer})
    set(todo ${layer})
    while(todo)
        list(POP_FRONT todo current)
        get_target_property(deps ${current} LINK_LIBRARIES)
        foreach(dep IN LISTS deps)
            if(dep IN_LIST layers AND NOT dep IN_LIST seen)
                list(APPEND seen ${dep})
                list(APPEND todo ${dep})
            endif()
        endforeach()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Writes what the include-direction test reads: every layer file with its
# layer, what each layer may include, and the names of Qt's widget headers.
function(norvel_write_layer_manifest path)
    get_property(layers GLOBAL PROPERTY NORVEL_LAYERS)
    set(text "")
    foreach(layer IN LISTS layers)
        norvel_layers_below(${layer} below)
        list(JOIN below " " below)
        string(APPEND text "layer ${layer} ${below}\n")
    endforeach()
    foreach(layer IN LISTS layers)
        get_target_property(dir ${layer} SOURCE_DIR)
        get_target_property(sources ${layer} SOURCES)
        foreach(source IN LISTS sources)
            if(NOT IS_ABSOLUTE ${source})
                set(source ${dir}/${source})
            endif()
            file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
            if(NOT relative MATCHES "^\\.\\.")
                string(APPEND text "file ${relative} ${layer}\n")
            endif()
        endforeach()
    endforeach()
    foreach(dir IN LISTS Qt6Widgets_INCLUDE_DIRS)
        if(dir MATCHES "QtWidgets$")
            file(GLOB widget_headers RELATIVE ${dir} ${dir}/Q*)
            foreach(h IN LISTS widget_headers)
                string(APPEND text "widgets ${h}\n")
            endforeach()
        endif()
    endforeach()
    file(WRITE ${path} "${text}")
endfunction()

# norvel_own_tree(<target> <folder>): <target> (a test, tool or benchmark)
# includes the headers of <folder> by their path from the root
# ("tests/support/fixture_book.h"), as the layers' headers are.
function(norvel_own_tree target folder)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
