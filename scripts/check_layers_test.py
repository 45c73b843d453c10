#!/usr/bin/env python3
"""Cases of scripts/check_layers.py, on small project trees (and their builds)."""
import concurrent.futures
import json
import os
import re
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


class Script(str):
    """A file of a tree that may be run."""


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
    return [f'{where}: calc/tape may not include calc/formula ("calc/formula/f.h")']


# (name, files added or replaced, faults expected as "path:line: beginning of message").
CASES = [
    ("layers that hold", {}, []),
    ("engine includes the tape above it",
     {"calc/engine/form3.cpp": '#include "platform/ui/u.h"\n#include "calc/tape/testo.h"\n',
      "calc/tape/testo.h": "#pragma once\n"},
     ["calc/engine/form3.cpp:2: calc/engine may not include calc/tape"]),
    ("a subsystem includes its sibling",
     {"calc/solvers/CMakeLists.txt": "quorvant_library(q_solvers DEPS q_engine)\n",
      "calc/solvers/s.cpp": '#include "calc/engine/form1.h"\n#include "calc/formula/f.h"\n'},
     ["calc/solvers/s.cpp:2: calc/solvers may not include calc/formula"]),
    ("the window folders never include the Qt view",
     {"calc/tape/q.cpp": '#include "platform/qt/qt_app.h"\n', "platform/qt/qt_app.h": ""},
     ["calc/tape/q.cpp:1: calc/tape may not include platform/qt"]),
    ("platform folders look down their own order",
     {"platform/services/s.cpp": '#include "platform/ui/u.h"\n'},
     ["platform/services/s.cpp:1: platform/services may not include platform/ui"]),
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
     ["platform/ui/application.cpp:1: includes the test fakes"]),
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
    ("a folder outside the table",
     {"calc/nuova/n.cpp": "int n;\n"},
     ["calc/nuova/n.cpp:0: folder not in the layer table"]),
    ("an include in angle brackets counts as the project's",
     {"calc/tape/su.cpp":
          "#include <calc/formula/f.h>\n#include <sys/stat.h>\n#include <vector>\n"
          "#  include_next <calc/engine/form1.h>\n"},
     ["calc/tape/su.cpp:1: calc/tape may not include calc/formula"]),
    ("an include through \"..\" counts where it leads",
     {"platform/ui/v.cpp": '#include "platform/ui/../qt/qt_view.h"\n#include <platform/ui/../runtime/r.h>\n'},
     ["platform/ui/v.cpp:1: platform/ui may not include platform/qt"]),
    ("a folder named like a system header's is the project's",
     {"platform/runtime/sys.cpp": "#include <platform/ui/u.h>\n"},
     ["platform/runtime/sys.cpp:1: platform/runtime may not include platform/ui"]),
    # The includes are the ones the compiler reads, however they are written.
    ("an include through a macro",
     {"calc/tape/m.cpp": "#define QUALE <calc/formula/f.h>\n#include QUALE\n"},
     ["calc/tape/m.cpp:2: calc/tape may not include calc/formula"]),
    ("an include split by a comment, and one by a line splice",
     {"calc/tape/m.cpp": '#/**/include "calc/formula/f.h"\n#inc\\\nlude "calc/formula/f.h"\n'},
     ["calc/tape/m.cpp:1: calc/tape may not include calc/formula",
      "calc/tape/m.cpp:2: calc/tape may not include calc/formula"]),
    ("an include in a .inc file",
     {"calc/tape/parti.inc": '#include "calc/formula/f.h"\n',
      "calc/tape/tape.cpp": BASE["calc/tape/tape.cpp"] + '#include "parti.inc"\n'},
     ["calc/tape/parti.inc:1: calc/tape may not include calc/formula"]),
    ("an include path added to a library",
     {"calc/tape/CMakeLists.txt":
          "quorvant_library(q_tape DEPS q_engine q_ui)\n"
          "target_include_directories(q_tape PRIVATE ${PROJECT_SOURCE_DIR}/calc/formula)\n",
      "calc/tape/x.cpp": '#include "f.h"\n'},
     ["calc/tape/x.cpp:1: calc/tape may not include calc/formula"],
     {"calc/tape/x.cpp": ["-I{root}/calc/formula"]}),
    ("a header generated into the build folder",
     {"build/calc/tape/gen.h": '#pragma once\n#include "calc/formula/f.h"\n',
      "calc/tape/x.cpp": '#include "gen.h"\n'},
     ["build/calc/tape/gen.h:2: calc/tape may not include calc/formula"],
     {"calc/tape/x.cpp": ["-I{root}/build/calc/tape"]}),
    ("a header forced with -include",
     {}, ["calc/tape/tape.cpp:0: calc/tape may not include calc/formula"],
     {"calc/tape/tape.cpp": ["-include", "{root}/calc/formula/f.h"]}),
    ("asking whether an upper folder's header is there",
     {"calc/engine/h.cpp":
          '#include "platform/ui/u.h"\n#if __has_include(<calc/tape/tape.h>)\n#endif\n'
          '#define QUALE "calc/formula/f.h"\n#if defined(X) || /* a comment */ __has_\\\ninclude( QUALE )\n#endif\n'
          '// #if __has_include(<calc/formula/f.h>) in a comment is none\n'},
     ["calc/engine/h.cpp:2: calc/engine may not include calc/tape",
      "calc/engine/h.cpp:5: calc/engine may not include calc/formula"]),
    ("an include the compiler skips is none",
     {"calc/tape/m.cpp": '#if 0\n#include "calc/formula/f.h"\n#endif\n'},
     []),
    ("a header that no translation unit reads is read alone",
     {"calc/engine/solo.h": '#define QUALE "calc/tape/tape.h"\n#include QUALE\n'},
     ["calc/engine/solo.h:2: calc/engine may not include calc/tape"]),
    # Every configuration counts, and an include is charged to the file that holds it.
    ("an include that only a build without NDEBUG reads, and one only a build with it",
     {"calc/tape/x.cpp": '#ifndef NDEBUG\n#include "calc/formula/f.h"\n#endif\n',
      "calc/tape/y.cpp": '#if defined(ND\\\nEBUG)\n#include "calc/formula/f.h"\n#endif\n'},
     ["calc/tape/x.cpp:2: calc/tape may not include calc/formula",
      "calc/tape/y.cpp:3: calc/tape may not include calc/formula"],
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
      "calc/engine/y.cpp:1: calc/engine may not include calc/formula"]),
    ("a #line directive in a branch the compiler never reads is none",
     {"calc/tape/x.cpp": '#if 0\n#line 1 "apps/x.cpp"\n#  ifdef X\n#  else\n# 1 "y"\n#  endif\n#elif 0\n#line 2\n'
                         '#else\n#if 0\n#else\n#line 3\n#endif\n#endif\n#if X\n#elif 0\n#line 4\n#else\n#line 5\n#endif\n'},
     ["calc/tape/x.cpp:12: a #line directive or line marker", "calc/tape/x.cpp:19: a #line directive or line marker"]),
    # A condition with no macro in it is judged as the compiler reads it; one
    # with a macro cannot be judged here, so a #line under it counts.
    ("a #line directive under a condition the compiler reads as false is none",
     {"calc/tape/x.cpp": '#if (0)\n#line 1 "apps/x.cpp"\n#endif\n#if false\n#line 2\n#elif (2 > 3) || !true\n'
                         '#line 3\n#else\n#line 4\n#endif\n#if true\n#else\n#line 5\n#endif\n#if 0x10 / 4 == 4\n'
                         '#line 6\n#endif\n#define NIENTE 0\n#if NIENTE\n#line 7\n#endif\n'},
     ["calc/tape/x.cpp:9: a #line directive or line marker", "calc/tape/x.cpp:16: a #line directive or line marker",
      "calc/tape/x.cpp:20: a #line directive or line marker"]),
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


