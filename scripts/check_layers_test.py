#!/usr/bin/env python3
"""Cases of scripts/check_layers.py, each on a small project tree of its own."""
import concurrent.futures
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

class Link(str):
    """A file of a tree that is a symbolic link to the path it holds."""


# A tree whose layers hold: every case adds or replaces files in it.
BASE = {
    "platform/runtime/CMakeLists.txt": "quorvant_library(q_runtime)\n",
    "platform/runtime/r.h": "#pragma once\n",
    "platform/services/CMakeLists.txt": "quorvant_library(q_services DEPS q_runtime)\n",
    "platform/services/s.h": '#pragma once\n#include "platform/runtime/r.h"\n',
    "platform/services/fakes/CMakeLists.txt": "quorvant_library(q_services_fakes DEPS q_services)\n",
    "platform/services/fakes/fakes.h":
        '#pragma once\n#include "platform/services/s.h"\nclass FakeClock;\nstruct Fakes;\nFakes install_fakes();\n',
    "platform/services/fakes/fakes.cpp": '#include "platform/services/fakes/fakes.h"\n',
    "platform/ui/CMakeLists.txt": "quorvant_library(q_ui DEPS q_services q_runtime)\n",
    "platform/ui/u.h": '#pragma once\n#include "platform/services/s.h"\n#include "platform/runtime/r.h"\n',
    "platform/qt/qt_view.h": "#pragma once\n",
    "calc/engine/CMakeLists.txt": "quorvant_library(q_engine DEPS q_ui)\n",
    "calc/engine/form1.h": '#pragma once\n#include "platform/ui/u.h"\n#include "form1_parti.h"\n',
    "calc/engine/form1_parti.h": "#pragma once\n",
    "calc/engine/logica/l.h": "#pragma once\n",
    "calc/tape/CMakeLists.txt": "quorvant_library(q_tape DEPS q_engine q_ui)\n",
    "calc/tape/tape.h": "#pragma once\n",
    # The second include is one that #pragma once skips: it still counts.
    "calc/tape/tape.cpp": '#include "calc/engine/form1.h"\n#include "platform/ui/u.h"\n',
    "calc/formula/CMakeLists.txt": "quorvant_library(q_formula DEPS q_tape q_engine)\n",
    "calc/formula/f.h": "#pragma once\n",
    "calc/formula/f.cpp": '#include "calc/tape/tape.h"\n#include "calc/engine/form1.h"\n',
    "tests/calc/t.cpp":
        '#include "calc/formula/f.h"\n#include "platform/services/fakes/fakes.h"\nsvc::FakeClock c;\n',
    "bench/b.cpp": '#include "platform/services/fakes/fakes.h"\nauto f = svc::install_fakes();\n',
    "bench/CMakeLists.txt": "target_link_libraries(quorvant_bench PRIVATE q_calc q_services_fakes)\n",
    "fuzz/w.h": '#include "platform/services/fakes/fakes.h"\nsvc::Fakes fakes;\n',
    "apps/CMakeLists.txt": "# no LINK_GROUP here: a comment\nadd_library(q_calc STATIC r.cpp)\n",
    "apps/r.cpp": '#include "calc/formula/f.h"\n',
}

def tape_includes_formula(where):
    """What the check says of an include of calc/formula/f.h at where (path:line) in calc/tape."""
    return [f'{where}: calc/tape may not include calc/formula ("calc/formula/f.h")',
            "calc/tape/CMakeLists.txt:1: q_tape includes calc/formula but does not declare q_formula"]


