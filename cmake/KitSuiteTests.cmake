# Run by ctest before the tests (a TEST_INCLUDE_FILES script of kit_add_tests):
# lists the suites of the GoogleTest program EXE and registers one test per suite,
# "<Suite>", which runs the program with --gtest_filter=<Suite>.*. The list is kept
# in LIST_FILE and made again when the program is newer.
# Variables: EXE, LIST_FILE, WORKING_DIR, KIT_CMAKE (the cmake program).
if(NOT EXISTS "${EXE}")
    get_filename_component(program "${EXE}" NAME)
    add_test("${program}_NOT_BUILT" "${program}_NOT_BUILT")
    return()
endif()
if("${EXE}" IS_NEWER_THAN "${LIST_FILE}")
    # Listing can take seconds on a loaded machine under the sanitizers.
    execute_process(
        COMMAND "${KIT_CMAKE}" -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
                "${EXE}" --gtest_list_tests
        WORKING_DIRECTORY "${WORKING_DIR}"
        TIMEOUT 120
        OUTPUT_VARIABLE listing
        ERROR_VARIABLE listing_errors
        RESULT_VARIABLE listed)
    if(NOT listed EQUAL 0)
        message(FATAL_ERROR "Could not list the tests of ${EXE} (${listed}):\n${listing}${listing_errors}")
    endif()
    set(lines "")
    string(REPLACE "\n" ";" listing "${listing}")
    foreach(line IN LISTS listing)
        # A suite's line: "Suite." or "Prefix/Suite/0.  # TypeParam = ..."; its tests follow indented.
        if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
            set(suite "${CMAKE_MATCH_1}")
            if(NOT suite MATCHES "^DISABLED_")
                string(APPEND lines
                    "add_test([=[${suite}]=] \"${EXE}\" [=[--gtest_filter=${suite}.*]=])\n"
                    "set_tests_properties([=[${suite}]=] PROPERTIES WORKING_DIRECTORY \"${WORKING_DIR}\""
                    " ENVIRONMENT \"SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy\")\n")
            endif()
        endif()
    endforeach()
    file(WRITE "${LIST_FILE}" "${lines}")
endif()
include("${LIST_FILE}")
