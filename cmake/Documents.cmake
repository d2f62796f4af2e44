# The user's guide and the command reference as HTML pages, which Help opens
# in the browser: made from docs/*.md with python3-markdown (through
# scripts/markdown_html.py) as part of the program's build, into doc/zorva3d
# of the build tree with the guide's pictures beside them. That folder lies
# beside the build-tree program's folder as P/share/doc/zorva3d lies beside
# an installed program's run-time files (P/share/zorva3d), which is where
# the program looks for them. `cmake --install` puts the pages in
# share/doc/zorva3d beside the pictures.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ZORVA3D_MARKDOWN_PYTHON "" CACHE FILEPATH "A Python 3 that imports the markdown module (python3-markdown)")
if(NOT ZORVA3D_MARKDOWN_PYTHON)
    # A Python of its own (pyenv, a virtual environment) may come first on
    # PATH without the Debian package's module; the system's has it.
    foreach(candidate IN ITEMS "${Python3_EXECUTABLE}" /usr/bin/python3)
        execute_process(COMMAND "${candidate}" -c "import markdown" RESULT_VARIABLE missing
                        OUTPUT_QUIET ERROR_QUIET)
        if(missing EQUAL 0)
            set(ZORVA3D_MARKDOWN_PYTHON "${candidate}" CACHE FILEPATH
                "A Python 3 that imports the markdown module (python3-markdown)" FORCE)
            break()
        endif()
    endforeach()
endif()
if(NOT ZORVA3D_MARKDOWN_PYTHON)
    message(FATAL_ERROR "The HTML pages of the guide are made with the Python module markdown: install the Debian "
                        "package python3-markdown (scripts/install-deps.sh), or name a Python that has it with "
                        "-DZORVA3D_MARKDOWN_PYTHON=...")
endif()

set(ZORVA3D_DOC_BUILD_DIR ${CMAKE_BINARY_DIR}/doc/zorva3d)
set(pages)
foreach(document IN ITEMS guide commands)
    add_custom_command(
        OUTPUT ${ZORVA3D_DOC_BUILD_DIR}/${document}.html
        COMMAND ${ZORVA3D_MARKDOWN_PYTHON} -B ${CMAKE_SOURCE_DIR}/scripts/markdown_html.py
                ${CMAKE_SOURCE_DIR}/docs/${document}.md ${ZORVA3D_DOC_BUILD_DIR}/${document}.html
        DEPENDS ${CMAKE_SOURCE_DIR}/docs/${document}.md ${CMAKE_SOURCE_DIR}/scripts/markdown_html.py
        COMMENT "Making the HTML page of docs/${document}.md"
        VERBATIM)
    list(APPEND pages ${ZORVA3D_DOC_BUILD_DIR}/${document}.html)
endforeach()
file(GLOB pictures CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/images/*.png)
foreach(picture IN LISTS pictures)
    get_filename_component(name ${picture} NAME)
    add_custom_command(
        OUTPUT ${ZORVA3D_DOC_BUILD_DIR}/images/${name}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${picture} ${ZORVA3D_DOC_BUILD_DIR}/images/${name}
        DEPENDS ${picture}
        VERBATIM)
    list(APPEND pages ${ZORVA3D_DOC_BUILD_DIR}/images/${name})
endforeach()
add_custom_target(zorva3d_documents ALL DEPENDS ${pages})
add_dependencies(zorva3d zorva3d_documents)
install(FILES ${ZORVA3D_DOC_BUILD_DIR}/guide.html ${ZORVA3D_DOC_BUILD_DIR}/commands.html
        DESTINATION share/doc/zorva3d)
if(TARGET gui_shell_tests)
    # The Help commands' test opens the build's own pages as the program run
    # from the build tree finds them.
    add_dependencies(gui_shell_tests zorva3d_documents)
    target_compile_definitions(gui_shell_tests PRIVATE ZORVA3D_TEST_PROGRAM_DIR="$<TARGET_FILE_DIR:zorva3d>"
                               ZORVA3D_TEST_DOC_DIR="${ZORVA3D_DOC_BUILD_DIR}")
endif()