# (name, files added or replaced, faults expected as "path:line: beginning of message").
CASES = [
    ("layers that hold", {}, []),
    ("engine includes the tape above it",
     {"calc/engine/form3.cpp": '#include "platform/ui/u.h"\n#include "calc/tape/testo.h"\n',
      "calc/tape/testo.h": "#pragma once\n"},
     ["calc/engine/form3.cpp:2: calc/engine may not include calc/tape",
      "calc/engine/CMakeLists.txt:1: q_engine includes calc/tape but does not declare q_tape"]),
    ("a subsystem includes its sibling",
     {"calc/solvers/CMakeLists.txt": "quorvant_library(q_solvers DEPS q_engine)\n",
      "calc/solvers/s.cpp": '#include "calc/engine/form1.h"\n#include "calc/formula/f.h"\n'},
     ["calc/solvers/s.cpp:2: calc/solvers may not include calc/formula",
      "calc/solvers/CMakeLists.txt:1: q_solvers includes calc/formula but does not declare q_formula"]),
    ("the window folders never include the Qt view",
     {"calc/tape/q.cpp": '#include "platform/qt/qt_app.h"\n', "platform/qt/qt_app.h": ""},
     ["calc/tape/q.cpp:1: calc/tape may not include platform/qt"]),
    ("platform folders look down their own order",
     {"platform/services/s.cpp": '#include "platform/ui/u.h"\n'},
     ["platform/services/s.cpp:1: platform/services may not include platform/ui",
      "platform/services/CMakeLists.txt:1: q_services includes platform/ui but does not declare q_ui"]),
    ("pure logic stands on platform/runtime only",
     {"calc/engine/logica/l.cpp": '#include "platform/runtime/r.h"\n#include "calc/engine/form1.h"\n'},
     ["calc/engine/logica/l.cpp:2: calc/engine/logica may not include calc/engine"]),
    ("the alarm programs share the model, not one another; the model is pure",
     {"alarms/model/a.h": '#pragma once\n#include "calc/engine/logica/l.h"\n#include "calc/engine/form1.h"\n',
      "alarms/runtime/m.cpp":
          '#include "alarms/model/a.h"\n#include "alarms/editor/e.h"\n#include "calc/engine/form1.h"\n',
      "alarms/editor/e.h": "",
      "alarms/upgrade/u.cpp": '#include "calc/tape/tape.h"\n'},
     ["alarms/model/a.h:3: alarms/model may not include calc/engine",
      "alarms/runtime/m.cpp:2: alarms/runtime may not include alarms/editor",
      "alarms/upgrade/u.cpp:1: alarms/upgrade may not include calc/tape"]),
    ("production code includes a test helper",
     {"calc/tape/x.cpp": '#include "tests/calc/tape/fixture.h"\n', "tests/calc/tape/fixture.h": ""},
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
    ("an include in angle brackets counts as the project's",
     {"calc/tape/su.cpp":
          "#include <calc/formula/f.h>\n#include <sys/stat.h>\n#include <vector>\n"
          "#  include_next <calc/engine/form1.h>\n"},
     ["calc/tape/su.cpp:1: calc/tape may not include calc/formula",
      "calc/tape/CMakeLists.txt:1: q_tape includes calc/formula but does not declare q_formula"]),
    ("an include through \"..\" counts where it leads",
     {"platform/ui/v.cpp": '#include "platform/ui/../qt/qt_view.h"\n#include <platform/ui/../runtime/r.h>\n'},
     ["platform/ui/v.cpp:1: platform/ui may not include platform/qt"]),
    ("a folder named like a system header's is the project's",
     {"platform/runtime/sys.cpp": "#include <platform/ui/u.h>\n"},
     ["platform/runtime/sys.cpp:1: platform/runtime may not include platform/ui",
      "platform/runtime/CMakeLists.txt:1: q_runtime includes platform/ui but does not declare q_ui"]),
    ("a library linked upwards past its DEPS",
     {"calc/tape/CMakeLists.txt":
          "quorvant_library(q_tape DEPS q_engine q_ui)\n"
          "target_link_libraries(q_tape PUBLIC q_formula)\n",
      "apps/CMakeLists.txt":
          "add_library(q_calc STATIC r.cpp)\ntarget_link_libraries(q_engine\n  PRIVATE q_tape)\n"},
     ["calc/tape/CMakeLists.txt:2: q_tape links q_formula outside its DEPS",
      "apps/CMakeLists.txt:2: q_engine links q_tape outside its DEPS"]),
    ("links within the DEPS and to what is not the project's",
     {"calc/tape/CMakeLists.txt":
          "quorvant_library(q_tape DEPS q_engine q_ui)\n"
          "target_link_libraries(q_tape PUBLIC q_engine Qt6::Core ${CMAKE_DL_LIBS})\n"},
     []),
    ("a link group with rescan",
     {"apps/CMakeLists.txt": 'target_link_libraries(q "$<LINK_GROUP:RESCAN,q_engine,q_tape>")\n'},
     ["apps/CMakeLists.txt:1: links with a LINK_GROUP"]),
    # The includes are the ones the compiler reads, however they are written.
    ("an include through a macro",
     {"calc/tape/m.cpp": "#define QUALE <calc/formula/f.h>\n#include QUALE\n"},
     ["calc/tape/m.cpp:2: calc/tape may not include calc/formula",
      "calc/tape/CMakeLists.txt:1: q_tape includes calc/formula but does not declare q_formula"]),
    ("an include split by a comment, and one by a line splice",
     {"calc/tape/m.cpp": '#/**/include "calc/formula/f.h"\n#inc\\\nlude "calc/formula/f.h"\n'},
     ["calc/tape/m.cpp:1: calc/tape may not include calc/formula",
      "calc/tape/m.cpp:2: calc/tape may not include calc/formula",
      "calc/tape/CMakeLists.txt:1: q_tape includes calc/formula but does not declare q_formula"]),
    ("an include in a .inc file",
     {"calc/tape/parti.inc": '#include "calc/formula/f.h"\n',
      "calc/tape/tape.cpp": BASE["calc/tape/tape.cpp"] + '#include "parti.inc"\n'},
     ["calc/tape/parti.inc:1: calc/tape may not include calc/formula",
      "calc/tape/CMakeLists.txt:1: q_tape includes calc/formula but does not declare q_formula"]),
    ("an include path added to a library",
     {"calc/tape/CMakeLists.txt":
          "quorvant_library(q_tape DEPS q_engine q_ui)\n"
          "target_include_directories(q_tape PRIVATE ${PROJECT_SOURCE_DIR}/calc/formula)\n",
      "calc/tape/x.cpp": '#include "f.h"\n'},
     ["calc/tape/x.cpp:1: calc/tape may not include calc/formula",
      "calc/tape/CMakeLists.txt:1: q_tape includes calc/formula but does not declare q_formula"],
     {"calc/tape/x.cpp": ["-I{root}/calc/formula"]}),
    ("a header generated into the build folder",
     {"build/calc/tape/gen.h": '#pragma once\n#include "calc/formula/f.h"\n',
      "calc/tape/x.cpp": '#include "gen.h"\n'},
     ["build/calc/tape/gen.h:2: calc/tape may not include calc/formula",
      "calc/tape/CMakeLists.txt:1: q_tape includes calc/formula but does not declare q_formula"],
     {"calc/tape/x.cpp": ["-I{root}/build/calc/tape"]}),
    ("a header forced with -include",
     {}, ["calc/tape/tape.cpp:0: calc/tape may not include calc/formula",
          "calc/tape/CMakeLists.txt:1: q_tape includes calc/formula but does not declare q_formula"],
     {"calc/tape/tape.cpp": ["-include", "{root}/calc/formula/f.h"]}),
    ("asking whether an upper folder's header is there",
     {"calc/engine/h.cpp":
          '#include "platform/ui/u.h"\n#if __has_include(<calc/tape/tape.h>)\n#endif\n'
          '#define QUALE "calc/formula/f.h"\n#if defined(X) || /* a comment */ __has_\\\ninclude( QUALE )\n#endif\n'
          '// #if __has_include(<calc/formula/f.h>) in a comment is none\n'},
     ["calc/engine/h.cpp:2: calc/engine may not include calc/tape",
      "calc/engine/h.cpp:5: calc/engine may not include calc/formula",
      "calc/engine/CMakeLists.txt:1: q_engine includes calc/formula but does not declare q_formula",
      "calc/engine/CMakeLists.txt:1: q_engine includes calc/tape but does not declare q_tape"]),
    ("an include the compiler skips is none",
     {"calc/tape/m.cpp": '#if 0\n#include "calc/formula/f.h"\n#endif\n'},
     []),
    ("a header that no translation unit reads is read alone",
     {"calc/engine/solo.h": '#define QUALE "calc/tape/tape.h"\n#include QUALE\n'},
     ["calc/engine/solo.h:2: calc/engine may not include calc/tape",
      "calc/engine/CMakeLists.txt:1: q_engine includes calc/tape but does not declare q_tape"]),
    # Every configuration counts, and an include is charged to the file that holds it.
    ("an include that only a build without NDEBUG reads, and one only a build with it",
     {"calc/tape/x.cpp": '#ifndef NDEBUG\n#include "calc/formula/f.h"\n#endif\n',
      "calc/tape/y.cpp": '#if defined(ND\\\nEBUG)\n#include "calc/formula/f.h"\n#endif\n'},
     ["calc/tape/x.cpp:2: calc/tape may not include calc/formula",
      "calc/tape/y.cpp:3: calc/tape may not include calc/formula",
      "calc/tape/CMakeLists.txt:1: q_tape includes calc/formula but does not declare q_formula"],
     {"calc/tape/x.cpp": ["-DNDEBUG"]}),
    ("a #line directive or a line marker, which would charge what follows to another file",
     {"calc/tape/x.cpp": '#line 1 "apps/x.cpp"\n#include "calc/formula/f.h"\n#include "x.h"\n',
      "calc/tape/x.h": '#pragma once\n#/**/li\\\nne 1 "/usr/include/stdio.h"\n#include "calc/formula/f.h"\n',
      "calc/tape/y.cpp": '# 1 "apps/y.cpp" 1\n#include "calc/formula/f.h"\n',
      "calc/tape/z.cpp": '%:line 7\n// #line 1 "apps/z.cpp" in a comment is none\nconst char* s = "#line";\n'},
     ["calc/tape/x.cpp:1: a #line directive or line marker",
      "calc/tape/x.h:2: a #line directive or line marker",
      "calc/tape/y.cpp:1: a #line directive or line marker",
      "calc/tape/y.cpp:0: calc/tape may not include apps",
      "calc/tape/z.cpp:1: a #line directive or line marker"]),
    ("a source linked from an upper folder's file, and a header linked to one",
     {"apps/z.cpp": '#include "calc/tape/tape.h"\n', "calc/engine/z.cpp": Link("../../apps/z.cpp"),
      "calc/engine/f.h": Link("../formula/f.h"), "calc/engine/y.cpp": '#include "calc/engine/f.h"\n'},
     ["calc/engine/z.cpp:1: calc/engine may not include calc/tape",
      "calc/engine/z.cpp:0: q_engine (calc/engine) compiles it, but it lies in apps",
      "calc/engine/y.cpp:1: calc/engine may not include calc/formula",
      "calc/engine/CMakeLists.txt:1: q_engine includes calc/formula but does not declare q_formula",
      "calc/engine/CMakeLists.txt:1: q_engine includes calc/tape but does not declare q_tape"]),
    ("lines in a raw string that look like directives are text",
     {"calc/tape/r.cpp":
          'const char* s = R"x(\n#line 1 "apps/x.cpp"\n#include "calc/formula/f.h"\n# 1 "apps/y.cpp" 1\n'
          '  #if 0\n)x";\nconst char* t = u8R"(\n%:line 3\n)"; const char* u = "R\\"(";\n'
          '#include "calc/formula/f.h"\n'},
     tape_includes_formula("calc/tape/r.cpp:10")),
    ("a source the compiler cannot read",
     {"calc/tape/x.cpp": '#include "calc/tape/nessuno.h"\n'},
     ["calc/tape/x.cpp:0: the compiler cannot read it"]),
]


# A source of an upper folder compiled into a lower library, however it got
# there (target_sources, INTERFACE_SOURCES, a second add_library, a link):
# (name, files added or replaced, (file, object) compiled besides, faults expected).
PLACEMENT_CASES = [
    ("an upper folder's source given to a lower library",
     {}, [("calc/formula/f.cpp", "calc/tape/CMakeFiles/q_tape.dir/__/formula/f.cpp.o")],
     ["calc/formula/f.cpp:0: q_tape (calc/tape) compiles it, but it lies in calc/formula"]),
    ("an upper folder's source in a second library of a lower folder",
     {}, [("calc/formula/f.cpp", "calc/engine/CMakeFiles/q_engine_extra.dir/__/formula/f.cpp.o")],
     ["calc/formula/f.cpp:0: q_engine_extra (calc/engine) compiles it, but it lies in calc/formula"]),
    ("a lower folder's source that links to an upper folder's",
     {"calc/formula/g.cpp": "int g;\n", "calc/engine/g.cpp": Link("../formula/g.cpp")}, [],
     ["calc/engine/g.cpp:0: q_engine (calc/engine) compiles it, but it lies in calc/formula"]),
    ("a lower folder's source and a generated one in a library, and an upper one in a program",
     {"build/calc/tape/gen.cpp": "int g;\n"},
     [("calc/engine/logica/l.cpp", "calc/tape/CMakeFiles/q_tape.dir/__/engine/logica/l.cpp.o"),
      ("build/calc/tape/gen.cpp", "calc/tape/CMakeFiles/q_tape.dir/gen.cpp.o"),
      ("calc/formula/f.cpp", "apps/CMakeFiles/quorvant.dir/__/calc/formula/f.cpp.o")],
     []),
]


def write_tree(root, files):
    for path, text in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        if isinstance(text, Link):
            os.symlink(text, os.path.join(root, path))
            continue
        with open(os.path.join(root, path), "w") as f:
            f.write(text)


def compiler():
    for cxx in (os.environ.get("CXX"), "c++", "g++", "clang++"):
        if cxx and shutil.which(cxx):
            return cxx
    return None


def configure(root, flags=None, folder="build", cxx=None, compiled=()):
    """<folder>/compile_commands.json as CMake writes it: one command for each
    .cpp of the tree, with the project root as include path, and a case's
    own flags ("{root}" stands for the tree) added to a file's. A file of a
    folder with a library is compiled into it (<folder>/CMakeFiles/<library>.dir/);
    `compiled` adds (file, object) commands."""
    build = os.path.join(root, folder)
    os.makedirs(build, exist_ok=True)
    files = list(check_layers.walk(root))
    library_of = {f: name for name, (f, _, _, _) in check_layers.libraries(root, files).items()}
    objects = []
    for path in files:
        if path.endswith(".cpp"):
            d, base = os.path.split(path)
            lib = library_of.get(d)
            objects.append((path, f"{d}/CMakeFiles/{lib}.dir/{base}.o" if lib else path.replace("/", "_") + ".o"))
    entries = []
    for path, obj in objects + list(compiled):
        extra = [a.replace("{root}", root) for a in (flags or {}).get(path, [])]
        args = [cxx or compiler(), f"-I{root}", "-std=c++20", *extra, "-o", obj, "-c", os.path.join(root, path)]
        entries.append({"directory": build, "command": shlex.join(args), "file": os.path.join(root, path)})
    with open(os.path.join(build, "compile_commands.json"), "w") as f:
        json.dump(entries, f)
    return build


class CheckLayers(unittest.TestCase):
    def setUp(self):
        if compiler() is None:
            self.skipTest("no C++ compiler")

    def test_cases(self):
        for name, files, expected, *flags in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, {**BASE, **files})
                build = configure(root, flags[0] if flags else None)
                found = [f"{p}:{n}: {m}" for p, n, m in check_layers.check(root, build)]
                self.assertEqual(len(found), len(expected), found)
                for e in expected:
                    self.assertTrue(any(f.startswith(e) for f in found), (e, found))

    def test_each_source_is_judged_where_it_lies(self):
        for name, files, compiled, expected in PLACEMENT_CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, {**BASE, "calc/engine/logica/l.cpp": "int l;\n", **files})
                build = configure(root, compiled=compiled)
                found = [f"{p}:{n}: {m}" for p, n, m in check_layers.check(root, build)]
                self.assertEqual(found, expected)

    def test_the_table_reads_as_the_build_reads_it(self):
        """A row gives what it names and, through the folders it names, what
        they may use, as the build takes it; a row the build skips is none."""
        with open(check_layers.LAYERS, encoding="utf-8") as f:
            real = f.read()
        head, tail = real.index("quorvant_layer(platform/runtime)"), real.index("if(CMAKE_SCRIPT_MODE_FILE)\n  # Run")
        rows = ("quorvant_layer(a)\nquorvant_layer(b USES a)\n"
                "quorvant_layer(c\n               USES b Qt6) # not a comment's\n"
                "# quorvant_layer(d USES c)\nif(FALSE)\n  quorvant_layer(e USES c)\nendif()\n")
        with tempfile.TemporaryDirectory() as root:
            table = os.path.join(root, "layers.cmake")
            with open(table, "w", encoding="utf-8") as f:
                f.write(real[:head] + rows + real[tail:])
            self.assertEqual(check_layers.read_layers(table), {"a": [], "b": ["a"], "c": ["b", "Qt6", "a"]})

    def test_qt_is_the_qt_layers_alone(self):
        """A header of an outside package counts as a use of it: only the
        folders whose row names the package may include one, also through
        another header of it."""
        with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as system:
            write_tree(system, {"qt6/QtCore/qstring.h": "#pragma once\n#include <QtCore/qglobal.h>\n",
                                "qt6/QtCore/qglobal.h": "#pragma once\n", "qt6/QtCore/QString": "#include \"qstring.h\"\n",
                                "altro/altro.h": "#pragma once\n"})
            write_tree(root, {**BASE,
                              "platform/runtime/testo.cpp": "#include <altro.h>\n#include <QString>\n",
                              "platform/runtime/testo.h": "#pragma once\n#include <QtCore/qglobal.h>\n",
                              "platform/qt/qt_testo.cpp": "#include <QString>\n",
                              "tests/t2.cpp": "#include <QString>\n"})
            qt = ["-isystem", f"{system}/qt6", "-isystem", f"{system}/qt6/QtCore", "-isystem", f"{system}/altro"]
            build = configure(root, {p: qt for p in ("platform/runtime/testo.cpp", "platform/qt/qt_testo.cpp",
                                                     "tests/t2.cpp")})
            with open(os.path.join(build, "layer_files_Debug.txt"), "w") as f:
                f.write(f"include\tQt6::Core\tQt6\t{system}/qt6/QtCore;{system}/qt6\n"
                        f"include\tAltro::altro\tAltro\t{system}/altro\n")
            found = [f"{p}:{n}: {m}" for p, n, m in check_layers.check(root, build)]
            self.assertEqual(found, [
                f'platform/runtime/testo.cpp:2: platform/runtime may not use Qt6 ("{system}/qt6/QtCore/QString")',
                f'platform/runtime/testo.h:2: platform/runtime may not use Qt6 ("{system}/qt6/QtCore/qglobal.h")'])

    def test_every_build_folder_is_read(self):
        """An include that only the clang build compiles fails when both
        build folders are read, as CI gives them."""
        clang = shutil.which("clang++-14") or shutil.which("clang++")
        if clang is None or "clang" in os.path.basename(compiler()):
            self.skipTest("no second compiler")
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {**BASE, "calc/tape/x.cpp": '#ifdef __clang__\n#include "calc/formula/f.h"\n#endif\n'})
            gcc, asan = configure(root), configure(root, folder="build-asan", cxx=clang)
            run = subprocess.run([sys.executable, script, "--build", gcc, root], capture_output=True, text=True)
            self.assertEqual((run.returncode, run.stdout), (0, ""))
            run = subprocess.run([sys.executable, script, "--build", gcc, "--build", asan, root],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 1)
            self.assertEqual(run.stdout, "".join(f + "\n" for f in tape_includes_formula("calc/tape/x.cpp:2")))

    def test_a_system_header_includes_for_its_includer(self):
        """A header outside the project that includes an upper folder's
        charges the include to the project file that included it."""
        with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as system:
            write_tree(system, {"wrap.h": "#pragma once\n#include <calc/formula/f.h>\n"})
            write_tree(root, {**BASE, "calc/tape/x.cpp": "#include <vector>\n#include <wrap.h>\n"})
            build = configure(root, {"calc/tape/x.cpp": ["-isystem", system]})
            found = [f"{p}:{n}: {m}" for p, n, m in check_layers.check(root, build)]
            self.assertEqual(found, tape_includes_formula("calc/tape/x.cpp:2"))

    def test_build_folders_are_not_sources(self):
        with tempfile.TemporaryDirectory() as root:
            for path in ("build-asan/calc/engine/x.cpp", ".git/y.cpp"):
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as f:
                    f.write('#include "calc/formula/f.h"\n')
            self.assertEqual(check_layers.check(root, configure(root)), [])

    def test_the_command_line(self):
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, BASE)
            run = subprocess.run([sys.executable, script, root], capture_output=True, text=True)
            self.assertEqual(run.returncode, 2)
            self.assertIn("configure first", run.stderr)
            configure(root)
            run = subprocess.run([sys.executable, script, root], capture_output=True, text=True)
            self.assertEqual((run.returncode, run.stdout), (0, ""))
            write_tree(root, {"calc/tape/m.cpp": "#define QUALE <calc/formula/f.h>\n#include QUALE\n"})
            configure(root)
            run = subprocess.run([sys.executable, script, "--build", os.path.join(root, "build"), root],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 1)
            self.assertEqual(run.stdout, "".join(f + "\n" for f in tape_includes_formula("calc/tape/m.cpp:2")))


