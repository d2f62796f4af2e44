# Batch runs with a real solver: the ABAQUS stand-in (Drivers/tests/standin)
# hands the decks to CalculiX (ccx). The tests fail, not skip, without ccx.
if(NOT ZORVA3D_TESTS)
    return()
endif()

find_package(Python3 REQUIRED COMPONENTS Interpreter)

add_test(NAME batch_e2e.standin
         COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/Drivers/tests/abaqus_standin_test.py)