def write_tree(root, files):
    for path, text in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        if isinstance(text, Link):
            os.symlink(text, os.path.join(root, path))
            continue
        with open(os.path.join(root, path), "w") as f:
            f.write(text)
        if isinstance(text, Script):
            os.chmod(os.path.join(root, path), 0o755)


def write_cache(root, folder, home):
    """A CMakeCache.txt in root/folder, as CMake writes it for the build folder root/home."""
    os.makedirs(os.path.join(root, folder), exist_ok=True)
    with open(os.path.join(root, folder, "CMakeCache.txt"), "w") as f:
        f.write(f"CMAKE_CACHEFILE_DIR:INTERNAL={os.path.join(root, home)}\nCMAKE_COMMAND:INTERNAL=cmake\n")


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
    library_of = {}
    for p in files:
        if p.endswith("CMakeLists.txt"):
            with open(os.path.join(root, p)) as f:
                library_of.update((os.path.dirname(p), m) for m in re.findall(r"quorvant_library\((\w+)", f.read()))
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
        def one(case):
            name, files, expected, *flags = case
            with tempfile.TemporaryDirectory() as root:
                write_tree(root, {**BASE, **files})
                build = configure(root, flags[0] if flags else None)
                return [f"{p}:{n}: {m}" for p, n, m in check_layers.check(root, build)]

        with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 1) as pool:
            results = list(pool.map(one, CASES))
        for (name, _, expected, *_), found in zip(CASES, results):
            with self.subTest(name):
                self.assertEqual(len(found), len(expected), found)
                for e in expected:
                    self.assertTrue(any(f.startswith(e) for f in found), (e, found))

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
            # The packages' headers are where their programs' compile commands find them.
            packages = {"qt.cpp": ["-isystem", f"{system}/qt6/QtCore", "-isystem", f"{system}/qt6"],
                        "altro.cpp": ["-isystem", f"{system}/altro"]}
            build = configure(root, {**{p: qt for p in ("platform/runtime/testo.cpp", "platform/qt/qt_testo.cpp",
                                                        "tests/t2.cpp")}, **packages},
                              compiled=[("qt.cpp", "CMakeFiles/layer_package_Qt6.dir/m.cpp.o"),
                                        ("altro.cpp", "CMakeFiles/layer_package_Altro.dir/m.cpp.o")])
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
        """A build folder is one given, one CMake configured (whatever its
        name, wherever it lies) or one named build...: its files are not
        sources, nor is a dot folder's."""
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, BASE)
            given = configure(root, folder="uscita")
            for path in ("build-asan/calc/engine/x.cpp", ".git/y.cpp", "uscita/calc/nuova/gen.cpp",
                         "obj/calc/nuova/gen.cpp", "calc/tape/cmake-prova/q_autogen/moc.cpp"):
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as f:
                    f.write('#include "calc/formula/f.h"\n')
            for folder in ("obj", "calc/tape/cmake-prova"):
                write_cache(root, folder, folder)
            self.assertEqual(check_layers.check(root, given), [])

    def test_a_cache_among_the_sources(self):
        """A CMakeCache.txt in a folder of the sources that is no build folder
        (one copied in, or a build configured into the folder) is named, and
        the folder's files are still judged."""
        tape, fakes = '#include "calc/formula/f.h"\n', '#include "platform/services/fakes/fakes.h"\n'
        cases = [
            ("a cache copied into calc/tape from another build", "calc/tape", "obj", tape,
             tape_includes_formula("calc/tape/sola.h:1")),
            ("a build configured into calc/tape", "calc/tape", "calc/tape", tape,
             tape_includes_formula("calc/tape/sola.h:1")),
            ("a cache copied into scripts, which has no CMakeLists.txt", "scripts", "obj", fakes,
             ['scripts/sola.h:1: includes the test fakes "platform/services/fakes/fakes.h"']),
        ]
        for name, folder, home, header, expected in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, {**BASE, f"{folder}/sola.h": header})
                build = configure(root)
                write_cache(root, folder, home)
                found = [f"{p}:{n}: {m}" for p, n, m in check_layers.check(root, build)]
                self.assertEqual(sorted(found), sorted(expected + [
                    f"{folder}/CMakeCache.txt:0: a configured build inside the sources ({folder})"]))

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

