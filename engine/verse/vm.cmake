# Runtime half of verse: values, native registry, chunks and the stack VM.
# Sources are listed so the front end's library in this folder stays separate.
add_library(zorv_verse_vm STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/private/VerseValue.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/private/VerseSharedText.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/private/VerseNativeRegistry.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/private/VerseChunk.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/private/VerseChunkWriter.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/private/VerseVM.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/private/VerseDispatchPlan.cpp
)
target_include_directories(zorv_verse_vm PUBLIC ${ZORV_ROOT}/engine ${ZORV_ROOT})
# GCC's global common-subexpression pass and cross-jumping merge the threaded
# dispatch's indirect jumps back into one, and it copies a computed goto into
# each handler only when the jump's block is short; its manual advises turning
# the first off for them, and the others keep one jump per handler. The
# straight-line vectoriser packs a call's frame fields into 16-byte loads and
# stores; mixed with the handlers' 8-byte accesses to the same fields they
# defeat store forwarding, and every call and return stalled on it. Handlers
# start on a 32-byte boundary where that costs at most 16 bytes of padding:
# otherwise where each lands shifts with every handler added, and the same
# loop ran up to a sixth slower or faster from one build to the next.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/private/VerseVM.cpp PROPERTIES COMPILE_OPTIONS "-fno-gcse;-fno-crossjumping;--param=max-goto-duplication-insns=40;-fno-tree-slp-vectorize;-falign-labels=32:16")
endif()