# The link-level rule: small libraries built with the compiler, in the
# layout of a CMake build folder (build/<folder>/lib<name>.a). A key with "c"
# adds an object compiled as C, with common symbols, to the library.
# The engine and the formulas each hold a weak copy of doppio<int>: nobody's own.
DOPPIO = "template <class T> T doppio(T x) { return x * 2; }\n"
LINK_SOURCES = {
    ("platform/runtime", "q_runtime"): "namespace rt { int base = 1; int giro(int x) { return x + base; } }\n",
    ("calc/engine", "q_engine"):
        DOPPIO + "namespace rt { int giro(int); }\nnamespace calc { int tasto(int x) { return rt::giro(doppio(x)); } }\n",
    ("calc/tape", "q_tape"):
        "namespace calc { int tasto(int); }\n"
        "namespace calc::tape { int righe = 3; int scrivi(int x) { return tasto(x) + righe; } }\n",
    ("calc/formula", "q_formula"):
        "namespace rt { int giro(int); }\nnamespace calc { int tasto(int); }\n"
        "namespace calc::tape { int scrivi(int); }\n"
        + DOPPIO + "namespace calc::formula {\n"
        "int valuta(int x) { return tape::scrivi(x) + tasto(x) + rt::giro(doppio(x)); }\n"
        "inline int comune(int x) { return x * 2; }\n"
        "int usa_comune(int x) { return comune(x); }\n}\n",
    ("platform/services", "q_services"): "namespace svc { int servizi = 2; }\n",
    ("platform/services/fakes", "q_services_fakes"):
        "namespace svc { extern int servizi; int finti() { return servizi; } }\n",
    ("platform/ui", "q_ui"): "namespace svc { extern int servizi; }\n"
                             "namespace ui { int forma() { return svc::servizi; } }\n",
    ("apps", "q_calc"): "namespace app { int registra() { return 7; } }\n",
}

