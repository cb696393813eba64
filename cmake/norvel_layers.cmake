# The layer libraries and how a folder adds its files to them.
#
# Folders hold files of several layers (content/ has plain C++ beside the
# TinyXML reader), so a layer's headers cannot be reached through the source
# tree: each layer publishes its own headers as links under
# build/include/<layer>/<folder>/, and that directory is the layer's only
# include path. A file then sees the headers of its own layer and of the
# layers it links, and an include of a layer above it does not compile.

set(NORVEL_INCLUDE_STAGE ${CMAKE_BINARY_DIR}/include)
# Links left from an earlier configure could still let a moved header through.
file(REMOVE_RECURSE ${NORVEL_INCLUDE_STAGE})
set_property(GLOBAL PROPERTY NORVEL_LAYERS "")
set_property(GLOBAL PROPERTY NORVEL_LAYER_FILES "")

# norvel_layer(<name>): a static library whose headers are published.
function(norvel_layer name)
    add_library(${name} STATIC)
    file(MAKE_DIRECTORY ${NORVEL_INCLUDE_STAGE}/${name})
    target_include_directories(${name} PUBLIC ${NORVEL_INCLUDE_STAGE}/${name})
    target_link_libraries(${name} PRIVATE norvel_warnings)
    set_property(GLOBAL APPEND PROPERTY NORVEL_LAYERS ${name})
endfunction()

# norvel_sources(<layer> file...): adds the folder's files to a layer. A header
# beside a listed source (x.h beside x.cpp) is published with it; a header
# without a source is listed by itself.
function(norvel_sources layer)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set(stage ${NORVEL_INCLUDE_STAGE}/${layer}/${folder})
    file(MAKE_DIRECTORY ${stage})
    foreach(file IN LISTS ARGN)
        set(files ${file})
        if(NOT file MATCHES "\\.h$")
            get_filename_component(base ${file} NAME_WLE)
            if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${base}.h)
                list(APPEND files ${base}.h)
            endif()
        endif()
        foreach(f IN LISTS files)
            if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${f})
                message(FATAL_ERROR "${folder}/${f} is listed for ${layer} but does not exist")
            endif()
            target_sources(${layer} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${f})
            set_property(GLOBAL APPEND PROPERTY NORVEL_LAYER_FILES "${folder}/${f}=${layer}")
            if(f MATCHES "\\.h$")
                file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${f} ${stage}/${f} SYMBOLIC)
            endif()
        endforeach()
    endforeach()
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
    get_property(files GLOBAL PROPERTY NORVEL_LAYER_FILES)
    set(text "")
    foreach(layer IN LISTS layers)
        norvel_layers_below(${layer} below)
        list(JOIN below " " below)
        string(APPEND text "layer ${layer} ${below}\n")
    endforeach()
    foreach(entry IN LISTS files)
        string(REPLACE "=" " " entry ${entry})
        string(APPEND text "file ${entry}\n")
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

# norvel_own_tree(<target> <folder>): <target> may include the headers of
# <folder> by their path from the root ("tests/support/fixture_book.h") and no
# other header of the tree; the layers' headers come with the layers it links.
function(norvel_own_tree target folder)
    set(dir ${NORVEL_INCLUDE_STAGE}/tree_${folder})
    if(NOT EXISTS ${dir}/${folder})
        file(MAKE_DIRECTORY ${dir})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${dir}/${folder} SYMBOLIC)
    endif()
    target_include_directories(${target} PRIVATE ${dir})
endfunction()