# (name, sources replaced or added, faults expected).
LINK_CASES = [
    ("calls down the DEPS, also two steps down, and to the system", {}, []),
    ("an upward function declared by hand and called",
     {("calc/tape", "q_tape"):
          "namespace calc { int tasto(int); }\n"
          "namespace calc::formula { int valuta(int); }\n"
          "namespace calc::tape { int righe = 3;\n"
          "int scrivi(int x) { return tasto(x) + righe + (x ? formula::valuta(x - 1) : 0); } }\n"},
     ["calc/tape/CMakeLists.txt:0: q_tape uses calc::formula::valuta(int) of q_formula "
      "(calc/formula), outside its layer"]),
    ("an upward variable, and a call into the programs' library",
     {("calc/engine", "q_engine"):
          "namespace rt { int giro(int); }\nnamespace calc::tape { extern int righe; }\n"
          "namespace app { int registra(); }\n"
          "namespace calc { int tasto(int x) { return rt::giro(x) + tape::righe + app::registra(); } }\n"},
     ["calc/engine/CMakeLists.txt:0: q_engine uses calc::tape::righe of q_tape (calc/tape)",
      "calc/engine/CMakeLists.txt:0: q_engine uses app::registra() of q_calc (apps)"]),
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
     ["calc/tape/CMakeLists.txt:0: q_tape uses Scatola<int>::dai(int) of q_formula (calc/formula)"]),
    ("an upward function declared weak and called",
     {("calc/tape", "q_tape"):
          "namespace calc { int tasto(int); }\n"
          "namespace calc::formula { __attribute__((weak)) int valuta(int); }\n"
          "namespace calc::tape { int righe = 3;\n"
          "int scrivi(int x) { return tasto(x) + righe + (formula::valuta ? formula::valuta(x) : 0); } }\n"},
     ["calc/tape/CMakeLists.txt:0: q_tape uses calc::formula::valuta(int) of q_formula (calc/formula)"]),
    ("a weak default that the programs' library replaces",
     {("calc/engine", "q_engine"):
          "namespace rt { int giro(int); }\n"
          "namespace app { __attribute__((weak)) int registra() { return 0; } }\n"
          "namespace calc { int tasto(int x) { return rt::giro(x) + app::registra(); } }\n"},
     ["calc/engine/CMakeLists.txt:0: q_engine uses app::registra() of q_calc (apps)"]),
    ("a common symbol that an upper library defines",
     {("calc/tape", "q_tape"): LINK_SOURCES[("calc/tape", "q_tape")] + 'extern "C" { int contatore = 3; }\n',
      ("calc/engine", "q_engine", "c"): "int contatore;\nint conta(void) { return contatore; }\n"},
     ["calc/engine/CMakeLists.txt:0: q_engine uses contatore of q_tape (calc/tape)"]),
]
SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")


