# The layers: every folder of the sources with what its code may use: the
# folders below it, and the outside packages it may use (Qt6: the Qt code is
# platform/qt's alone). A row reads as what it names and, through the folders
# it names, what they may use. A folder with sources that is not here is an
# error, so a new folder has to find its place. apps/, tests/, bench/, fuzz/
# and scripts/ may use anything.
#
# This is the one statement of the rule. The build makes a link probe and the
# package targets from it (cmake/quorvant.cmake); scripts/check_layers.py,
# which judges the includes and what the build made by it, runs this file
# (cmake -P cmake/layers.cmake), which then prints each folder with all it
# may use.
#
# quorvant_layer(folder [USES folder or package...])
if(CMAKE_SCRIPT_MODE_FILE)
  cmake_policy(VERSION 3.22)
endif()
function(quorvant_layer folder)
  cmake_parse_arguments(QL "" "" "USES" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY QUORVANT_LAYERS ${folder})
  string(MAKE_C_IDENTIFIER "${folder}" id)
  set_property(GLOBAL PROPERTY QUORVANT_LAYER_USES_${id} ${QL_USES})
endfunction()

# quorvant_layer_closure(out folder): all that `folder` may use, directly or
# through the folders it uses.
function(quorvant_layer_closure out folder)
  string(MAKE_C_IDENTIFIER "${folder}" id)
  get_property(todo GLOBAL PROPERTY QUORVANT_LAYER_USES_${id})
  set(seen "")
  while(todo)
    list(POP_FRONT todo f)
    if(NOT f IN_LIST seen)
      list(APPEND seen ${f})
      string(MAKE_C_IDENTIFIER "${f}" fid)
      get_property(uses GLOBAL PROPERTY QUORVANT_LAYER_USES_${fid})
      list(APPEND todo ${uses})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

quorvant_layer(platform/runtime)
quorvant_layer(platform/services USES platform/runtime)
quorvant_layer(platform/services/fakes USES platform/runtime platform/services)
quorvant_layer(platform/ui USES platform/runtime platform/services)
quorvant_layer(platform/qt/print USES Qt6)
quorvant_layer(platform/qt USES platform/runtime platform/services platform/ui platform/qt/print Qt6)
quorvant_layer(calc/engine/logica USES platform/runtime)
quorvant_layer(calc/engine USES platform/runtime platform/services platform/ui calc/engine/logica)
quorvant_layer(calc/tape USES platform/runtime platform/services platform/ui calc/engine/logica calc/engine)
quorvant_layer(calc/formula USES platform/runtime platform/services platform/ui calc/engine/logica calc/engine
                                 calc/tape)
quorvant_layer(calc/solvers USES platform/runtime platform/services platform/ui calc/engine/logica calc/engine
                                 calc/tape)
quorvant_layer(calc/complexvec USES platform/runtime platform/services platform/ui calc/engine/logica
                                    calc/engine calc/tape)
quorvant_layer(calc/units USES platform/runtime platform/services platform/ui calc/engine/logica calc/engine
                               calc/tape)
quorvant_layer(alarms/model USES platform/runtime platform/services platform/ui calc/engine/logica)
quorvant_layer(alarms/editor USES platform/runtime platform/services platform/ui calc/engine/logica calc/engine
                                  alarms/model)
quorvant_layer(alarms/runtime USES platform/runtime platform/services platform/ui calc/engine/logica calc/engine
                                   alarms/model)
quorvant_layer(alarms/upgrade USES platform/runtime platform/services platform/ui calc/engine/logica calc/engine
                                   alarms/model)

if(CMAKE_SCRIPT_MODE_FILE)
  # Run as a script: one line per folder, "layer <folder>: <all it may use>".
  get_property(layers GLOBAL PROPERTY QUORVANT_LAYERS)
  foreach(folder ${layers})
    quorvant_layer_closure(below ${folder})
    string(REPLACE ";" " " below "${below}")
    message("layer ${folder}: ${below}")
  endforeach()
endif()
