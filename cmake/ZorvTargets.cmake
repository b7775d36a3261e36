# zorv_library(<folder-name> [DEPS ...])
# One static library per engine folder, named zorv_<name>. Sources are the .cpp
# files of the folder and of its private/ subtree.
function(zorv_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  # A bundled/ folder holds a shared object of its own (zorv_bundled_library).
  list(FILTER srcs EXCLUDE REGEX "/bundled/")
  add_library(zorv_${name} STATIC ${srcs})
  target_include_directories(zorv_${name} PUBLIC ${ZORV_ROOT}/engine ${ZORV_ROOT})
  target_link_libraries(zorv_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# zorv_bundled_library(<name> USER <static library> SOURCES ... [LIBS ...])
# A shared object, libzorv_<name>.so, that ships beside the programs and is
# opened on first use through platform/BundledLibrary.h. It links only outside
# libraries: engine code stays in the programs, so there is one copy of every
# engine global. Only its extern "C" entry points are exported. The library
# that opens it builds after it, so every program and test finds it in place.
set(ZORV_BUNDLED_LIBRARY_DIR ${CMAKE_BINARY_DIR}/engine/app)
function(zorv_bundled_library name)
  cmake_parse_arguments(ARG "" "USER" "SOURCES;LIBS" ${ARGN})
  add_library(zorv_${name} MODULE ${ARG_SOURCES})
  target_include_directories(zorv_${name} PRIVATE ${ZORV_ROOT}/engine ${ZORV_ROOT})
  target_link_libraries(zorv_${name} PRIVATE ${ARG_LIBS})
  set_target_properties(zorv_${name} PROPERTIES
    PREFIX "lib" OUTPUT_NAME zorv_${name}
    LIBRARY_OUTPUT_DIRECTORY ${ZORV_BUNDLED_LIBRARY_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(ARG_USER)
    add_dependencies(${ARG_USER} zorv_${name})
  endif()
endfunction()

# Test code is compiled lighter than the engine it tests: the engine keeps the
# build type's optimisation and debug information, while a test file, which
# mostly expands GoogleTest's macros, takes half the time at -Og with line
# tables.
set(ZORV_TEST_COMPILE_OPTIONS "$<$<NOT:$<CONFIG:Debug>>:-Og;-g1>" CACHE STRING
    "Compile options of the test executables")

# zorv_test(<name> LIBS ... LABELS ... [SOURCES ...] [PREFIX <text>] [LAUNCHER <command> ...]
#           [PROPERTIES <ctest property> <value> ...])
# One GoogleTest executable; its cases become ctest tests with the given labels.
# Without SOURCES it takes every .cpp file of the current folder. PREFIX goes
# before every case's name, for cases that another executable also runs.
# LAUNCHER is a command the executable runs under, last before it.
function(zorv_test name)
  cmake_parse_arguments(ARG "ASSET_KINDS;EDITOR_KINDS" "PREFIX" "LIBS;LABELS;SOURCES;PROPERTIES;LAUNCHER" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  # Tests of what reads the file kinds start with the kinds the programs register.
  if(ARG_ASSET_KINDS)
    list(APPEND ARG_SOURCES ${ZORV_ROOT}/tests/support/BuiltInAssetKinds.cpp)
    list(APPEND ARG_LIBS zorv_app_asset_kinds)
  endif()
  # ...and tests of the editor's readers with the kinds and bindings its domains add.
  if(ARG_EDITOR_KINDS)
    list(APPEND ARG_SOURCES ${ZORV_ROOT}/tests/support/EditorAssetKinds.cpp)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  set_property(GLOBAL APPEND PROPERTY ZORV_TEST_TARGETS ${name})
  # The sanitizer pass runs no device or window test, so it builds only these.
  if(NOT "gpu" IN_LIST ARG_LABELS AND NOT "window" IN_LIST ARG_LABELS)
    set_property(GLOBAL APPEND PROPERTY ZORV_HEADLESS_TEST_TARGETS ${name})
  endif()
  target_compile_options(${name} PRIVATE "${ZORV_TEST_COMPILE_OPTIONS}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    ZORV_TEST_FIXTURES="${ZORV_ROOT}/tests/fixtures")
  # Every test process runs on the Vulkan device ./test.sh gives the tests, so
  # plain ctest gets the same results (a device named in the environment
  # stays), and each windowed one gets an X server of its own: on a shared one
  # a window opened by one test takes focus and sends pointer events into
  # another's. gtest_discover_tests runs the cases and their listing through
  # the target's emulator.
  set(launcher ${ZORV_ROOT}/tests/support/test_device.sh
      ${ZORV_DEPS_PREFIX}/mesa/share/vulkan/icd.d/lvp_icd.x86_64.json)
  if("window" IN_LIST ARG_LABELS)
    list(APPEND launcher ${ZORV_ROOT}/tests/support/own_display.sh)
  endif()
  list(APPEND launcher ${ARG_LAUNCHER})
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
  # Tests that start a program or open a window run for seconds to minutes,
  # the rest for milliseconds: a run without timings of its own yet (a fresh
  # build folder) starts them first, so none of the long ones is left to
  # finish alone at the end. A cost given here stays.
  if(("window" IN_LIST ARG_LABELS OR "cli" IN_LIST ARG_LABELS) AND NOT "COST" IN_LIST ARG_PROPERTIES)
    list(APPEND ARG_PROPERTIES COST 30)
  endif()
  # gtest_discover_tests flattens every list in PROPERTIES, so a label list
  # there would pair up with the wrong values. The directory property carries
  # the labels to its tests instead.
  include(GoogleTest)
  gtest_discover_tests(${name}
    TEST_PREFIX "${ARG_PREFIX}"
    PROPERTIES ${ARG_PROPERTIES}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
  set_property(DIRECTORY APPEND PROPERTY LABELS ${ARG_LABELS})
endfunction()
