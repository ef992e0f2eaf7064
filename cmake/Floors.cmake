# cmake/Floors.cmake: one static library per source folder, and the include path that keeps
# each folder to its own floor and those below it.
#
# skrib_floor(NAME [LOWER ...]) builds NAME/*.cpp into the library skrib_NAME, linked to the
# libraries of the folders LOWER (listed before it). Sources include headers by their folder,
# "io/BaseFile.h"; the include path of skrib_NAME is a staging directory in the build tree,
# floors/NAME, that holds a link to NAME and to every folder that its LOWER folders reach, and
# to nothing else. An include of a folder on a higher floor (or on no floor below) finds no
# file there and fails to compile. The source tree itself is never on the include path.

set(SKRIB_FLOORS_DIR ${CMAKE_BINARY_DIR}/floors)

function(skrib_floor name)
    set(reach ${name})
    foreach(lower IN LISTS ARGN)
        if(NOT TARGET skrib_${lower})
            message(FATAL_ERROR "skrib_floor(${name}): the floor ${lower} must be listed before it")
        endif()
        get_property(lower_reach GLOBAL PROPERTY SKRIB_FLOOR_REACH_${lower})
        list(APPEND reach ${lower_reach})
    endforeach()
    list(REMOVE_DUPLICATES reach)
    set_property(GLOBAL PROPERTY SKRIB_FLOOR_REACH_${name} ${reach})
    set_property(GLOBAL APPEND PROPERTY SKRIB_FLOORS ${name})   # every floor, bottom up

    set(stage ${SKRIB_FLOORS_DIR}/${name})
    file(REMOVE_RECURSE ${stage})
    file(MAKE_DIRECTORY ${stage})
    foreach(folder IN LISTS reach)
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${stage}/${folder} SYMBOLIC)
    endforeach()

    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cpp)
    list(REMOVE_ITEM sources ${SKRIB_FLOOR_ENTRY_POINTS})
    add_library(skrib_${name} STATIC ${sources})
    target_include_directories(skrib_${name} PUBLIC ${stage})
    foreach(lower IN LISTS ARGN)
        target_link_libraries(skrib_${name} PUBLIC skrib_${lower})
    endforeach()
endfunction()
