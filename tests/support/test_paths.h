#pragma once
// The build folder's paths, answered at run time by the one generated source of the
// build (test_paths.cpp): the sources that name them compile the same in every clone, so
// the compiler cache hits them from any folder. Included ahead of every source that links
// jbx_test_paths.
//
// A target that needs a path the build sets up for it alone gets the macro as a definition
// naming the call (JBX_CONTENT_PACK_DIR, JBX_CONTENTPACK_PATH, CRASH_HELPER_PATH,
// JBX_GAME_ARCHIVES, JBX_RUNTIME_UNIT_OBJECTS; JBX_PROGRAM_PATH in builds with the
// program), so `#ifdef` still tells.
const char* jbx_test_binary_dir();
const char* jbx_test_swiftshader_icd();
const char* jbx_test_content_pack_dir();
const char* jbx_test_program_path();
const char* jbx_test_contentpack_path();
const char* jbx_test_crash_helper_path();
// The game's static libraries, separated by ':'.
const char* jbx_test_game_archives();
// The runtime's units in the order they were added, "name=object:object|name=...".
const char* jbx_test_runtime_unit_objects();

#define JBX_BINARY_DIR jbx_test_binary_dir()
#define JBX_SWIFTSHADER_ICD jbx_test_swiftshader_icd()
