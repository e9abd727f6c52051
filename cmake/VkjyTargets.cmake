# vkjy_library(<name> [DEPS <targets...>])
# One static library per folder, built from every .cpp below it. Headers are
# included from src/, e.g. "platform/foundation/Timer.h".
function(vkjy_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    vkjy_precompile_standard_headers(${name})
    vkjy_unity(${name})
    set_property(GLOBAL APPEND PROPERTY VKJY_LIBRARIES ${name})
endfunction()

# The standard headers most files include. Parsing them is most of the time a library file takes
# to compile (over 100,000 lines for some), so they are parsed once, into one precompiled header
# that every library uses (one copy: each is some 70 MB on disk). The compiler takes a precompiled
# header only where the position independence matches, so with it every library is compiled as
# position independent code, as most are for Qt anyway. -DVKJY_PCH=OFF parses them in every file.
set(VKJY_STANDARD_HEADERS
    <algorithm> <cmath> <cstdint> <functional> <map> <memory> <mutex> <optional> <string>
    <string_view> <utility> <vector>)
if(VKJY_PCH)
    add_library(vkjy_standard_headers OBJECT ${CMAKE_CURRENT_LIST_DIR}/StandardHeaders.cpp)
    set_target_properties(vkjy_standard_headers PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_precompile_headers(vkjy_standard_headers PRIVATE ${VKJY_STANDARD_HEADERS})
endif()
function(vkjy_precompile_standard_headers target)
    if(VKJY_PCH)
        set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
        target_precompile_headers(${target} REUSE_FROM vkjy_standard_headers)
    endif()
endfunction()

# vkjy_unity(<target> [ALONE <files...>])
# Compiles a library's or a test program's files as one file (a unity build): the headers and the
# inline and template code its files share (the JSON and HTTP libraries, GoogleTest, the session
# fixtures, the record templates) are then parsed and compiled once per target instead of once per
# file, a fifth of the work or less under the sanitizers. One unit per target also means that any
# two files that define the same file-local name break the build at once, whichever files are
# added or removed later. ALONE names files whose file-local names clash with a sibling's; they are
# compiled on their own. -DVKJY_UNITY=OFF compiles every file on its own.
function(vkjy_unity target)
    cmake_parse_arguments(ARG "" "" "ALONE" ${ARGN})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ${VKJY_UNITY} UNITY_BUILD_BATCH_SIZE 0)
    # A fixture in an anonymous namespace is right in a test file; the warning is meant for
    # headers, and in a batch every test file looks like one.
    target_compile_options(${target} PRIVATE $<$<BOOL:${VKJY_UNITY}>:-Wno-subobject-linkage>)
    list(TRANSFORM ARG_ALONE PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    set_source_files_properties(${ARG_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# The device zones that suites showing exchange times run in, as tag=TZ pairs: the exchange's
# own (UTC+8), a half-hour zone west of it, one zone east of it and one west of UTC (POSIX rules,
# no zone files needed).
set(VKJY_DEVICE_ZONES "utc+8=<+08>-8" "utc+0530=<+0530>-5:30" "utc+9=<+09>-9" "utc-5=<-05>5")

# The limit that only stops a hung case: a case takes seconds (the longest some 40 s with the
# sanitizers), but grows with the machine's load, which it must never meet: beside 32 busy loops on
# 8 cores a case that spawns processes of its own took more than 600 s while still making progress.
set(VKJY_TEST_CASE_SECONDS 1800)

# vkjy_test_program(<target> [DEVICE_ZONES] [CASE_LIMIT <s>] [CASE_SECONDS <s>]
#                   [SLOW_SUITE <suite> <s>...])
# Lists a test program for scripts/run-tests, which runs its cases many to a process
# (tests/test-programs.json in the build). With DEVICE_ZONES every case runs once per device zone
# ("case@utc-5"), with TZ set and snapshots saved in a folder of that zone (VKJY_SNAPSHOT_ZONE).
# Until a run has timed them, a case is guessed to take CASE_SECONDS (a second unless told), and
# those of the suites SLOW_SUITE names as long as it says: the guesses (as a busy run takes them)
# size a fresh build's batches and start the longest first, so that none runs on alone at the end.
function(vkjy_test_program target)
    cmake_parse_arguments(ARG "DEVICE_ZONES" "CASE_LIMIT;CASE_SECONDS" "SLOW_SUITE" ${ARGN})
    if(NOT ARG_CASE_SECONDS)
        set(ARG_CASE_SECONDS 1)
    endif()
    set(slow "")
    while(ARG_SLOW_SUITE)
        list(POP_FRONT ARG_SLOW_SUITE suite seconds)
        list(APPEND slow "\"${suite}\": ${seconds}")
    endwhile()
    list(JOIN slow ", " slow)
    if(NOT ARG_CASE_LIMIT)
        set(ARG_CASE_LIMIT ${VKJY_TEST_CASE_SECONDS})
    endif()
    set(zones "")
    if(ARG_DEVICE_ZONES)
        foreach(zone IN LISTS VKJY_DEVICE_ZONES)
            string(REPLACE "=" ";" parts "${zone}")
            list(GET parts 0 tag)
            list(GET parts 1 tz)
            list(APPEND zones "\"${tag}\": \"${tz}\"")
        endforeach()
    endif()
    list(JOIN zones ", " zones)
    set_property(GLOBAL APPEND PROPERTY VKJY_TEST_PROGRAMS
                 "{\"name\": \"${target}\", \"path\": \"$<TARGET_FILE:${target}>\", \"zones\": {${zones}}, \"case_seconds\": ${ARG_CASE_SECONDS}, \"slow_suites\": {${slow}}, \"case_limit\": ${ARG_CASE_LIMIT}}")
endfunction()

# Writes the list of test programs once every folder has named its own.
function(vkjy_write_test_programs)
    get_property(programs GLOBAL PROPERTY VKJY_TEST_PROGRAMS)
    list(JOIN programs ",\n " programs)
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/tests/test-programs.json CONTENT "[${programs}]\n")
endfunction()

# vkjy_test(<name> [DEVICE_ZONES] [DEPS <targets...>] [ALONE <files...>] [CASE_SECONDS <s>]
#           [SLOW_SUITE <suite> <s>...])
# One test program per test folder, from every .cpp in it, listed for scripts/run-tests.
function(vkjy_test name)
    cmake_parse_arguments(ARG "DEVICE_ZONES" "CASE_SECONDS" "DEPS;ALONE;SLOW_SUITE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gmock)
    vkjy_unity(${name} ALONE ${ARG_ALONE})
    set(zoned "")
    if(ARG_DEVICE_ZONES)
        set(zoned DEVICE_ZONES)
    endif()
    set(guesses "")
    if(ARG_CASE_SECONDS)
        list(APPEND guesses CASE_SECONDS ${ARG_CASE_SECONDS})
    endif()
    if(ARG_SLOW_SUITE)
        list(APPEND guesses SLOW_SUITE ${ARG_SLOW_SUITE})
    endif()
    vkjy_test_program(${name} ${zoned} ${guesses})
endfunction()