# (name, sources replaced or added, faults expected[, files of the tree replaced]).
LINK_CASES = [
    ("calls down the DEPS, also two steps down, and to the system", {}, []),
    ("an upward function declared by hand and called",
     {("calc/tape", "q_tape"):
          "namespace calc { int tasto(int); }\n"
          "namespace calc::formula { int valuta(int); }\n"
          "namespace calc::tape { int righe = 3;\n"
          "int scrivi(int x) { return tasto(x) + righe + (x ? formula::valuta(x - 1) : 0); } }\n"},
     ["calc/tape/CMakeLists.txt:1: q_tape uses calc::formula::valuta(int) of q_formula "
      "(calc/formula), which it does not declare"]),
    ("an upward variable, and a call into the programs' library",
     {("calc/engine", "q_engine"):
          "namespace rt { int giro(int); }\nnamespace calc::tape { extern int righe; }\n"
          "namespace app { int registra(); }\n"
          "namespace calc { int tasto(int x) { return rt::giro(x) + tape::righe + app::registra(); } }\n"},
     ["calc/engine/CMakeLists.txt:1: q_engine uses calc::tape::righe of q_tape (calc/tape)",
      "calc/engine/CMakeLists.txt:1: q_engine uses app::registra() of q_calc (apps)"]),
    ("an upward use through an explicit template instance",
     {("calc/tape", "q_tape"):
          "namespace calc { int tasto(int); }\n"
          "template <class T> struct Scatola { static T dai(T); };\n"
          "extern template struct Scatola<int>;\n"
          "namespace calc::tape { int righe = 3;\n"
          "int scrivi(int x) { return tasto(x) + righe + Scatola<int>::dai(x); } }\n",
      ("calc/formula", "q_formula"):
          LINK_SOURCES[("calc/formula", "q_formula")] +
          "template <class T> struct Scatola { static T dai(T x) { return x; } };\n"
          "template struct Scatola<int>;\n"},
     ["calc/tape/CMakeLists.txt:1: q_tape uses Scatola<int>::dai(int) of q_formula (calc/formula)"]),
    ("an upward function declared weak and called",
     {("calc/tape", "q_tape"):
          "namespace calc { int tasto(int); }\n"
          "namespace calc::formula { __attribute__((weak)) int valuta(int); }\n"
          "namespace calc::tape { int righe = 3;\n"
          "int scrivi(int x) { return tasto(x) + righe + (formula::valuta ? formula::valuta(x) : 0); } }\n"},
     ["calc/tape/CMakeLists.txt:1: q_tape uses calc::formula::valuta(int) of q_formula (calc/formula)"]),
    ("a weak default that the programs' library replaces",
     {("calc/engine", "q_engine"):
          "namespace rt { int giro(int); }\n"
          "namespace app { __attribute__((weak)) int registra() { return 0; } }\n"
          "namespace calc { int tasto(int x) { return rt::giro(x) + app::registra(); } }\n"},
     ["calc/engine/CMakeLists.txt:1: q_engine uses app::registra() of q_calc (apps)"]),
    ("a common symbol that an upper library defines",
     {("calc/tape", "q_tape"): LINK_SOURCES[("calc/tape", "q_tape")] + 'extern "C" { int contatore = 3; }\n',
      ("calc/engine", "q_engine", "c"): "int contatore;\nint conta(void) { return contatore; }\n"},
     ["calc/engine/CMakeLists.txt:1: q_engine uses contatore of q_tape (calc/tape)"]),
    ("a library declared without STATIC",
     {("calc/engine", "q_engine"):
          "namespace rt { int giro(int); }\nnamespace app { int registra(); }\n"
          "namespace calc { int tasto(int x) { return rt::giro(x) + app::registra(); } }\n"},
     ["calc/engine/CMakeLists.txt:1: q_engine uses app::registra() of q_calc (apps)"],
     {"apps/CMakeLists.txt": "add_library(q_calc\n  r.cpp)\n"}),
]


