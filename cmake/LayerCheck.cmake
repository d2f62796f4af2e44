# Dependencies only downward: no library includes a header of a library above
# it in the link order (scripts/check-layers.py holds the order), and the
# check itself fails on a planted upward include.
if(NOT ZORVA3D_TESTS)
    return()
endif()

find_package(Python3 REQUIRED COMPONENTS Interpreter)

add_test(NAME layers.check
         COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/scripts/check-layers.py --root ${CMAKE_SOURCE_DIR})
add_test(NAME layers.check_self_test
         COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/scripts/tests/check_layers_test.py)
