# Run by `cmake --install`: writes the desktop entries of the calculator and
# of the monitor with the program paths of the prefix being installed to.
# Each path is one argument of the Exec key, quoted and escaped as desktop
# entries are read, so a prefix holding blanks, "%", quotes or backslashes
# still starts the program. Set by the install code before this runs:
# QUORVANT_SOURCE_DIR, QUORVANT_INSTALL_DIR, QUORVANT_DATA_DIR and
# QUORVANT_DESKTOP_ENTRIES (pairs: template name, program path under the
# install folder).

function(quorvant_exec_argument path out)
  # Inside the quotes a backslash, a double quote, a backquote and a dollar
  # sign are escaped with a backslash; a percent sign is doubled (alone it
  # starts a field code); then the value is a string, whose own escapes
  # double every backslash.
  string(REPLACE "\\" "\\\\" q "${path}")
  string(REPLACE "\"" "\\\"" q "${q}")
  string(REPLACE "`" "\\`" q "${q}")
  string(REPLACE "$" "\\$" q "${q}")
  set(q "\"${q}\"")
  string(REPLACE "%" "%%" q "${q}")
  string(REPLACE "\\" "\\\\" q "${q}")
  string(REPLACE "\n" "\\n" q "${q}")
  string(REPLACE "\t" "\\t" q "${q}")
  string(REPLACE "\r" "\\r" q "${q}")
  set(${out} "${q}" PARENT_SCOPE)
endfunction()

set(_entries ${QUORVANT_DESKTOP_ENTRIES})
while(_entries)
  list(POP_FRONT _entries _name _program)
  quorvant_exec_argument("${CMAKE_INSTALL_PREFIX}/${QUORVANT_INSTALL_DIR}/${_program}"
                         QUORVANT_DESKTOP_EXEC)
  set(_target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${QUORVANT_DATA_DIR}/applications/${_name}.desktop")
  configure_file("${QUORVANT_SOURCE_DIR}/cmake/${_name}.desktop.in" "${_target}" @ONLY)
  message(STATUS "Installing: ${_target}")
endwhile()
