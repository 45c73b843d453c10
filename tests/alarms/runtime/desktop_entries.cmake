# Installs the desktop component into a prefix holding a blank, "%" and "$",
# then checks both desktop entries with desktop-file-validate and their Exec
# lines against the escaping worked by hand. Run as
#   cmake -DBUILD_DIR=<build> -DWORK_DIR=<scratch folder> -P desktop_entries.cmake
# Exits with 77 (skipped) where desktop-file-validate is missing.
find_program(VALIDATE desktop-file-validate)
if(NOT VALIDATE)
  message("desktop-file-validate is not installed")
  cmake_language(EXIT 77)
endif()
set(prefix "${WORK_DIR}/my 100% $q")
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --component desktop
                        --prefix "${prefix}" RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install of the desktop component failed: ${rc}")
endif()
# Inside the quotes "$" is "\$", written "\\$" in the file; "%" is "%%".
set(escaped "${WORK_DIR}/my 100%% \\\\$q")
foreach(entry quorvant:lib/quorvant/quorvant tempallo:lib/quorvant/Tempallo/Tempallo)
  string(REPLACE ":" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 program)
  set(file "${prefix}/share/applications/${name}.desktop")
  execute_process(COMMAND ${VALIDATE} "${file}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "${file} does not validate: ${out}")
  endif()
  file(STRINGS "${file}" exec REGEX "^Exec=")
  if(NOT exec STREQUAL "Exec=\"${escaped}/${program}\"")
    message(FATAL_ERROR "${name}: ${exec}")
  endif()
  foreach(size 16x16 32x32 48x48)
    if(NOT EXISTS "${prefix}/share/icons/hicolor/${size}/apps/${name}.png")
      message(FATAL_ERROR "no ${size} icon for ${name}")
    endif()
  endforeach()
  if(NOT EXISTS "${prefix}/share/pixmaps/${name}.xpm")
    message(FATAL_ERROR "no pixmap for ${name}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
