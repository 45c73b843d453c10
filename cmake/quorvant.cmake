# quorvant_library(name DEPS a b c): one static library from every .cpp of the
# calling folder.
function(quorvant_library name)
  cmake_parse_arguments(QL "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    # A folder whose windows are still to come links as an empty library.
    set(srcs ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${srcs} "namespace { [[maybe_unused]] int ${name}_empty; }\n")
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${QL_DEPS})
endfunction()

# quorvant_links_services(out targets...): sets `out` TRUE when one of the
# targets links the services library (q_services), itself or through the
# libraries it links.
function(quorvant_links_services out)
  set(todo ${ARGN})
  set(seen "")
  set(found FALSE)
  while(todo)
    list(POP_FRONT todo t)
    if(NOT TARGET "${t}" OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(t STREQUAL "q_services")
      set(found TRUE)
      break()
    endif()
    get_target_property(imported ${t} IMPORTED)
    if(NOT imported)
      get_target_property(links ${t} INTERFACE_LINK_LIBRARIES)
      if(links)
        list(APPEND todo ${links})
      endif()
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# quorvant_print_module_beside(target): a copy of the printing module
# (platform/qt/print) beside the target's executable, where the Qt layer looks
# for it; copied again whenever the module is rebuilt. For executables that
# link the Qt layer and are built in the calling folder.
function(quorvant_print_module_beside target)
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/quorvant_print.so)
  if(NOT TARGET ${target}_print_module)
    add_custom_command(OUTPUT ${copy}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:quorvant_print> ${copy}
      DEPENDS quorvant_print)
    add_custom_target(${target}_print_module DEPENDS ${copy})
  endif()
  add_dependencies(${target} ${target}_print_module)
endfunction()