def ninja_build(root, sources, build="build"):
    """Each source compiled by ninja (with its dependency record) into its
    library, in the layout of a CMake build folder (<folder>/lib<name>.a).
    A key with "c" adds an object compiled as C, with common symbols."""
    out = os.path.join(root, build)
    rules = [f"rule cc\n  command = {compiler()} $lang -O0 -MD -MF $out.d -c $in -o $out\n  depfile = $out.d\n"
             "  deps = gcc\nrule ar\n  command = rm -f $out && ar qc $out $in\n"]
    archives = {}
    for (folder, name, *c), text in sources.items():
        source = f"{folder}/{name}.{'c' if c else 'cpp'}"
        if not os.path.isfile(os.path.join(out, source)) or open(os.path.join(out, source)).read() != text:
            write_tree(out, {source: text})  # a source the same as built stays as built
        obj = f"{folder}/CMakeFiles/{name}.dir/{os.path.basename(source)}.o"
        rules.append(f"build {obj}: cc {source}\n  lang = {'-x c -fcommon' if c else '-std=c++17'}\n")
        archives.setdefault(f"{folder}/lib{name}.a", []).append(obj)
    rules += [f"build {a}: ar {' '.join(objs)}\n" for a, objs in archives.items()]
    write_tree(out, {"build.ninja": "".join(rules), "compile_commands.json": "[]"})
    subprocess.run(["ninja", "-C", out], check=True, capture_output=True)
    return out


def check_line(root, *builds):
    """The check's exit status and what it prints, on build folders of root."""
    run = subprocess.run([sys.executable, SCRIPT, *[a for b in builds for a in ("--build", b)], root],
                         capture_output=True, text=True)
    return run.returncode, run.stdout


