# Libraries the program loads while it runs instead of linking them (each is mapped and relocated
# only when its feature is first used, not at every start): the name each is loaded by, and the
# package that must be installed for it.
# fareboard_runtime_library(PREFIX LIBRARY MIN_VERSION): PREFIX_SONAME, the name the library is
# loaded by, and PREFIX_DEPENDS, its package's Debian dependency ("libfoo1 (>= 1.2)").
function(fareboard_runtime_library prefix library min_version)
  find_library(${prefix}_LIBRARY_FILE ${library} HINTS ${${prefix}_LIBRARY_DIRS} REQUIRED)
  find_program(FAREBOARD_READELF NAMES readelf ${CMAKE_READELF} REQUIRED)
  execute_process(COMMAND ${FAREBOARD_READELF} -d ${${prefix}_LIBRARY_FILE}
    OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
  if(failed OR NOT dynamic MATCHES "\\(SONAME\\)[^\n]*\\[([^]\n]+)\\]")
    message(FATAL_ERROR "no soname in ${${prefix}_LIBRARY_FILE}")
  endif()
  set(soname ${CMAKE_MATCH_1})
  get_filename_component(dir ${${prefix}_LIBRARY_FILE} DIRECTORY)
  # The package that installs the library under that name; without dpkg, Debian's naming rule
  # (libSDL2-2.0.so.0 is in libsdl2-2.0-0, libfluidsynth.so.3 in libfluidsynth3).
  execute_process(COMMAND dpkg-query -S ${dir}/${soname} OUTPUT_VARIABLE owner ERROR_QUIET
    RESULT_VARIABLE failed)
  if(NOT failed AND owner MATCHES "^([^:, ]+)")
    set(package ${CMAKE_MATCH_1})
  else()
    string(REGEX REPLACE "\\.so\\.([0-9]+)$" ";\\1" parts ${soname})
    list(GET parts 0 stem)
    list(GET parts 1 version)
    string(TOLOWER ${stem} stem)
    if(stem MATCHES "[0-9]$")
      set(package ${stem}-${version})
    else()
      set(package ${stem}${version})
    endif()
  endif()
  set(${prefix}_SONAME ${soname} PARENT_SCOPE)
  set(${prefix}_DEPENDS "${package} (>= ${min_version})" PARENT_SCOPE)
endfunction()
