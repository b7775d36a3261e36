# Precompiled headers for the tests, GCC only. Each test file parsed the
# standard library, nlohmann-json, GLM and GoogleTest again: a third of
# its compile. The test executables share one header (GCC refuses one made
# with other code-generation options, so it is built as a test is); a file
# whose target differs in macros or flags falls back to the plain headers,
# which name the same files. It holds nothing whose macros only some tests
# define (fmt's and spdlog's come with the engine's libraries). The libraries take none: their files include
# less, and a precompiled header made them slower to build.
option(ZORV_PCH "Precompile the headers the test files include (GCC)" ON)

set(ZORV_PCH_TEST_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <filesystem> <fstream> <functional> <limits> <map> <memory> <mutex> <optional> <sstream> <string>
  <string_view> <system_error> <thread> <unordered_map> <unordered_set> <utility> <vector>
  <glm/glm.hpp> <nlohmann/json.hpp> <gtest/gtest.h>)

function(zorv_precompile_headers)
  if(NOT ZORV_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  get_property(tests GLOBAL PROPERTY ZORV_TEST_TARGETS)
  if(NOT tests)
    return()
  endif()
  set(empty ${CMAKE_BINARY_DIR}/zorv_pch/Empty.cpp)
  file(WRITE ${empty} "// Holds the precompiled header the test executables reuse.\n")
  # An executable, so its header is made with the tests' -fPIE.
  add_executable(zorv_pch_test ${empty})
  target_link_libraries(zorv_pch_test PRIVATE nlohmann_json::nlohmann_json glm::glm GTest::gtest GTest::gtest_main)
  target_compile_options(zorv_pch_test PRIVATE "${ZORV_TEST_COMPILE_OPTIONS}")
  target_precompile_headers(zorv_pch_test PRIVATE ${ZORV_PCH_TEST_HEADERS})
  foreach(t ${tests})
    target_precompile_headers(${t} REUSE_FROM zorv_pch_test)
  endforeach()
endfunction()