class CheckLink(unittest.TestCase):
    def build(self, root, sources, build="build"):
        cxx = compiler()
        if cxx is None or not shutil.which("nm") or not shutil.which("ar"):
            self.skipTest("no C++ compiler, nm or ar")
        def one(item):
            (folder, name, *c), text = item
            out = os.path.join(root, build, folder)
            os.makedirs(out, exist_ok=True)
            src = os.path.join(out, name + (".c" if c else ".cpp"))
            with open(src, "w") as f:
                f.write(text)
            lang = ["-x", "c", "-fcommon"] if c else ["-std=c++17"]
            subprocess.run([cxx, *lang, "-O0", "-c", src, "-o", src + ".o"], check=True)
            return os.path.join(out, f"lib{name}.a"), src + ".o"

        with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 1) as pool:
            for archive, obj in pool.map(one, sources.items()):
                subprocess.run(["ar", "rcs", archive, obj], check=True)

    def test_cases(self):
        for name, sources, expected, *files in LINK_CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, {**BASE, **(files[0] if files else {})})
                self.build(root, {**LINK_SOURCES, **sources})
                found = [f"{p}:{n}: {m}" for p, n, m in
                         check_layers.check_link(root, os.path.join(root, "build"))]
                self.assertEqual(len(found), len(expected), found)
                for e in expected:
                    self.assertTrue(any(f.startswith(e) for f in found), (e, found))

    def test_a_library_not_built(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, BASE)
            sources = dict(LINK_SOURCES)
            del sources[("calc/formula", "q_formula")]
            self.build(root, sources)
            found = [f"{p}:{n}: {m}" for p, n, m in
                     check_layers.check_link(root, os.path.join(root, "build"))]
            self.assertEqual(len(found), 1, found)
            self.assertTrue(found[0].startswith(
                "calc/formula/CMakeLists.txt:1: q_formula is not built"), found)

    def test_the_command_line(self):
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, BASE)
            self.build(root, LINK_SOURCES)
            build = os.path.join(root, "build")
            run = subprocess.run([sys.executable, script, "--link", build, root],
                                 capture_output=True, text=True)
            self.assertEqual((run.returncode, run.stdout), (0, ""))
            self.build(root, {("calc/engine", "q_engine"): LINK_CASES[2][1][("calc/engine", "q_engine")]})
            run = subprocess.run([sys.executable, script, "--link", build, root],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 1)
            self.assertEqual(run.stdout,
                             "calc/engine/CMakeLists.txt:1: q_engine uses app::registra() of q_calc "
                             "(apps), which it does not declare\n"
                             "calc/engine/CMakeLists.txt:1: q_engine uses calc::tape::righe of q_tape "
                             "(calc/tape), which it does not declare\n")

    def test_every_build_folder_is_read(self):
        """A call upwards that only the Debug build compiles fails when both
        build folders are read, as CI gives them."""
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, BASE)
            self.build(root, LINK_SOURCES)
            self.build(root, {**LINK_SOURCES, **LINK_CASES[1][1]}, "build-asan")
            gcc, asan = os.path.join(root, "build"), os.path.join(root, "build-asan")
            run = subprocess.run([sys.executable, script, "--link", gcc, root], capture_output=True, text=True)
            self.assertEqual((run.returncode, run.stdout), (0, ""))
            run = subprocess.run([sys.executable, script, "--link", gcc, "--link", asan, root],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 1)
            self.assertEqual(run.stdout, "calc/tape/CMakeLists.txt:1: q_tape uses calc::formula::valuta(int) of "
                                         "q_formula (calc/formula), which it does not declare\n")