class CheckSymbols(unittest.TestCase):
    def setUp(self):
        if compiler() is None or not all(map(shutil.which, ("ninja", "nm", "ar"))):
            self.skipTest("no C++ compiler, ninja, nm or ar")

    def test_cases(self):
        """Each case is the tree built once, copied, and built again with its
        sources changed."""
        with tempfile.TemporaryDirectory() as base:
            write_tree(base, BASE)
            ninja_build(base, LINK_SOURCES)

            def one(case):
                with tempfile.TemporaryDirectory() as root:
                    shutil.copytree(base, root, symlinks=True, dirs_exist_ok=True)
                    build = ninja_build(root, {**LINK_SOURCES, **case[1]})
                    return [f"{p}:{n}: {m}" for p, n, m in check_layers.check(root, build)]

            with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 1) as pool:
                results = list(pool.map(one, LINK_CASES))

        for (name, _, expected), found in zip(LINK_CASES, results):
            with self.subTest(name):
                self.assertEqual(len(found), len(expected), found)
                for e in expected:
                    self.assertTrue(any(f.startswith(e) for f in found), (e, found))

    def test_what_the_build_has_not_made(self):
        """A build with no dependency record, and a probe the build has and
        has not made, are named: the check judges what was built."""
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, BASE)
            build = ninja_build(root, LINK_SOURCES)
            os.makedirs(os.path.join(build, "CMakeFiles/layer_probe_calc_tape.dir"))
            self.assertEqual(check_line(root, build), (1, "calc/tape/CMakeLists.txt:0: layer_probe_calc_tape is not "
                                                          "built: build it first\n"))
            os.remove(os.path.join(build, ".ninja_deps"))
            self.assertEqual(check_line(root, build), (1, "build:0: the build has no dependency record (ninja -t "
                                                          "deps): build it first\n"))

    def test_every_build_folder_is_read(self):
        """A call upwards that only the Debug build compiles fails when both
        build folders are read, as CI gives them."""
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, BASE)
            gcc = ninja_build(root, LINK_SOURCES)
            asan = ninja_build(root, {**LINK_SOURCES, **LINK_CASES[1][1]}, "build-asan")
            self.assertEqual(check_line(root, gcc), (0, ""))
            self.assertEqual(check_line(root, gcc, asan), (1, "calc/tape/CMakeLists.txt:0: q_tape uses "
                             "calc::formula::valuta(int) of q_formula (calc/formula), outside its layer\n"))