# quorvant_tests(name DEPS ...): one GoogleTest binary from every .cpp of the
# calling folder, registered with CTest; skipped while the folder is empty. A
# binary that links the services links their fakes too and starts with them
# installed; a binary that links the calculator (q_calc) registers its window
# folders before its first test, as the program does.
function(quorvant_tests name)
  cmake_parse_arguments(QT "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    quorvant_links_services(with_services ${QT_DEPS})
    if(with_services)
      list(APPEND srcs ${PROJECT_SOURCE_DIR}/tests/support/fakes_installed.cpp)
      list(APPEND QT_DEPS q_services_fakes)
    endif()
    if("q_calc" IN_LIST QT_DEPS)
      list(APPEND srcs ${PROJECT_SOURCE_DIR}/tests/support/registra_calcolatrice.cpp)
    endif()
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE ${QT_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    if("q_qt" IN_LIST QT_DEPS)
      quorvant_print_module_beside(${name})
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;QUORVANT_ARTIFACTS=${PROJECT_BINARY_DIR}/screenshots")
  endif()
endfunction()

# quorvant_build_dirs(out dir): `dir` and every folder below it that the build
# reads (add_subdirectory), in the order it reads them.
function(quorvant_build_dirs out dir)
  set(all ${dir})
  get_directory_property(subs DIRECTORY ${dir} SUBDIRECTORIES)
  foreach(s ${subs})
    quorvant_build_dirs(more ${s})
    list(APPEND all ${more})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# quorvant_layer_probes(): the build's own check of the layers, in the
# configuration it builds. Every library that a folder's CMake makes (static,
# object, shared, module or interface) belongs to that folder's layer:
# - none of them may link a project library outside its layer's closure, by
#   its name or an alias of it (an error when configuring, by name);
# - one probe per layer folder, layer_probe_<folder>: a main() that does
#   nothing, linked with every object of the folder's libraries and of the
#   libraries of the folders it may use, and their outside libraries (Qt ...),
#   nothing else. A strong use of anything above the folder has no
#   definition there, and the probe fails to link, naming the symbol and the
#   object that uses it. It links whole objects, so code that no program
#   calls is held to the rule too, as is code compiled in one configuration
#   only.
# - each probe links through scripts/check_layers.py --probe, which reads the
#   link command as CMake wrote it for this configuration (aliases, generator
#   expressions and paths already resolved to files): every archive on it
#   that a project library or an outside package makes (layer_files_<config>.txt,
#   written here) and every object, by the folder its source really lies in,
#   must be the probe's folder's or one it may use, or the link stops, naming
#   it.
function(quorvant_layer_probes)
  find_program(QUORVANT_PYTHON3 python3 REQUIRED)
  # The interpreter itself, not a wrapper that picks it: each probe's link starts it.
  execute_process(COMMAND ${QUORVANT_PYTHON3} -c "import sys; print(sys.executable)"
                  OUTPUT_VARIABLE python OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  get_property(layers GLOBAL PROPERTY QUORVANT_LAYERS)
  quorvant_build_dirs(dirs ${PROJECT_SOURCE_DIR})
  set(project_libs "")
  set(imported "")
  set(files "")
  foreach(d ${dirs})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${d})
    string(MAKE_C_IDENTIFIER "${folder}" id)
    get_directory_property(targets DIRECTORY ${d} BUILDSYSTEM_TARGETS)
    get_directory_property(more DIRECTORY ${d} IMPORTED_TARGETS)
    list(APPEND imported ${more})
    foreach(t ${targets})
      get_target_property(type ${t} TYPE)
      if(NOT type MATCHES "_LIBRARY$")
        continue()
      endif()
      list(APPEND project_libs ${t})
      set(folder_of_${t} ${folder})
      if(type MATCHES "^(STATIC|SHARED|MODULE)_LIBRARY$")
        string(APPEND files "library\t${t}\t${folder}\t$<TARGET_FILE:${t}>\n")
      endif()
      if(folder IN_LIST layers)
        list(APPEND libs_${id} ${t})
      elseif(NOT folder MATCHES "^(apps|tests|bench|fuzz|scripts)(/|$)")
        message(SEND_ERROR "${folder}/CMakeLists.txt: the library ${t} is in a folder outside the layer "
                           "table (cmake/layers.cmake)")
      endif()
    endforeach()
  endforeach()
  # The files of the outside packages that the table names (Qt6::Core is Qt6's).
  list(REMOVE_DUPLICATES imported)
  foreach(t ${imported})
    string(REGEX REPLACE "::.*" "" package "${t}")
    get_target_property(type ${t} TYPE)
    if(NOT t MATCHES "::" OR NOT type MATCHES "^(STATIC|SHARED|UNKNOWN)_LIBRARY$")
      continue()
    endif()
    # Its own include folders, not those of what it links.
    get_target_property(dirs ${t} INTERFACE_INCLUDE_DIRECTORIES)
    string(APPEND files "package\t${t}\t${package}\t$<TARGET_FILE:${t}>\n"
                        "include\t${t}\t${package}\t${dirs}\n")
  endforeach()
  # The probes read where each object's source lies from compile_commands.json.
  set_property(TARGET ${project_libs} PROPERTY EXPORT_COMPILE_COMMANDS ON)
  set(map ${PROJECT_BINARY_DIR}/layer_files_$<CONFIG>.txt)
  file(GENERATE OUTPUT ${map} CONTENT "${files}")
  set(main ${PROJECT_BINARY_DIR}/layer_probe_main.cpp)
  file(CONFIGURE OUTPUT ${main} CONTENT "int main() { return 0; }\n")
  foreach(folder ${layers})
    string(MAKE_C_IDENTIFIER "${folder}" id)
    if(NOT libs_${id})
      continue()
    endif()
    quorvant_layer_closure(below ${folder})
    set(allowed ${libs_${id}})
    foreach(f ${below})
      string(MAKE_C_IDENTIFIER "${f}" fid)
      list(APPEND allowed ${libs_${fid}})
    endforeach()
    set(objects "")
    set(outside "")
    set(wrong "")
    foreach(lib ${allowed})
      get_target_property(type ${lib} TYPE)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        list(APPEND objects $<TARGET_OBJECTS:${lib}>)
      endif()
      set(links "")
      foreach(p LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(l ${lib} ${p})
        if(l)
          list(APPEND links ${l})
        endif()
      endforeach()
      # Another library's objects given as sources are a link too.
      set(sourced "")
      foreach(p SOURCES INTERFACE_SOURCES)
        get_target_property(l ${lib} ${p})
        string(REGEX MATCHALL "TARGET_OBJECTS:[^>]+" used "${l}")
        list(TRANSFORM used REPLACE "^TARGET_OBJECTS:" "")
        list(APPEND sourced ${used})
      endforeach()
      foreach(entry ${links} ${sourced})
        string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)*" words "${entry}")
        set(ours FALSE)
        foreach(w ${words})
          if(TARGET "${w}")
            get_target_property(real "${w}" ALIASED_TARGET)
            if(real)
              set(w ${real})
            endif()
          endif()
          if(w IN_LIST project_libs)
            set(ours TRUE)
            if(NOT w IN_LIST allowed AND lib IN_LIST libs_${id})
              if(entry IN_LIST sourced)
                list(APPEND wrong "${lib} takes the objects of ${w} (${folder_of_${w}})")
              else()
                list(APPEND wrong "${lib} links ${w} (${folder_of_${w}})")
              endif()
            endif()
          endif()
        endforeach()
        if(NOT ours AND NOT entry IN_LIST sourced)
          list(APPEND outside "${entry}")
        endif()
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES outside)
    list(REMOVE_DUPLICATES wrong)
    string(REPLACE ";" ", " shown "${below}")
    foreach(w ${wrong})
      message(SEND_ERROR "${folder}/CMakeLists.txt: ${w}, outside its layer: ${folder} may use only "
                         "${shown} (cmake/layers.cmake)")
    endforeach()
    add_executable(layer_probe_${id} ${main} ${objects})
    set_property(TARGET layer_probe_${id} PROPERTY EXPORT_COMPILE_COMMANDS ON)
    target_link_libraries(layer_probe_${id} PRIVATE ${outside})
    set_target_properties(layer_probe_${id} PROPERTIES RULE_LAUNCH_LINK
      "${python} ${PROJECT_SOURCE_DIR}/scripts/check_layers.py --probe ${folder} ${PROJECT_BINARY_DIR}/layer_files_${CMAKE_BUILD_TYPE}.txt --")
    # Only the link matters: leaving the debug information out makes it fast.
    target_link_options(layer_probe_${id} PRIVATE LINKER:-S)
  endforeach()
endfunction()
