# Small helpers shared by every folder.

# Adds every sub-folder of DIR that has a CMakeLists.txt, in name order, so that
# new subsystems and test folders join the build without editing a shared file.
function(kb_add_subdirectories DIR)
    file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS "${DIR}/*")
    list(SORT children)
    foreach(child IN LISTS children)
        if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
            add_subdirectory("${child}")
        endif()
    endforeach()
endfunction()

# kb_add_test(NAME SOURCES... LIBS...): one test executable, one ctest entry.
# Tests run offscreen with a private runtime folder, never touching the user's.
function(kb_add_test name)
    cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(ARG_QT)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
        target_link_libraries(${name} PRIVATE Qt6::Test)
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_compile_definitions(${name} PRIVATE
        KB_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        KB_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
        KB_APP_DIR="${KB_APP_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    set(runtime ${CMAKE_BINARY_DIR}/test-runtime/${name})
    file(MAKE_DIRECTORY ${runtime})
    file(CHMOD ${runtime} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${runtime}"
        TIMEOUT 300)
    if(ARG_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
endfunction()
