#!/usr/bin/env python3
"""Cases of scripts/check_layers.py, each on a small project tree of its own."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

# A tree whose layers hold: every case adds or replaces files in it.
BASE = {
    "platform/runtime/CMakeLists.txt": "quorvant_library(q_runtime)\n",
    "platform/runtime/r.h": "#pragma once\n",
    "platform/services/CMakeLists.txt": "quorvant_library(q_services DEPS q_runtime)\n",
    "platform/services/s.h": '#include "platform/runtime/r.h"\n',
    "platform/services/fakes/CMakeLists.txt": "quorvant_library(q_services_fakes DEPS q_services)\n",
    "platform/services/fakes/fakes.h":
        '#include "platform/services/s.h"\nclass FakeClock;\nstruct Fakes;\nFakes install_fakes();\n',
    "platform/services/fakes/fakes.cpp": '#include "platform/services/fakes/fakes.h"\n',
    "platform/ui/CMakeLists.txt": "quorvant_library(q_ui DEPS q_services q_runtime)\n",
    "platform/ui/u.h": '#include "platform/services/s.h"\n#include "platform/runtime/r.h"\n',
    "calc/engine/CMakeLists.txt": "quorvant_library(q_engine DEPS q_ui)\n",
    "calc/engine/form1.h": '#include "platform/ui/u.h"\n#include "form1_parti.h"\n',
    "calc/tape/CMakeLists.txt": "quorvant_library(q_tape DEPS q_engine q_ui)\n",
    "calc/tape/tape.cpp": '#include "calc/engine/form1.h"\n#include "platform/ui/u.h"\n',
    "calc/formula/CMakeLists.txt": "quorvant_library(q_formula DEPS q_tape q_engine)\n",
    "calc/formula/f.cpp": '#include "calc/tape/tape.h"\n#include "calc/engine/form1.h"\n',
    "tests/calc/t.cpp":
        '#include "calc/formula/f.h"\n#include "platform/services/fakes/fakes.h"\nsvc::FakeClock c;\n',
    "bench/b.cpp": '#include "platform/services/fakes/fakes.h"\nauto f = svc::install_fakes();\n',
    "bench/CMakeLists.txt": "target_link_libraries(quorvant_bench PRIVATE q_calc q_services_fakes)\n",
    "fuzz/w.h": '#include "platform/services/fakes/fakes.h"\nsvc::Fakes fakes;\n',
    "apps/CMakeLists.txt": "# no LINK_GROUP here: a comment\nadd_library(q_calc STATIC r.cpp)\n",
    "apps/r.cpp": '#include "calc/formula/f.h"\n',
}

# (name, files added or replaced, faults expected as "path:line: beginning of message").
CASES = [
    ("layers that hold", {}, []),
    ("engine includes the tape above it",
     {"calc/engine/form3.cpp": '#include "platform/ui/u.h"\n#include "calc/tape/testo.h"\n'},
     ["calc/engine/form3.cpp:2: calc/engine may not include calc/tape",
      "calc/engine/CMakeLists.txt:1: q_engine includes calc/tape but does not declare q_tape"]),
    ("a subsystem includes its sibling",
     {"calc/solvers/CMakeLists.txt": "quorvant_library(q_solvers DEPS q_engine)\n",
      "calc/solvers/s.cpp": '#include "calc/engine/form1.h"\n#include "calc/formula/f.h"\n'},
     ["calc/solvers/s.cpp:2: calc/solvers may not include calc/formula",
      "calc/solvers/CMakeLists.txt:1: q_solvers includes calc/formula but does not declare q_formula"]),
    ("the window folders never include the Qt view",
     {"calc/tape/q.cpp": '#include "platform/qt/qt_app.h"\n'},
     ["calc/tape/q.cpp:1: calc/tape may not include platform/qt"]),
    ("platform folders look down their own order",
     {"platform/services/s.cpp": '#include "platform/ui/u.h"\n'},
     ["platform/services/s.cpp:1: platform/services may not include platform/ui",
      "platform/services/CMakeLists.txt:1: q_services includes platform/ui but does not declare q_ui"]),
    ("pure logic stands on platform/runtime only",
     {"calc/engine/logica/l.cpp": '#include "platform/runtime/r.h"\n#include "calc/engine/form1.h"\n'},
     ["calc/engine/logica/l.cpp:2: calc/engine/logica may not include calc/engine"]),
    ("the alarm programs share the model, not one another",
     {"alarms/model/a.h": '#include "calc/engine/form1.h"\n',
      "alarms/runtime/m.cpp": '#include "alarms/model/a.h"\n#include "alarms/editor/e.h"\n',
      "alarms/upgrade/u.cpp": '#include "calc/tape/tape.h"\n'},
     ["alarms/runtime/m.cpp:2: alarms/runtime may not include alarms/editor",
      "alarms/upgrade/u.cpp:1: alarms/upgrade may not include calc/tape"]),
    ("production code includes a test helper",
     {"calc/tape/x.cpp": '#include "tests/calc/tape/fixture.h"\n'},
     ["calc/tape/x.cpp:1: calc/tape may not include tests"]),
    ("production code includes the test fakes",
     {"platform/ui/application.cpp": '#include "platform/services/fakes/fakes.h"\n'},
     ["platform/ui/application.cpp:1: includes the test fakes",
      "platform/ui/CMakeLists.txt:1: q_ui includes platform/services/fakes but does not declare"]),
    ("production code names a test fake, in code or in a comment",
     {"platform/ui/application.cpp":
          '#include "platform/ui/u.h"\n'
          "// A fresh clock comes with svc::install_fakes().\n"
          "auto* fake = dynamic_cast<svc::FakeClock*>(clock.get());\n",
      "apps/main.cpp": "svc::Fakes fakes = svc::make_fakes();\n"},
     ["platform/ui/application.cpp:2: names the test fake install_fakes",
      "platform/ui/application.cpp:3: names the test fake FakeClock",
      "apps/main.cpp:1: names the test fake Fakes",
      "apps/main.cpp:1: names the test fake make_fakes"]),
    ("a fake put back beside the real services",
     {"platform/services/sound_fake.cpp": '#include "platform/services/s.h"\nclass FakeSound;\n'},
     ["platform/services/sound_fake.cpp:2: names the test fake FakeSound"]),
    ("words that only look like the fakes' names",
     {"platform/services/s.cpp":
          '#include "platform/runtime/r.h"\n'
          "// fakes are for tests; a Fakeable flag, FAKE_MODE and NoFakeClock are not fakes\n"
          "bool Fakeable, FAKE_MODE, NoFakeClock, install_fakes_later;\n"},
     []),
    ("a production library depends on the test fakes",
     {"calc/engine/CMakeLists.txt": "quorvant_library(q_engine DEPS q_ui q_services_fakes)\n"},
     ["calc/engine/CMakeLists.txt:1: q_engine depends on the test fakes q_services_fakes"]),
    ("a program links the test fakes",
     {"apps/CMakeLists.txt":
          "add_executable(quorvant main.cpp)\n"
          "target_link_libraries(quorvant PRIVATE q_calc\n  q_services_fakes)\n"},
     ["apps/CMakeLists.txt:2: quorvant links the test fakes q_services_fakes"]),
    ("a folder outside the table",
     {"calc/nuova/n.cpp": "int n;\n"},
     ["calc/nuova/n.cpp:0: folder not in the layer table"]),
    ("a dependency declared upwards and one declared for nothing",
     {"calc/tape/CMakeLists.txt": "quorvant_library(q_tape DEPS q_engine q_ui q_formula q_runtime)\n"},
     ["calc/tape/CMakeLists.txt:1: q_tape may not depend on q_formula",
      "calc/tape/CMakeLists.txt:1: q_tape declares q_runtime but includes nothing of it"]),
    ("a link group with rescan",
     {"apps/CMakeLists.txt": 'target_link_libraries(q "$<LINK_GROUP:RESCAN,q_engine,q_tape>")\n'},
     ["apps/CMakeLists.txt:1: links with a LINK_GROUP"]),
]


class CheckLayers(unittest.TestCase):
    def test_cases(self):
        for name, files, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                for path, text in {**BASE, **files}.items():
                    os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                    with open(os.path.join(root, path), "w") as f:
                        f.write(text)
                found = [f"{p}:{n}: {m}" for p, n, m in check_layers.check(root)]
                self.assertEqual(len(found), len(expected), found)
                for e in expected:
                    self.assertTrue(any(f.startswith(e) for f in found), (e, found))

    def test_build_folders_are_not_sources(self):
        with tempfile.TemporaryDirectory() as root:
            for path in ("build-asan/calc/engine/x.cpp", ".git/y.cpp"):
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as f:
                    f.write('#include "calc/formula/f.h"\n')
            self.assertEqual(check_layers.check(root), [])


if __name__ == "__main__":
    unittest.main()
