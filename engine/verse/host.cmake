# Compiler and script host of verse: joins the front end and the runtime. The
# ECS bindings are their own library so only users of a world link one.
add_library(zorv_verse_host STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/private/VerseCompiler.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/private/VerseCompilerExpressions.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/private/VerseCompilerStatements.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/private/VerseCompileSource.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/private/VerseScriptHost.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/private/VerseStandardLibrary.cpp
)
target_include_directories(zorv_verse_host PUBLIC ${ZORV_ROOT}/engine ${ZORV_ROOT})
target_link_libraries(zorv_verse_host PUBLIC zorv_verse zorv_verse_vm)

add_library(zorv_verse_ecs STATIC ${CMAKE_CURRENT_SOURCE_DIR}/private/VerseEcsBindings.cpp)
target_include_directories(zorv_verse_ecs PUBLIC ${ZORV_ROOT}/engine ${ZORV_ROOT})
target_link_libraries(zorv_verse_ecs PUBLIC zorv_verse_vm zorv_world)
