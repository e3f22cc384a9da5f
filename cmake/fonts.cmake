# The UI's fonts, fetched into build/bin/res/fonts at configure by scripts/fetch_fonts.py
# (Debian packages and one npm package pinned by checksum; nothing committed).
find_package(Python3 COMPONENTS Interpreter REQUIRED)
execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/fetch_fonts.py
  ${JBX_FETCH_CACHE}/fonts ${CMAKE_BINARY_DIR}/bin/res/fonts RESULT_VARIABLE jbx_fonts_rc)
if(NOT jbx_fonts_rc EQUAL 0)
  message(FATAL_ERROR "Fetching the UI fonts failed (see the message above)")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scripts/fetch_fonts.py)
