# velquist_layer(NAME LIBS...): a static library of every source in the calling folder.
# Sources are globbed so that adding a class needs no edit here; a layer with no sources yet is an
# interface library that only passes its dependencies on.
function(velquist_layer name)
    file(GLOB _src CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    list(FILTER _src EXCLUDE REGEX "\\.h$")
    if(_src)
        file(GLOB _headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
        add_library(${name} STATIC ${_src} ${_headers})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} PUBLIC ${ARGN})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE ${ARGN})
    endif()
endfunction()

# velquist_engine(NAME LIBS...): a layer that works without any window (the publishing tool, the fuzz
# targets and the benchmarks link engines alone). velquist_check_engines() at the end of the
# configure step stops it when Qt Widgets or Qt Gui reaches an engine, directly or through another
# library.
function(velquist_engine name)
    velquist_layer(${name} ${ARGN})
    set_property(GLOBAL APPEND PROPERTY VELQUIST_ENGINES ${name})
endfunction()

function(_velquist_links_of target out)
    set(_links)
    get_target_property(_type ${target} TYPE)
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(_direct ${target} LINK_LIBRARIES)
        if(_direct)
            list(APPEND _links ${_direct})
        endif()
    endif()
    get_target_property(_interface ${target} INTERFACE_LINK_LIBRARIES)
    if(_interface)
        list(APPEND _links ${_interface})
    endif()
    set(${out} ${_links} PARENT_SCOPE)
endfunction()

function(velquist_check_engines)
    get_property(_engines GLOBAL PROPERTY VELQUIST_ENGINES)
    foreach(_engine ${_engines})
        set(_seen)
        set(_todo ${_engine})
        while(_todo)
            list(POP_FRONT _todo _target)
            if(_target IN_LIST _seen OR NOT TARGET ${_target})
                continue()
            endif()
            list(APPEND _seen ${_target})
            get_target_property(_alias ${_target} ALIASED_TARGET)
            if(_alias)
                list(APPEND _todo ${_alias})
            endif()
            if(_target MATCHES "^Qt6::(Widgets|Gui|PrintSupport|OpenGL)$|^Qt6::(Widgets|Gui)Private$")
                message(FATAL_ERROR "${_engine} is an engine and must work without windows, "
                                    "but it links ${_target}. Move the window code under src/ui/.")
            endif()
            _velquist_links_of(${_target} _links)
            foreach(_link ${_links})
                string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _link "${_link}")
                list(APPEND _todo ${_link})
            endforeach()
        endwhile()
    endforeach()
endfunction()
