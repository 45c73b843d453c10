# The layers: every folder of the sources with the folders below it that its
# code may use. scripts/check_layers.py reads this same table for the
# includes; the build reads it for the link probes below. A folder with
# sources that is not here is an error, so a new folder has to find its place.
# apps/, tests/, bench/, fuzz/ and scripts/ may use anything.
#
# quorvant_layer(folder [USES folder...])
quorvant_layer(platform/runtime)
quorvant_layer(platform/services USES platform/runtime)
quorvant_layer(platform/services/fakes USES platform/runtime platform/services)
quorvant_layer(platform/ui USES platform/runtime platform/services)
quorvant_layer(platform/qt/print)
quorvant_layer(platform/qt USES platform/runtime platform/services platform/ui platform/qt/print)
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
