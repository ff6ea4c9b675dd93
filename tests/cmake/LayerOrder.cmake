# Fails when a file includes a folder of a higher layer than its own, or when a
# target is built from a file outside its root folder.
# Run as: cmake -DROOT=<folder> [-DSOURCES=<list> -DBUILD_ROOT=<folder>]
#               -P LayerOrder.cmake
# The layers are the folders that ROOT/README.md lists as "- `folder/`: ...", from
# the lowest up; an include "layer/File.h" of a file in ROOT/<own layer>/ must name
# its own layer or one listed before it. SOURCES, when given, are the target's
# sources: each must lie inside ROOT (files generated under BUILD_ROOT aside).
cmake_minimum_required(VERSION 3.25)
set(offenders "")

file(STRINGS "${ROOT}/README.md" listed REGEX "^- `[a-z]+/`")
set(LAYERS "")
foreach(line IN LISTS listed)
    string(REGEX MATCH "^- `([a-z]+)/`" _ "${line}")
    list(APPEND LAYERS "${CMAKE_MATCH_1}")
endforeach()
if(NOT LAYERS)
    message(FATAL_ERROR "${ROOT}/README.md lists no layers")
endif()

foreach(source IN LISTS SOURCES)
    if(source MATCHES "\\.(qrc|rc)$")
        continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${ROOT}" NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX ROOT "${path}" NORMALIZE inside)
    if(BUILD_ROOT)
        cmake_path(IS_PREFIX BUILD_ROOT "${path}" NORMALIZE generated)
    else()
        set(generated OFF)
    endif()
    if(NOT inside AND NOT generated)
        list(APPEND offenders "${path}: built into the target but outside ${ROOT}")
    endif()
endforeach()

set(checked 0)
foreach(layer IN LISTS LAYERS)
    list(FIND LAYERS "${layer}" own)
    file(GLOB_RECURSE files "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp")
    foreach(file IN LISTS files)
        math(EXPR checked "${checked} + 1")
        file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
        foreach(line IN LISTS includes)
            string(REGEX MATCH "\"([^\"/]+)/" _ "${line}")
            list(FIND LAYERS "${CMAKE_MATCH_1}" used)
            if(used GREATER own)
                list(APPEND offenders
                     "${file}: ${layer} may not include ${CMAKE_MATCH_1} (${line})")
            endif()
        endforeach()
    endforeach()
endforeach()

if(offenders)
    list(JOIN offenders "\n" text)
    message(FATAL_ERROR "Layer order broken:\n${text}")
endif()
message(STATUS "${checked} files checked, no include goes up a layer")