# The build's own rule: a small CMake project with the project's own CMake
# code (cmake/), built with only the link probes a case needs.
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
PROBE_TREE = {
    "CMakeLists.txt":
        "cmake_minimum_required(VERSION 3.22)\nproject(Prova CXX)\n"
        "include(cmake/quorvant.cmake)\ninclude(cmake/layers.cmake)\n"
        "foreach(d platform/runtime calc/engine calc/tape calc/formula apps)\n  add_subdirectory(${d})\nendforeach()\n"
        "quorvant_layer_probes()\n",
    "platform/runtime/CMakeLists.txt": "quorvant_library(q_runtime)\n",
    "platform/runtime/r.cpp": LINK_SOURCES[("platform/runtime", "q_runtime")],
    "calc/engine/CMakeLists.txt": "quorvant_library(q_engine DEPS q_runtime)\n",
    "calc/engine/e.cpp": "namespace rt { int giro(int); }\nnamespace calc { int tasto(int x) { return rt::giro(x); } }\n",
    "calc/tape/CMakeLists.txt": "quorvant_library(q_tape DEPS q_engine)\n",
    "calc/tape/t.cpp": LINK_SOURCES[("calc/tape", "q_tape")],
    "calc/formula/CMakeLists.txt": "quorvant_library(q_formula DEPS q_tape)\n",
    "calc/formula/f.cpp":
        "namespace calc::tape { int scrivi(int); }\n"
        "namespace calc::formula { int valuta(int x) { return tape::scrivi(x); } }\n",
    "apps/CMakeLists.txt": "add_library(q_calc STATIC a.cpp)\ntarget_link_libraries(q_calc PUBLIC q_formula)\n",
    "apps/a.cpp": "namespace app { int registra() { return 7; } }\n",
}
CALLS_FORMULA = "namespace calc::formula { int valuta(int); }\nint prova() { return calc::formula::valuta(1); }\n"



