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
