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

# quorvant_tests(name [CASES] [TIMEOUT seconds] [ENVIRONMENT NAME=value...]
# DEPS ...): one GoogleTest binary from every .cpp of the calling folder,
# registered with CTest (with CASES, each of its cases as a test of its own),
# each test run with the Qt platform offscreen, the screenshot folder
# (QUORVANT_ARTIFACTS) and the ENVIRONMENT given; skipped while the folder is
# empty. Every binary starts with a keeper of its temporary files
# (tests/support/custode.h). A binary that links the services links their
# fakes too and starts with them installed; a binary that links the
# calculator (q_calc) registers its window folders before its first test, as
# the program does.
function(quorvant_tests name)
  cmake_parse_arguments(QT "CASES" "TIMEOUT" "DEPS;ENVIRONMENT" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    list(APPEND srcs ${PROJECT_SOURCE_DIR}/tests/support/custode.cpp)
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
    set(environment "QT_QPA_PLATFORM=offscreen;QUORVANT_ARTIFACTS=${PROJECT_BINARY_DIR}/screenshots"
                    ${QT_ENVIRONMENT})
    set(properties "")
    if(QT_TIMEOUT)
      set(properties PROPERTIES TIMEOUT ${QT_TIMEOUT})
    endif()
    if(QT_CASES)
      # Each case a test of its own ("<binary>.<suite>.<case>"), so that CTest
      # runs the cases of a long binary side by side.
      include(GoogleTest)
      gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
        TEST_LIST ${name}_TESTS ${properties})
      # The discovery splits a property's list into words of their own, and
      # the environment's entries would all be lost but the first: a file
      # that CTest reads after the discovered tests gives it to each whole.
      set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
      file(CONFIGURE OUTPUT ${file} @ONLY CONTENT
        "foreach(test IN LISTS ${name}_TESTS)\n  set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT [==[${environment}]==])\nendforeach()\n")
      set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
    else()
      add_test(NAME ${name} COMMAND ${name})
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
      if(properties)
        set_tests_properties(${name} ${properties})
      endif()
    endif()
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

# quorvant_layer_probes(): the programs whose products the layer check
# (scripts/check_layers.py) judges:
# - one probe per layer folder, layer_probe_<folder>: a main() that does
#   nothing, linked with every object of the folder's libraries and with the
#   libraries themselves, so with all they link. A strong use of anything the
#   folder's row of the layer table does not allow has no definition there,
#   and the probe fails to link, naming the symbol; the check reads the
#   shared libraries the probe needs (readelf) and the symbols it holds (nm).
# - one package program per outside package the table names,
#   layer_package_<package>: the shared libraries it needs are the
#   package's, and its compile command names the folders of its headers.
function(quorvant_layer_probes)
  get_property(layers GLOBAL PROPERTY QUORVANT_LAYERS)
  list(REMOVE_DUPLICATES layers)
  set(packages "")
  foreach(folder ${layers})
    string(MAKE_C_IDENTIFIER "${folder}" id)
    get_property(uses GLOBAL PROPERTY QUORVANT_LAYER_USES_${id})
    list(APPEND packages ${uses})
  endforeach()
  list(REMOVE_ITEM packages ${layers})
  list(REMOVE_DUPLICATES packages)
  set(main ${PROJECT_BINARY_DIR}/layer_probe_main.cpp)
  file(CONFIGURE OUTPUT ${main} CONTENT "int main() { return 0; }\n")
  quorvant_build_dirs(dirs ${PROJECT_SOURCE_DIR})
  foreach(d ${dirs})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${d})
    string(MAKE_C_IDENTIFIER "${folder}" id)
    get_directory_property(imported DIRECTORY ${d} IMPORTED_TARGETS)
    foreach(t ${imported})
      string(REGEX REPLACE "::.*" "" package "${t}")
      if(TARGET "${t}" AND t MATCHES "::" AND package IN_LIST packages)
        get_target_property(type ${t} TYPE)
        if(type MATCHES "^(STATIC|SHARED|UNKNOWN)_LIBRARY$")
          list(APPEND package_${package} ${t})
        endif()
      endif()
    endforeach()
    get_directory_property(targets DIRECTORY ${d} BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
      get_target_property(type ${t} TYPE)
      if(NOT folder IN_LIST layers OR NOT type MATCHES "LIBRARY$")
        continue()
      endif()
      if(type MATCHES "^(STATIC|SHARED|MODULE)_LIBRARY$")
        list(APPEND objects_${id} $<TARGET_OBJECTS:${t}>)
      endif()
      list(APPEND own_${id} ${t})
      if(type STREQUAL "MODULE_LIBRARY")
        # Not linkable itself: what it links instead.
        get_target_property(t ${t} LINK_LIBRARIES)
      endif()
      list(APPEND linked_${id} ${t})
    endforeach()
  endforeach()
  foreach(package ${packages})
    add_executable(layer_package_${package} ${main})
    target_link_libraries(layer_package_${package} PRIVATE ${package_${package}})
    # It uses nothing of the package: it needs the package's libraries all the same.
    target_link_options(layer_package_${package} PRIVATE LINKER:--no-as-needed)
  endforeach()
  foreach(folder ${layers})
    string(MAKE_C_IDENTIFIER "${folder}" id)
    if(objects_${id} OR linked_${id})
      add_executable(layer_probe_${id} ${main} ${objects_${id}})
      list(FILTER linked_${id} EXCLUDE REGEX "-NOTFOUND$")
      target_link_libraries(layer_probe_${id} PRIVATE ${linked_${id}})
      # The probe holds every object of the folder already: a library of the
      # folder that another one links with a feature ($<LINK_LIBRARY:...>)
      # is linked plainly here, as the probe names it.
      foreach(t ${own_${id}})
        set_property(TARGET layer_probe_${id} PROPERTY LINK_LIBRARY_OVERRIDE_${t} DEFAULT)
      endforeach()
      # Only the link matters: leaving the debug information out makes it fast.
      target_link_options(layer_probe_${id} PRIVATE LINKER:-S)
    endif()
  endforeach()
endfunction()