def debug_link(entry):
    """The tape's files for a call made in Debug only, linked by `entry`."""
    return {"calc/tape/CMakeLists.txt": "quorvant_library(q_tape DEPS q_engine)\n"
                                        f"target_link_libraries(q_tape PRIVATE {entry})\n",
            "calc/tape/t2.cpp": "#ifndef NDEBUG\n" + CALLS_FORMULA + "#endif\n"}


# A function of the formulas that calls nothing above the engine, and the
# engine's call of it.
UPPER_SOURCE = {
    "calc/formula/f2.cpp": "namespace calc::formula { int doppio(int x) { return 2 * x; } }\n",
    "calc/engine/e2.cpp": "namespace calc::formula { int doppio(int); }\nint prova() { return calc::formula::doppio(1); }\n",
}

# (name, files added or replaced, configuration, targets built in turn, what the build
# says: "configure: ..." when configuring fails, or the failing probe and the
# symbol it misses, or what the probe's link says; None when it passes).
PROBE_CASES = [
    ("layers that hold, in every folder's probe", {}, "Debug",
     ["layer_probe_platform_runtime", "layer_probe_calc_engine", "layer_probe_calc_tape",
      "layer_probe_calc_formula"], None),
    ("an object library of an upper folder linked into a lower one",
     {"calc/formula/CMakeLists.txt":
          "quorvant_library(q_formula DEPS q_tape)\nadd_library(q_formula_parti OBJECT parti.cc)\n",
      "calc/formula/parti.cc": "namespace calc::formula { int valuta(int x) { return x; } }\n",
      "calc/tape/CMakeLists.txt": "quorvant_library(q_tape DEPS q_engine)\n"
                                  "target_link_libraries(q_tape PRIVATE q_formula_parti)\n",
      "calc/tape/t2.cpp": CALLS_FORMULA},
     "RelWithDebInfo", ["layer_probe_calc_tape"],
     "configure: calc/tape/CMakeLists.txt: q_tape links q_formula_parti (calc/formula), outside its layer"),
    ("an upper folder's objects given to a lower library as sources",
     {"calc/formula/CMakeLists.txt":
          "quorvant_library(q_formula DEPS q_tape)\nadd_library(q_formula_parti OBJECT parti.cc)\n",
      "calc/formula/parti.cc": "namespace calc::formula { int valuta(int x) { return x; } }\n",
      "apps/CMakeLists.txt": PROBE_TREE["apps/CMakeLists.txt"] +
                             "target_sources(q_engine PRIVATE $<TARGET_OBJECTS:q_formula_parti>)\n",
      "calc/engine/e2.cpp": CALLS_FORMULA},
     "RelWithDebInfo", ["layer_probe_calc_engine"],
     "configure: calc/engine/CMakeLists.txt: q_engine takes the objects of q_formula_parti (calc/formula), "
     "outside its layer"),
    ("a second library of a lower folder whose code calls upwards",
     {"calc/engine/CMakeLists.txt": "quorvant_library(q_engine DEPS q_runtime)\n"
                                    "add_library(q_engine_extra STATIC extra.cc)\n",
      "calc/engine/extra.cc": CALLS_FORMULA},
     "RelWithDebInfo", ["layer_probe_calc_engine"],
     ("layer_probe_calc_engine", "calc::formula::valuta(int)")),
    ("a call made in Debug only, with its link in Debug only",
     {"calc/tape/CMakeLists.txt": "quorvant_library(q_tape DEPS q_engine)\n"
                                  "target_link_libraries(q_tape PRIVATE $<$<CONFIG:Debug>:q_formula>)\n",
      "calc/tape/t2.cpp": "#ifndef NDEBUG\n" + CALLS_FORMULA + "#endif\n"},
     "Debug", ["layer_probe_calc_tape"],
     "configure: calc/tape/CMakeLists.txt: q_tape links q_formula (calc/formula), outside its layer"),
    ("a call made in Debug only, linked through the programs",
     {"calc/tape/t2.cpp": "#ifndef NDEBUG\n" + CALLS_FORMULA + "#endif\n"},
     "Debug", ["layer_probe_calc_tape"], ("layer_probe_calc_tape", "calc::formula::valuta(int)")),
    # A link in Debug only, by any name for the upper library.
    ("a call made in Debug only, with its link through an alias in Debug only",
     {"calc/formula/CMakeLists.txt": "quorvant_library(q_formula DEPS q_tape)\n"
                                     "add_library(quorvant::formula ALIAS q_formula)\n",
      **debug_link("$<$<CONFIG:Debug>:quorvant::formula>")},
     "Debug", ["layer_probe_calc_tape"],
     "configure: calc/tape/CMakeLists.txt: q_tape links q_formula (calc/formula), outside its layer"),
    ("a call made in Debug only, with its link through the archive of an alias in Debug only",
     {"calc/formula/CMakeLists.txt": "quorvant_library(q_formula DEPS q_tape)\n"
                                     "add_library(q_formula_parti STATIC parti.cc)\n"
                                     "add_library(quorvant::parti ALIAS q_formula_parti)\n",
      "calc/formula/parti.cc": "namespace calc::formula { int valuta(int x) { return x; } }\n",
      **debug_link("$<$<CONFIG:Debug>:$<TARGET_FILE:quorvant::parti>>")},
     "Debug", ["q_formula_parti", "layer_probe_calc_tape"],
     "configure: calc/tape/CMakeLists.txt: q_tape links q_formula_parti (calc/formula), outside its layer"),
    ("a call made in Debug only, with its link by the archive's path in Debug only",
     debug_link("$<$<CONFIG:Debug>:${CMAKE_BINARY_DIR}/calc/formula/libq_formula.a>"),
     "Debug", ["q_formula", "layer_probe_calc_tape"],
     ("layer_probe_calc_tape", "layer_probe of calc/tape links q_formula (calc/formula), outside its layer")),
    ("a call made in Debug only, with its link by a name a generator expression builds",
     debug_link("q_$<IF:$<CONFIG:Debug>,formula,engine>"),
     "Debug", ["layer_probe_calc_tape"],
     ("layer_probe_calc_tape", "layer_probe of calc/tape links q_formula (calc/formula), outside its layer")),
    ("Qt used and linked in platform/runtime",
     {"CMakeLists.txt": PROBE_TREE["CMakeLists.txt"].replace(
         "include(cmake/quorvant.cmake)", "find_package(Qt6 REQUIRED COMPONENTS Core)\ninclude(cmake/quorvant.cmake)"),
      "platform/runtime/CMakeLists.txt": "quorvant_library(q_runtime)\n"
                                         "target_link_libraries(q_runtime PRIVATE Qt6::Core)\n",
      "platform/runtime/r2.cpp": "#include <QString>\nint lunghezza() { return QString(\"abc\").size(); }\n"},
     "RelWithDebInfo", ["layer_probe_platform_runtime"],
     ("layer_probe_platform_runtime", "layer_probe of platform/runtime links Qt6::Core (Qt6), outside its layer")),
    # An upper folder's source compiled into a lower library, however it got there.
    ("an upper folder's source that a lower library takes through INTERFACE_SOURCES",
     {"calc/engine/CMakeLists.txt": "quorvant_library(q_engine DEPS q_runtime)\n"
                                    "add_library(q_engine_fonti INTERFACE)\n"
                                    "target_sources(q_engine_fonti INTERFACE ${PROJECT_SOURCE_DIR}/calc/formula/f2.cpp)\n"
                                    "target_link_libraries(q_engine PRIVATE q_engine_fonti)\n",
      **UPPER_SOURCE},
     "RelWithDebInfo", ["layer_probe_calc_engine"],
     ("layer_probe_calc_engine", "links the object of calc/formula/f2.cpp (q_engine), which lies in calc/formula")),
    ("an upper folder's source in a second library of a lower folder",
     {"calc/engine/CMakeLists.txt": "quorvant_library(q_engine DEPS q_runtime)\n"
                                    "add_library(q_engine_extra STATIC ${PROJECT_SOURCE_DIR}/calc/formula/f2.cpp)\n",
      **UPPER_SOURCE},
     "RelWithDebInfo", ["layer_probe_calc_engine"],
     ("layer_probe_calc_engine", "links the object of calc/formula/f2.cpp (q_engine_extra), which lies in "
                                 "calc/formula")),
    ("an upper folder's source linked into a lower folder",
     {"calc/engine/f2.cpp": Link("../formula/f2.cpp"), **UPPER_SOURCE},
     "RelWithDebInfo", ["layer_probe_calc_engine"],
     ("layer_probe_calc_engine", "links the object of calc/engine/f2.cpp (q_engine), which lies in calc/formula")),
]


