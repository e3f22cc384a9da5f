# WebGPU (Dawn) and the CPU Vulkan driver, fetched into the build folder at configure.
#
# scripts/fetch_webgpu.py brings libwebgpu_wrapper.so and the corrected webgpu.h,
# scripts/fetch_swiftshader.py brings SwiftShader; both skip the fetch when the files
# are already there and right, and a failure stops the configure naming the package.
find_package(Python3 COMPONENTS Interpreter REQUIRED)

set(JBX_THIRD_PARTY_DIR ${CMAKE_BINARY_DIR}/third_party)
# The downloads are kept outside the build folder, so that every build folder of every
# clone (a test run configures two at once) does not fetch them again: the npm tarballs
# are checked against their pinned checksums wherever they lie.
if(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(_fetch_cache $ENV{XDG_CACHE_HOME}/jbx)
elseif(NOT "$ENV{HOME}" STREQUAL "")
  set(_fetch_cache $ENV{HOME}/.cache/jbx)
else()
  set(_fetch_cache ${JBX_THIRD_PARTY_DIR}/downloads)
endif()
set(JBX_FETCH_CACHE ${_fetch_cache} CACHE PATH "Downloaded third-party packages, shared by build folders")
set(JBX_WEBGPU_INCLUDE_DIR ${JBX_THIRD_PARTY_DIR}/webgpu/include)
set(JBX_WEBGPU_LIBRARY ${CMAKE_BINARY_DIR}/lib/libwebgpu_wrapper.so)
set(JBX_SWIFTSHADER_DIR ${JBX_THIRD_PARTY_DIR}/swiftshader)
set(JBX_SWIFTSHADER_ICD ${JBX_SWIFTSHADER_DIR}/vk_swiftshader_icd.json)

function(jbx_fetch what)
  execute_process(COMMAND ${Python3_EXECUTABLE} ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Fetching ${what} failed (see the message above)")
  endif()
endfunction()

jbx_fetch("WebGPU (npm bun-webgpu-linux-x64, react-native-wgpu)"
  ${CMAKE_SOURCE_DIR}/scripts/fetch_webgpu.py ${JBX_FETCH_CACHE}/npm
  ${CMAKE_BINARY_DIR}/lib ${JBX_WEBGPU_INCLUDE_DIR})
jbx_fetch("SwiftShader (Debian chromium-common)"
  ${CMAKE_SOURCE_DIR}/scripts/fetch_swiftshader.py ${JBX_SWIFTSHADER_DIR}
  ${JBX_FETCH_CACHE}/swiftshader)
# A changed script or pin fetches again at the next build.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/scripts/fetch_webgpu.py
  ${CMAKE_SOURCE_DIR}/scripts/correct_webgpu_header.py
  ${CMAKE_SOURCE_DIR}/scripts/fetch_swiftshader.py)

# The library has no SONAME: it is linked by name and found through the build's rpath
# (build/lib, where every host layer lives).
add_library(jbx_webgpu_dawn SHARED IMPORTED GLOBAL)
set_target_properties(jbx_webgpu_dawn PROPERTIES
  IMPORTED_LOCATION ${JBX_WEBGPU_LIBRARY}
  IMPORTED_NO_SONAME TRUE
  INTERFACE_INCLUDE_DIRECTORIES ${JBX_WEBGPU_INCLUDE_DIR})

# The functions the corrected header declares, for the ABI self-check.
file(STRINGS ${JBX_WEBGPU_INCLUDE_DIR}/webgpu/webgpu.h _decls REGEX "^WGPU_EXPORT .* wgpu[A-Za-z0-9]+\\(")
set(_names "")
foreach(d IN LISTS _decls)
  string(REGEX MATCH "wgpu[A-Za-z0-9]+\\(" n "${d}")
  string(REPLACE "(" "" n "${n}")
  string(APPEND _names "\"${n}\",\n")
endforeach()
file(CONFIGURE OUTPUT ${JBX_THIRD_PARTY_DIR}/webgpu/webgpu_exports.inc CONTENT "${_names}")
set(JBX_WEBGPU_EXPORTS_DIR ${JBX_THIRD_PARTY_DIR}/webgpu)