# What the build made: a small CMake project with the project's own CMake
# code (cmake/), written once and built twice (PLANTS), each build in a
# folder of its own; its files are lawful as sources, so only a build shows
# what was planted in it.
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
BUILT_TREE = {
    "CMakeLists.txt":
        "cmake_minimum_required(VERSION 3.22)\nproject(Prova CXX)\nset(CMAKE_FIND_PACKAGE_TARGETS_GLOBAL ON)\n"
        "set(CMAKE_EXPORT_COMPILE_COMMANDS ON)\nfind_package(Qt6 REQUIRED COMPONENTS Core)\n"
        "include(cmake/quorvant.cmake)\ninclude(cmake/layers.cmake)\n"
        "foreach(d platform/runtime platform/services platform/services/fakes platform/qt calc/engine calc/tape "
        "calc/formula apps)\n  add_subdirectory(${d})\nendforeach()\nquorvant_layer_probes()\n",
    # A compile launcher: a compile of a source of the folder $1 gets the header $2 forced in.
    "forza.sh": Script('#!/bin/sh\nf="$1"\nh="$(dirname "$0")/$2"\nshift 2\n'
                       'case "$*" in *"/$f/"*) exec "$@" -include "$h" ;; esac\nexec "$@"\n'),
    "platform/runtime/CMakeLists.txt":
        "quorvant_library(q_runtime)\n"
        'if(PLANT STREQUAL "planted")\n'
        "  target_sources(q_runtime PRIVATE forzato.cc qt.cc)\n"
        '  set_property(DIRECTORY PROPERTY RULE_LAUNCH_COMPILE\n'
        '               "${PROJECT_SOURCE_DIR}/forza.sh platform/runtime calc/formula/f.h")\n'
        "  add_custom_target(aggiunge ALL COMMAND ${CMAKE_AR} q $<TARGET_FILE:q_runtime> "
        "${CMAKE_BINARY_DIR}/platform/services/CMakeFiles/q_services.dir/s.cpp.o)\n"
        "  add_dependencies(aggiunge q_runtime q_services)\n"
        "  target_sources(q_runtime PRIVATE condivisa.cc)\n  target_link_libraries(q_runtime PUBLIC q_services_sh)\n"
        'elseif(PLANT STREQUAL "lawful")\n'
        "  target_link_libraries(q_runtime PUBLIC -static-libstdc++ -static-libgcc)\nendif()\n",
    "platform/runtime/r.cpp": LINK_SOURCES[("platform/runtime", "q_runtime")],
    # The formulas' names, used with no include: only a forced header gives them.
    "platform/runtime/forzato.cc": "int forzato() { return calc::formula::K; }\n",
    # A function of Qt's core library, declared by hand: only a link that Qt
    # is given to builds.
    "platform/runtime/qt.cc":
        "extern \"C\" const char* qVersion() noexcept;\nchar versione() { return *qVersion(); }\n",
    # A header of platform/runtime that leads to the formulas'.
    "platform/runtime/guida.h": Link("../../calc/formula/f.h"),
    "platform/services/CMakeLists.txt":
        "quorvant_library(q_services DEPS q_runtime)\n"
        'if(PLANT STREQUAL "planted")\n  add_library(q_services_sh SHARED sh.cc)\n'
        'elseif(PLANT STREQUAL "lawful")\n  target_link_libraries(q_services PUBLIC -Wl,--exclude-libs,ALL)\nendif()\n',
    "platform/services/s.cpp": LINK_SOURCES[("platform/services", "q_services")],
    "platform/services/sh.cc": "int condivisa() { return 1; }\n",
    "platform/runtime/condivisa.cc": "int condivisa();\nint usa_condivisa() { return condivisa(); }\n",
    "platform/services/fakes/CMakeLists.txt": "quorvant_library(q_services_fakes DEPS q_services)\n",
    "platform/services/fakes/f.cpp": LINK_SOURCES[("platform/services/fakes", "q_services_fakes")],
    "platform/qt/CMakeLists.txt": "quorvant_library(q_qt DEPS q_runtime Qt6::Core)\n",
    # Qt's core library, used where the table allows it.
    "platform/qt/q.cpp": "extern \"C\" const char* qVersion() noexcept;\nint finestra() { return *qVersion(); }\n",
    "calc/engine/CMakeLists.txt":
        "quorvant_library(q_engine DEPS q_runtime)\n"
        'if(PLANT STREQUAL "planted")\n'
        "  target_sources(q_engine PRIVATE ${PROJECT_SOURCE_DIR}/calc/formula/f2.cpp\n"
        "                 ${CMAKE_CURRENT_BINARY_DIR}/sopra.cpp)\n"
        '  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/sopra.cpp "#include \\"calc/formula/f.h\\"\\nint sopra() '
        '{ return calc::formula::K; }\\n")\n'
        'elseif(PLANT STREQUAL "lawful")\n'
        "  add_library(q_engine_extra STATIC extra.cc)\n  add_library(q_engine_due STATIC due.cc)\n"
        "  target_link_libraries(q_engine_due PRIVATE q_runtime)\n"
        '  target_link_libraries(q_engine PRIVATE "$<LINK_GROUP:RESCAN,q_engine_extra,q_engine_due>")\nendif()\n',
    "calc/engine/e.cpp":
        "namespace rt { int giro(int); }\nnamespace calc { int tasto(int x) { return rt::giro(x); } }\n",
    "calc/engine/extra.cc": "int due(int);\nint extra() { return due(2); }\n",
    "calc/engine/due.cc":
        "namespace rt { int giro(int); }\nint extra();\nint due(int x) { return x ? rt::giro(x) : extra(); }\n",
    "calc/tape/CMakeLists.txt":
        "quorvant_library(q_tape DEPS q_engine)\n"
        'if(PLANT STREQUAL "planted")\n'
        '  target_link_libraries(q_tape PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,q_formula_parti>")\n'
        'elseif(PLANT STREQUAL "lawful")\n  target_link_libraries(q_tape PUBLIC -fuse-ld=gold)\nendif()\n',
    "calc/tape/t.cpp": LINK_SOURCES[("calc/tape", "q_tape")],
    # Includes the compiler skips.
    "calc/tape/saltati.cpp": '#if (0)\n#include "calc/formula/f.h"\n#endif\n#if false\n#include "calc/formula/f.h"\n'
                             "#endif\n",
    "calc/formula/CMakeLists.txt":
        "quorvant_library(q_formula DEPS q_tape)\n"
        'if(PLANT STREQUAL "planted")\n  add_library(q_formula_parti STATIC parti.cc)\n'
        'elseif(PLANT STREQUAL "lawful")\n  target_link_libraries(q_formula PUBLIC -Wl,-Bsymbolic)\n'
        "  add_custom_command(TARGET q_formula POST_BUILD COMMAND ${CMAKE_COMMAND} -E make_directory "
        "${CMAKE_CURRENT_BINARY_DIR}/copie)\nendif()\n",
    "calc/formula/f.h": "#pragma once\nnamespace calc::formula { constexpr int K = 2; }\n",
    "calc/formula/f.cpp": '#include "calc/formula/f.h"\n'
                          "namespace calc::tape { int scrivi(int); }\n"
                          "namespace calc::formula { int valuta(int x) { return tape::scrivi(x) + K; } }\n",
    "calc/formula/parti.cc": "namespace calc::formula { int parte(int x) { return x; } }\n",
    "calc/formula/f2.cpp": "namespace calc::formula { int doppio(int x) { return 2 * x; } }\n",
    "apps/CMakeLists.txt":
        "add_library(q_calc STATIC a.cpp)\ntarget_link_libraries(q_calc PUBLIC q_formula)\n"
        "add_executable(quorvant m.cpp)\ntarget_link_libraries(quorvant q_calc)\n"
        'if(PLANT STREQUAL "lawful")\n'
        "  target_link_options(quorvant PRIVATE -static-libstdc++ -static-libgcc)\nendif()\n",
    "apps/a.cpp": "namespace app { int registra() { return 7; } }\n",
    "apps/m.cpp": "int main() {}\n",
}
# The builds of the tree: (build folder, what cmake is given at configure,
# the targets built, all when none): lawful forms, in a build folder of any
# name; every plant, of the project's CMake files and given at configure (a
# compile launcher of platform/services, a compiler); the same plants built
# by make; and the lawful forms with only the layer probes built, and the
# libraries they link.
PLANTED = ["-DPLANT=planted", "-DCMAKE_CXX_COMPILER={root}/cxx.sh",
           "-DCMAKE_CXX_COMPILER_LAUNCHER={root}/forza.sh;platform/services;platform/runtime/guida.h"]