class LayerProbes(unittest.TestCase):
    def run_case(self, case):
        name, files, config, probes, expected = case
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {**PROBE_TREE, **files})
            os.makedirs(os.path.join(root, "cmake"))
            os.makedirs(os.path.join(root, "scripts"))
            for f in ("cmake/quorvant.cmake", "cmake/layers.cmake", "scripts/check_layers.py"):
                shutil.copy(os.path.join(ROOT, f), os.path.join(root, f))
            build = os.path.join(root, "build")
            run = subprocess.run(["cmake", "-S", root, "-B", build, "-G", "Ninja", f"-DCMAKE_BUILD_TYPE={config}"],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                return "configure: " + " ".join((run.stdout + run.stderr).split())
            for target in probes:
                run = subprocess.run(["cmake", "--build", build, "--target", target], capture_output=True, text=True)
                if run.returncode != 0:
                    return run.stdout + run.stderr
            return None

    def test_cases(self):
        if not shutil.which("cmake") or not shutil.which("ninja") or compiler() is None:
            self.skipTest("no cmake, ninja or C++ compiler")
        with concurrent.futures.ThreadPoolExecutor(len(PROBE_CASES)) as pool:
            results = list(pool.map(self.run_case, PROBE_CASES))
        for case, said in zip(PROBE_CASES, results):
            name, expected = case[0], case[4]
            with self.subTest(name):
                if expected is None:
                    self.assertIsNone(said)
                elif isinstance(expected, str):
                    self.assertIsNotNone(said)
                    self.assertTrue(said.startswith("configure: "), said)
                    self.assertEqual(said.count(expected.split(": ", 1)[1]), 1, said)
                else:
                    probe, what = expected
                    self.assertIsNotNone(said)
                    self.assertIn(f"FAILED: {probe}", said)
                    self.assertIn(what if what.startswith("layer_probe of") or "links the object" in what
                                  else f"undefined reference to `{what}'", said)


if __name__ == "__main__":
    unittest.main()