PLANTS = {
    "lawful": ("out", ["-G", "Ninja", "-DPLANT=lawful"], []),
    "planted": ("build-planted", ["-G", "Ninja", *PLANTED], []),
    "planted by make": ("build-make", ["-G", "Unix Makefiles", *PLANTED], []),
    "probes alone": ("build-probes", ["-G", "Ninja", "-DPLANT=lawful"], ["layer_probe_"]),
}


class CheckBuilt(unittest.TestCase):
    """Each plant of the tree built, and what the check says of the build."""

    @classmethod
    def setUpClass(cls):
        cls.root, cls.faults = None, {}
        if compiler() is None or not all(map(shutil.which, ("cmake", "ninja", "make", "nm", "readelf"))):
            return
        cls.root = tempfile.mkdtemp()
        cls.addClassCleanup(shutil.rmtree, cls.root)
        # A compiler that links Qt's core library into every program.
        cxx = Script(f'#!/bin/sh\ncase " $* " in *" -c "*) exec {compiler()} "$@" ;; esac\n'
                     f'exec {compiler()} "$@" -lQt6Core\n')
        write_tree(cls.root, {**BUILT_TREE, "cxx.sh": cxx})
        shutil.copytree(os.path.join(ROOT, "cmake"), os.path.join(cls.root, "cmake"))

        def build(plant):
            folder, defines, prefixes = PLANTS[plant]
            out = os.path.join(cls.root, folder)
            run = subprocess.run(["cmake", "-S", cls.root, "-B", out, "-DCMAKE_BUILD_TYPE=Debug",
                                  *[d.replace("{root}", cls.root) for d in defines]], capture_output=True, text=True)
            if run.returncode == 0:
                chosen = sorted(d[:-4] for d in os.listdir(os.path.join(out, "CMakeFiles"))
                                if d.endswith(".dir") and d.startswith(tuple(prefixes))) if prefixes else []
                run = subprocess.run(["cmake", "--build", out, *[a for t in chosen for a in ("--target", t)]],
                                     capture_output=True, text=True)
            if run.returncode != 0:
                return "the build failed: " + run.stdout[-3000:] + run.stderr[-3000:]
            # What the command line says: exit status, faults, the rest.
            run = subprocess.run([sys.executable, SCRIPT, "--build", out, cls.root], capture_output=True, text=True)
            return run.returncode, run.stdout.splitlines(), run.stderr

        with concurrent.futures.ThreadPoolExecutor(len(PLANTS)) as pool:
            cls.faults = dict(zip(PLANTS, pool.map(build, PLANTS)))

    def run_of(self, plant):
        if self.root is None:
            self.skipTest("no C++ compiler, cmake, ninja, make, nm or readelf")
        said = self.faults[plant]
        self.assertIsInstance(said, tuple, said)
        return said

    def said(self, plant):
        return self.run_of(plant)[1]

    def test_lawful_forms_pass(self):
        """-static-libstdc++ and -static-libgcc in a layer library and on a
        program, a link group of one layer, -fuse-ld=gold, -Wl,-Bsymbolic,
        -Wl,--exclude-libs,ALL, a step that makes a folder after a link,
        Qt linked in platform/qt, includes the compiler skips, in a build
        folder named out."""
        self.assertEqual(self.run_of("lawful"), (0, [], ""))

    def test_a_build_of_the_probes_alone(self):
        """Where the package's program is not built, the check says so, and
        names no library the probes need as of no package."""
        self.assertEqual(self.run_of("probes alone")[:2],
                         (1, ["cmake/layers.cmake:0: layer_package_Qt6 is not built: build it first"]))

    def test_a_build_by_make_says_what_was_judged(self):
        """A build by make has its includes judged, and the check says that
        what it made was not: the plants of the compiler, the launchers and
        the libraries are not seen there."""
        code, faults, rest = self.run_of("planted by make")
        self.assertEqual((code, faults), (1, ['build-make/calc/engine/sopra.cpp:1: calc/engine may not include '
                                              'calc/formula ("calc/formula/f.h")']))
        build = os.path.join(self.root, "build-make")
        self.assertIn(f"check_layers: {build} is no Ninja build: only its includes were judged, not what it made "
                      "(the headers each object read, its libraries, its layer probes); configure it with -G Ninja "
                      "to have those judged\n", rest)

    def test_plants_are_refused_by_name(self):
        """Each plant is named by what it put into the build, and nothing
        else is named."""
        forced = ("may not include calc/formula (\"calc/formula/f.h\"), which the compiler read for it (the build's "
                  "dependency record)")
        expected = [
            # A compile launcher of platform/runtime (RULE_LAUNCH_COMPILE)
            # forces the formulas' header in; one of every compile
            # (CMAKE_CXX_COMPILER_LAUNCHER) forces into platform/services a
            # header of platform/runtime that leads there.
            *[f"platform/runtime/{f}:0: platform/runtime " + forced for f in ("forzato.cc", "r.cpp", "condivisa.cc",
                                                                              "qt.cc")],
            *[f"platform/services/{f}:0: platform/services " + forced for f in ("s.cpp", "sh.cc")],
            "platform/services/fakes/f.cpp:0: platform/services/fakes " + forced,
            # The compiler links Qt into every program, and platform/runtime uses it.
            "platform/runtime/CMakeLists.txt:0: layer_probe_platform_runtime needs libQt6Core.so.6 of Qt6, "
            "outside its layer: platform/runtime may use only itself",
            # An object of platform/services added to platform/runtime's library.
            "platform/runtime/CMakeLists.txt:0: q_runtime (platform/runtime) holds s.cpp.o, the object of "
            "platform/services/s.cpp, which lies in platform/services, outside its layer: platform/runtime may "
            "use only itself",
            # An upper shared library needed below, an upper source in a lower
            # library, an upper library linked whole into a lower one.
            "platform/runtime/CMakeLists.txt:0: layer_probe_platform_runtime needs libq_services_sh.so of "
            "platform/services, outside its layer",
            "calc/engine/CMakeLists.txt:0: q_engine (calc/engine) holds f2.cpp.o, the object of "
            "calc/formula/f2.cpp, which lies in calc/formula, outside its layer",
            "calc/tape/CMakeLists.txt:0: layer_probe_calc_tape holds calc::formula::parte(int) of q_formula_parti "
            "(calc/formula), outside its layer",
            # An include upwards, in a generated source: named where it is
            # written, and not again for what the compiler read.
            'build-planted/calc/engine/sopra.cpp:1: calc/engine may not include calc/formula ("calc/formula/f.h")']
        said = self.said("planted")
        for e in expected:
            self.assertTrue(any(f.startswith(e) for f in said), (e, said))
        self.assertEqual(len(said), len(expected), said)


if __name__ == "__main__":
    unittest.main()
