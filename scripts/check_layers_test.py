#!/usr/bin/env python3
"""Cases of scripts/check_layers.py, each on a small project tree of its own."""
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
import unittest.mock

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
        for name, files, expected, *flags in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, {**BASE, **files})
                build = configure(root, flags[0] if flags else None)
                found = [f"{p}:{n}: {m}" for p, n, m in check_layers.check(root, build)]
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
            build = configure(root, {p: qt for p in ("platform/runtime/testo.cpp", "platform/qt/qt_testo.cpp",
                                                     "tests/t2.cpp")})
            with open(os.path.join(build, "build.ninja"), "w") as f:
                for package, dirs in (("Qt6", "qt6/QtCore -isystem $SYS/qt6"), ("Altro", "altro")):
                    f.write(f"build CMakeFiles/layer_package_{package}.dir/m.cpp.o: CXX_COMPILER__layer_package_"
                            f"{package}_Debug m.cpp\n  INCLUDES = -isystem $SYS/{dirs}\n".replace("$SYS", system))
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


def symbols(root, build="build"):
    build = os.path.join(root, build)
    return [f"{p}:{n}: {m}" for p, n, m in
            check_layers.check_symbols(check_layers.Links(check_layers.Tree(root, [build]), build))]


class CheckSymbols(unittest.TestCase):
    def build(self, root, sources, build="build"):
        """Each source compiled into its library, and a build.ninja that
        names every library of the build folder, as CMake's does."""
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
        with open(os.path.join(root, build, "build.ninja"), "a") as f:
            for (folder, name, *_) in sources:
                f.write(f"build {folder}/lib{name}.a: CXX_STATIC_LIBRARY_LINKER__{name}_Debug {folder}/{name}.cpp.o\n"
                        f"  OBJECT_DIR = {folder}/CMakeFiles/{name}.dir\n")
        with open(os.path.join(root, build, "compile_commands.json"), "w") as f:
            f.write("[]")

    def test_cases(self):
        for name, sources, expected in LINK_CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, BASE)
                self.build(root, {**LINK_SOURCES, **sources})
                found = symbols(root)
                self.assertEqual(len(found), len(expected), found)
                for e in expected:
                    self.assertTrue(any(f.startswith(e) for f in found), (e, found))

    def test_a_library_not_built(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, BASE)
            self.build(root, LINK_SOURCES)
            os.remove(os.path.join(root, "build/calc/formula/libq_formula.a"))
            found = symbols(root)
            self.assertEqual(len(found), 1, found)
            self.assertTrue(found[0].startswith("calc/formula/CMakeLists.txt:0: q_formula is not built"), found)

    def test_the_command_line(self):
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, BASE)
            self.build(root, LINK_SOURCES)
            build = os.path.join(root, "build")
            run = subprocess.run([sys.executable, script, "--build", build, root],
                                 capture_output=True, text=True)
            self.assertEqual((run.returncode, run.stdout), (0, ""))
            self.build(root, {("calc/engine", "q_engine"): LINK_CASES[2][1][("calc/engine", "q_engine")]})
            run = subprocess.run([sys.executable, script, "--build", build, root],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 1)
            self.assertEqual(run.stdout,
                             "calc/engine/CMakeLists.txt:0: q_engine uses app::registra() of q_calc "
                             "(apps), outside its layer\n"
                             "calc/engine/CMakeLists.txt:0: q_engine uses calc::tape::righe of q_tape "
                             "(calc/tape), outside its layer\n")

    def test_every_build_folder_is_read(self):
        """A call upwards that only the Debug build compiles fails when both
        build folders are read, as CI gives them."""
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, BASE)
            self.build(root, LINK_SOURCES)
            self.build(root, {**LINK_SOURCES, **LINK_CASES[1][1]}, "build-asan")
            gcc, asan = os.path.join(root, "build"), os.path.join(root, "build-asan")
            run = subprocess.run([sys.executable, script, "--build", gcc, root], capture_output=True, text=True)
            self.assertEqual((run.returncode, run.stdout), (0, ""))
            run = subprocess.run([sys.executable, script, "--build", gcc, "--build", asan, root],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 1)
            self.assertEqual(run.stdout, "calc/tape/CMakeLists.txt:0: q_tape uses calc::formula::valuta(int) of "
                                         "q_formula (calc/formula), outside its layer\n")


# The links, as the linker takes them: a small CMake project with the
# project's own CMake code (cmake/), configured, its build.ninja judged, and
# the probes a case names built.
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
PROBE_TREE = {
    "CMakeLists.txt":
        "cmake_minimum_required(VERSION 3.22)\nproject(Prova CXX)\nset(CMAKE_FIND_PACKAGE_TARGETS_GLOBAL ON)\n"
        "include(cmake/quorvant.cmake)\ninclude(cmake/layers.cmake)\n"
        "foreach(d platform/runtime platform/services platform/services/fakes calc/engine calc/tape calc/formula apps)\n"
        "  add_subdirectory(${d})\nendforeach()\nquorvant_layer_probes()\n",
    "platform/runtime/CMakeLists.txt": "quorvant_library(q_runtime)\n",
    "platform/runtime/r.cpp": LINK_SOURCES[("platform/runtime", "q_runtime")],
    "platform/services/CMakeLists.txt": "quorvant_library(q_services DEPS q_runtime)\n",
    "platform/services/s.cpp": LINK_SOURCES[("platform/services", "q_services")],
    "platform/services/fakes/CMakeLists.txt": "quorvant_library(q_services_fakes DEPS q_services)\n",
    "platform/services/fakes/f.cpp": LINK_SOURCES[("platform/services/fakes", "q_services_fakes")],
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
WITH_QT = {"CMakeLists.txt": PROBE_TREE["CMakeLists.txt"].replace(
    "include(cmake/quorvant.cmake)", "find_package(Qt6 REQUIRED COMPONENTS Core)\ninclude(cmake/quorvant.cmake)")}


def debug_link(entry):
    """The tape's files for a call made in Debug only, linked by `entry`."""
    return {"calc/tape/CMakeLists.txt": "quorvant_library(q_tape DEPS q_engine)\n"
                                        f"target_link_libraries(q_tape PRIVATE {entry})\n",
            "calc/tape/t2.cpp": "#ifndef NDEBUG\n" + CALLS_FORMULA + "#endif\n"}


def runtime_links(*entries):
    """platform/runtime's library linked with `entries`."""
    return {"platform/runtime/CMakeLists.txt":
            f"quorvant_library(q_runtime)\ntarget_link_libraries(q_runtime PUBLIC {' '.join(entries)})\n"}


# A function of the formulas that calls nothing above the engine, and the
# engine's call of it.
UPPER_SOURCE = {
    "calc/formula/f2.cpp": "namespace calc::formula { int doppio(int x) { return 2 * x; } }\n",
    "calc/engine/e2.cpp": "namespace calc::formula { int doppio(int); }\nint prova() { return calc::formula::doppio(1); }\n",
}
PARTI = {"calc/formula/CMakeLists.txt":
         "quorvant_library(q_formula DEPS q_tape)\nadd_library(q_formula_parti OBJECT parti.cc)\n",
         "calc/formula/parti.cc": "namespace calc::formula { int valuta(int x) { return x; } }\n"}
OUTSIDE = ", outside its layer: "
# A launcher of the links (it times them), and what the check says of a link it runs.
LAUNCHER = 'RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E time"'
UNREAD = " -E time …: a command that is neither the toolchain's nor CMake's own step on what the link makes"

# (name, files added or replaced, configuration, probes built, what is said:
# the faults of the links, each "target links word: why" ("{build}" stands
# for the build folder), or (probe, the symbol its link misses)).
LINK_TRY_CASES = [
    ("layers that hold, in every folder's probe", {}, "Debug",
     ["layer_probe_platform_runtime", "layer_probe_calc_engine", "layer_probe_calc_tape",
      "layer_probe_calc_formula"], []),
    ("links within the row, and the toolchain's own",
     {"calc/tape/CMakeLists.txt": "quorvant_library(q_tape DEPS q_engine)\n"
                                  "target_link_libraries(q_tape PUBLIC q_engine q_runtime ${CMAKE_DL_LIBS} -lm "
                                  "-lresolv -pthread -Wl,--as-needed)\n"}, "Debug", ["layer_probe_calc_tape"], []),
    ("a library of the folder that another one links whole, and steps before and after a link",
     {"calc/engine/CMakeLists.txt":
          "quorvant_library(q_engine DEPS q_runtime)\nadd_library(q_engine_extra STATIC extra.cc)\n"
          "target_link_libraries(q_engine_extra PRIVATE q_runtime)\n"
          "target_link_libraries(q_engine PRIVATE \"$<LINK_LIBRARY:WHOLE_ARCHIVE,q_engine_extra>\")\n"
          "add_custom_command(TARGET q_engine PRE_LINK COMMAND ${CMAKE_COMMAND} -E echo prima\n"
          "                  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_CURRENT_BINARY_DIR}/prima.stamp)\n"
          "add_custom_command(TARGET q_engine POST_BUILD COMMAND ${CMAKE_COMMAND} -E echo dopo)\n"
          "add_custom_command(TARGET q_engine POST_BUILD\n"
          "                  COMMAND ${CMAKE_COMMAND} -E copy_if_different libq_engine.a copia/libq_engine.a\n"
          "                  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:q_engine> ${CMAKE_BINARY_DIR}/copia.a\n"
          "                  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} VERBATIM)\n",
      "calc/engine/extra.cc": "namespace rt { int giro(int); }\nint extra() { return rt::giro(2); }\n",
      "apps/CMakeLists.txt":
          PROBE_TREE["apps/CMakeLists.txt"] + "add_executable(quorvant m.cpp)\ntarget_link_libraries(quorvant q_calc)\n"
          "add_custom_command(TARGET quorvant POST_BUILD COMMAND ${CMAKE_COMMAND} -E echo dopo)\n",
      "apps/m.cpp": "int main() {}\n"},
     "Debug", ["layer_probe_calc_engine", "layer_probe_calc_tape", "quorvant"], []),
    # A step before or after a link runs CMake's own commands on what the link
    # makes, or it is refused by name.
    ("steps before and after the links that archive, link or copy in code of their own",
     {"platform/runtime/CMakeLists.txt":
          "quorvant_library(q_runtime)\n"
          "add_custom_command(TARGET q_runtime POST_BUILD COMMAND ${CMAKE_AR} q $<TARGET_FILE:q_runtime> "
          "${CMAKE_BINARY_DIR}/calc/formula/CMakeFiles/q_formula.dir/f.cpp.o)\n"
          "add_custom_command(TARGET q_runtime PRE_LINK COMMAND ${CMAKE_CXX_COMPILER} -shared -o "
          "${CMAKE_CURRENT_BINARY_DIR}/libaltro.so -lQt6Core)\n",
      "calc/engine/CMakeLists.txt":
          "quorvant_library(q_engine DEPS q_runtime)\n"
          "add_custom_command(TARGET q_engine POST_BUILD COMMAND ${CMAKE_COMMAND} -E copy "
          "${CMAKE_BINARY_DIR}/calc/formula/libq_formula.a $<TARGET_FILE:q_engine>)\n",
      "calc/formula/CMakeLists.txt":
          "quorvant_library(q_formula DEPS q_tape)\n"
          "add_custom_command(TARGET q_formula POST_BUILD COMMAND ${CMAKE_COMMAND} -E copy_if_different "
          "$<TARGET_FILE:q_formula> ${CMAKE_BINARY_DIR}/platform/runtime/libq_runtime.a)\n",
      "calc/tape/CMakeLists.txt":
          "quorvant_library(q_tape DEPS q_engine)\n"
          "add_custom_command(TARGET q_tape PRE_LINK COMMAND ${CMAKE_COMMAND} -E create_symlink "
          "${CMAKE_BINARY_DIR}/calc/formula/libq_formula.a ${CMAKE_CURRENT_BINARY_DIR}/libq_tape.a)\n"
          "add_custom_command(TARGET q_tape POST_BUILD COMMAND ${CMAKE_COMMAND} -E echo fatto || ${CMAKE_AR} q "
          "$<TARGET_FILE:q_tape> ${CMAKE_BINARY_DIR}/calc/formula/CMakeFiles/q_formula.dir/f.cpp.o)\n"},
     "Debug", [],
     ["q_runtime links through ", "ar q {build}/platform/runtime/libq_runtime.a …: a step before or after the link",
      " -shared -o …: a step before or after the link",
      "q_engine links through ", " -E copy …: a step", "q_formula links through ", " -E copy_if_different …: a step",
      "q_tape links through ", " -E create_symlink …: a step", "ar q {build}/calc/tape/libq_tape.a …: a step"]),
    ("an upper shared library linked by its path through the linker",
     {"platform/services/CMakeLists.txt": "quorvant_library(q_services DEPS q_runtime)\n"
                                          "add_library(q_services_sh SHARED s.cpp)\n",
      **runtime_links("-Wl,${CMAKE_BINARY_DIR}/platform/services/libq_services_sh.so")}, "Debug", [],
     ["layer_probe_platform_runtime links -Wl,{build}/platform/services/libq_services_sh.so: "
      "q_services_sh (platform/services)"]),
    ("an upper object linked by its path through the linker",
     runtime_links("-Wl,${CMAKE_BINARY_DIR}/calc/formula/CMakeFiles/q_formula.dir/f.cpp.o"), "Debug", [],
     [" links -Wl,{build}/calc/formula/CMakeFiles/q_formula.dir/f.cpp.o: "
      "the object of calc/formula/f.cpp, which lies in calc/formula"]),
    ("a second library of a lower folder that links the upper archive through the linker",
     {"calc/engine/CMakeLists.txt": "quorvant_library(q_engine DEPS q_runtime)\nadd_library(q_engine_due STATIC e2.cc)\n"
                                    "target_link_libraries(q_engine_due PUBLIC "
                                    "-Wl,${CMAKE_BINARY_DIR}/calc/formula/libq_formula.a)\n",
      "calc/engine/e2.cc": CALLS_FORMULA}, "Debug", [],
     ["layer_probe_calc_engine links -Wl,{build}/calc/formula/libq_formula.a: q_formula (calc/formula)"]),
    ("Qt linked from platform/runtime by its name on the search path, for the compiler and for the linker",
     {**WITH_QT, **runtime_links("-lQt6Core", "-Wl,-lQt6Core")}, "Debug", [],
     [" links -lQt6Core: Qt6's", " links -Wl,-lQt6Core: Qt6's"]),
    # A command the check cannot read as a link is refused, whatever it hides.
    ("a launcher on every link, hiding Qt and an upper shared library linked from platform/runtime",
     {**WITH_QT, "CMakeLists.txt": WITH_QT["CMakeLists.txt"].replace(
         "include(cmake/quorvant.cmake)", f"set_property(GLOBAL PROPERTY {LAUNCHER})\ninclude(cmake/quorvant.cmake)"),
      "platform/services/CMakeLists.txt": "quorvant_library(q_services DEPS q_runtime)\n"
                                          "add_library(q_services_sh SHARED s.cpp)\n",
      **runtime_links("-lQt6Core", "${CMAKE_BINARY_DIR}/platform/services/libq_services_sh.so")}, "Debug", [],
     ["layer_probe_platform_runtime links through ", "q_runtime links through ", "q_services_sh links through ",
      UNREAD]),
    ("a launcher on one lower shared library that takes an upper library in",
     {"platform/services/CMakeLists.txt": "quorvant_library(q_services DEPS q_runtime)\n"
                                          "add_library(q_services_sh SHARED s.cpp sh.cc)\n"
                                          "target_link_libraries(q_services_sh PRIVATE q_formula)\n"
                                          f"set_property(TARGET q_services_sh PROPERTY {LAUNCHER})\n",
      "platform/services/sh.cc": CALLS_FORMULA}, "Debug", [],
     ["q_services_sh links through ", UNREAD]),
    # CMake links a library without a soname by its folder and name.
    ("a C runtime library's name on a file where the toolchain does not look, by its path and by -L",
     {"{outside}/libresolv.so": "", **runtime_links("{outside}/libresolv.so", "-L{outside}", "-lresolv")}, "Debug", [],
     ["layer_probe_platform_runtime links -lresolv: a file that is no package's",
      " links -lresolv: a file that is no package's"]),
    ("Qt used and linked in platform/runtime",
     {**WITH_QT, **runtime_links("Qt6::Core")}, "RelWithDebInfo", [],
     ["libQt6Core.so"]),
    ("a link the check cannot tie: a flag of the linker, a file outside, a response file",
     {**runtime_links("-Wl,--start-group", "-Wl,--defsym=calc_formula=0", "/etc/hostname", "-fuse-ld=gold",
                      "-lnessuna_libreria", "-Wl,@${CMAKE_BINARY_DIR}/parti.rsp"),
      "calc/formula/CMakeLists.txt": "quorvant_library(q_formula DEPS q_tape)\n"
                                     "file(WRITE ${CMAKE_BINARY_DIR}/parti.rsp ${CMAKE_BINARY_DIR}/calc/formula/libq_formula.a)\n"},
     "Debug", [],
     [" links -Wl,--start-group: a flag", " links -Wl,--defsym=calc_formula=0: a flag",
      " links /etc/hostname: a file that is no package's", " links -fuse-ld=gold: a flag",
      " links -lnessuna_libreria: no file on the search path",
      " links -Wl,@{build}/parti.rsp: q_formula (calc/formula)"]),
    ("a library linked upwards past its row, by its name and from another folder",
     {"calc/tape/CMakeLists.txt": "quorvant_library(q_tape DEPS q_engine)\ntarget_link_libraries(q_tape PUBLIC q_formula)\n",
      "apps/CMakeLists.txt": PROBE_TREE["apps/CMakeLists.txt"] + "target_link_libraries(q_engine PRIVATE q_tape)\n"},
     "Debug", [],
     ["layer_probe_calc_tape links calc/formula/libq_formula.a: q_formula (calc/formula)",
      "layer_probe_calc_engine links calc/tape/libq_tape.a: q_tape (calc/tape)",
      "layer_probe_calc_engine links calc/formula/libq_formula.a: q_formula (calc/formula)"]),
    ("the test fakes linked by a production library and by a program",
     {"calc/engine/CMakeLists.txt": "quorvant_library(q_engine DEPS q_runtime q_services_fakes)\n",
      "apps/CMakeLists.txt": PROBE_TREE["apps/CMakeLists.txt"] +
                             "add_executable(quorvant a.cpp m.cpp)\ntarget_link_libraries(quorvant q_services_fakes)\n",
      "apps/m.cpp": "int main() {}\n"}, "Debug", [],
     [" links platform/services/fakes/libq_services_fakes.a: q_services_fakes (platform/services/fakes)",
      "quorvant links platform/services/fakes/libq_services_fakes.a: q_services_fakes"]),
    ("a link group with rescan",
     debug_link('"$<LINK_GROUP:RESCAN,q_engine,q_runtime>"'), "Debug", [],
     [" links -Wl,--start-group: a flag", " links -Wl,--end-group: a flag"]),
    ("an object library of an upper folder linked into a lower one",
     {**PARTI, **debug_link("q_formula_parti")}, "RelWithDebInfo", [],
     ["q_tape links calc/formula/CMakeFiles/q_formula_parti.dir/parti.cc.o: the object of calc/formula/parti.cc"]),
    ("an upper folder's objects given to a lower library as sources",
     {**PARTI, "apps/CMakeLists.txt": PROBE_TREE["apps/CMakeLists.txt"] +
                                      "target_sources(q_engine PRIVATE $<TARGET_OBJECTS:q_formula_parti>)\n",
      "calc/engine/e2.cpp": CALLS_FORMULA}, "RelWithDebInfo", [],
     ["q_engine links calc/formula/CMakeFiles/q_formula_parti.dir/parti.cc.o: the object of calc/formula/parti.cc"]),
    ("a second library of a lower folder whose code calls upwards",
     {"calc/engine/CMakeLists.txt": "quorvant_library(q_engine DEPS q_runtime)\nadd_library(q_engine_extra STATIC extra.cc)\n",
      "calc/engine/extra.cc": CALLS_FORMULA},
     "RelWithDebInfo", ["layer_probe_calc_engine"], ("layer_probe_calc_engine", "calc::formula::valuta(int)")),
    ("a call made in Debug only, with its link in Debug only",
     debug_link("$<$<CONFIG:Debug>:q_formula>"), "Debug", [],
     ["layer_probe_calc_tape links calc/formula/libq_formula.a: q_formula (calc/formula)"]),
    ("a call made in Debug only, linked through the programs",
     {"calc/tape/t2.cpp": "#ifndef NDEBUG\n" + CALLS_FORMULA + "#endif\n"},
     "Debug", ["layer_probe_calc_tape"], ("layer_probe_calc_tape", "calc::formula::valuta(int)")),
    # A link in Debug only, by any name for the upper library.
    ("a call made in Debug only, with its link through an alias in Debug only",
     {"calc/formula/CMakeLists.txt": "quorvant_library(q_formula DEPS q_tape)\nadd_library(quorvant::formula ALIAS q_formula)\n",
      **debug_link("$<$<CONFIG:Debug>:quorvant::formula>")}, "Debug", [],
     ["layer_probe_calc_tape links calc/formula/libq_formula.a: q_formula (calc/formula)"]),
    ("a call made in Debug only, with its link through the archive of an alias in Debug only",
     {"calc/formula/CMakeLists.txt": "quorvant_library(q_formula DEPS q_tape)\nadd_library(q_formula_parti STATIC parti.cc)\n"
                                     "add_library(quorvant::parti ALIAS q_formula_parti)\n",
      "calc/formula/parti.cc": PARTI["calc/formula/parti.cc"],
      **debug_link("$<$<CONFIG:Debug>:$<TARGET_FILE:quorvant::parti>>")}, "Debug", [],
     ["layer_probe_calc_tape links calc/formula/libq_formula_parti.a: q_formula_parti (calc/formula)"]),
    ("a call made in Debug only, with its link by the archive's path in Debug only",
     debug_link("$<$<CONFIG:Debug>:${CMAKE_BINARY_DIR}/calc/formula/libq_formula.a>"), "Debug", [],
     ["layer_probe_calc_tape links calc/formula/libq_formula.a: q_formula (calc/formula)"]),
    ("a call made in Debug only, with its link by a name a generator expression builds",
     debug_link("q_$<IF:$<CONFIG:Debug>,formula,engine>"), "Debug", [],
     ["layer_probe_calc_tape links calc/formula/libq_formula.a: q_formula (calc/formula)"]),
    # An upper folder's source compiled into a lower library, however it got there.
    ("an upper folder's source that a lower library takes through INTERFACE_SOURCES",
     {"calc/engine/CMakeLists.txt": "quorvant_library(q_engine DEPS q_runtime)\nadd_library(q_engine_fonti INTERFACE)\n"
                                    "target_sources(q_engine_fonti INTERFACE ${PROJECT_SOURCE_DIR}/calc/formula/f2.cpp)\n"
                                    "target_link_libraries(q_engine PRIVATE q_engine_fonti)\n", **UPPER_SOURCE},
     "RelWithDebInfo", [],
     ["q_engine links calc/engine/CMakeFiles/q_engine.dir/__/formula/f2.cpp.o: the object of calc/formula/f2.cpp, "
      "which lies in calc/formula", "f2.cpp.o: the object of calc/formula/f2.cpp, which lies in calc/formula"]),
    ("an upper folder's source in a second library of a lower folder",
     {"calc/engine/CMakeLists.txt": "quorvant_library(q_engine DEPS q_runtime)\n"
                                    "add_library(q_engine_extra STATIC ${PROJECT_SOURCE_DIR}/calc/formula/f2.cpp)\n",
      **UPPER_SOURCE}, "RelWithDebInfo", [],
     ["q_engine_extra links calc/engine/CMakeFiles/q_engine_extra.dir/__/formula/f2.cpp.o: the object of "
      "calc/formula/f2.cpp", "layer_probe_calc_engine links calc/engine/CMakeFiles/q_engine_extra.dir/"]),
    ("an upper folder's source linked into a lower folder",
     {"calc/engine/f2.cpp": Link("../formula/f2.cpp"), **UPPER_SOURCE}, "RelWithDebInfo", [],
     ["q_engine links calc/engine/CMakeFiles/q_engine.dir/f2.cpp.o: the object of calc/engine/f2.cpp, which lies in "
      "calc/formula", "layer_probe_calc_engine links calc/engine/CMakeFiles/q_engine.dir/f2.cpp.o"]),
    ("a generated source in a lower library, and an upper one in a program",
     {"calc/tape/CMakeLists.txt": "quorvant_library(q_tape DEPS q_engine)\n"
                                  "file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/gen.cpp \"int g;\\n\")\n"
                                  "target_sources(q_tape PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/gen.cpp "
                                  "${PROJECT_SOURCE_DIR}/calc/engine/e.cpp)\n",
      "apps/CMakeLists.txt": "add_executable(quorvant a.cpp m.cpp ${PROJECT_SOURCE_DIR}/calc/formula/f2.cpp)\n",
      "apps/m.cpp": "int main() {}\n", **UPPER_SOURCE}, "Debug", [], []),
]


def configure_links(root, files, config, table=None):
    """The small project written, with the project's CMake code (or `table`
    for the layer table), and configured: its build folder, or what CMake said."""
    write_tree(root, {**PROBE_TREE, **files})
    os.makedirs(os.path.join(root, "cmake"))
    for f in ("cmake/quorvant.cmake", "cmake/layers.cmake"):
        shutil.copy(os.path.join(ROOT, f), os.path.join(root, f))
    if table:
        with open(os.path.join(root, "cmake/layers.cmake")) as f:
            text = f.read()
        at = text.index("if(CMAKE_SCRIPT_MODE_FILE)\n  # Run")
        with open(os.path.join(root, "cmake/layers.cmake"), "w") as f:
            f.write(text[:at] + table + text[at:])
    build = os.path.join(root, "build")
    run = subprocess.run(["cmake", "-S", root, "-B", build, "-G", "Ninja", f"-DCMAKE_BUILD_TYPE={config}"],
                         capture_output=True, text=True)
    return build if run.returncode == 0 else "configure: " + run.stdout + run.stderr


def judge_links(root, build):
    tree = check_layers.Tree(root, [build])
    return [f"{p}:{n}: {m}" for links in tree.links for link in links.links for p, n, m in links.judge(*link)]


class CheckLinks(unittest.TestCase):
    def setUp(self):
        if not shutil.which("cmake") or not shutil.which("ninja") or compiler() is None:
            self.skipTest("no cmake, ninja or C++ compiler")

    def run_case(self, case):
        """What the check and the probes say of a case; "{outside}" in its
        files stands for a folder outside the project."""
        name, files, config, probes, expected = case
        with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as outside:
            outer = {k[10:]: v for k, v in files.items() if k.startswith("{outside}/")}
            write_tree(outside, outer)
            files = {k: type(v)(v.replace("{outside}", outside)) for k, v in files.items()
                     if not k.startswith("{outside}/")}
            build = configure_links(root, files, config)
            if build.startswith("configure: "):
                return build
            said = [f.replace(build, "{build}").replace(outside, "{outside}") for f in judge_links(root, build)]
            for target in probes:
                run = subprocess.run(["cmake", "--build", build, "--target", target], capture_output=True, text=True)
                if run.returncode != 0:
                    said.append(run.stdout + run.stderr)
            return said

    def test_cases(self):
        with concurrent.futures.ThreadPoolExecutor(8) as pool:
            results = list(pool.map(self.run_case, LINK_TRY_CASES))
        for case, said in zip(LINK_TRY_CASES, results):
            name, expected = case[0], case[4]
            with self.subTest(name):
                self.assertIsInstance(said, list, said)
                if isinstance(expected, tuple):
                    probe, symbol = expected
                    self.assertEqual(len(said), 1, said)
                    self.assertIn(f"FAILED: {probe}", said[0])
                    self.assertIn(f"undefined reference to `{symbol}'", said[0])
                    continue
                for e in expected:
                    self.assertTrue(any(e in f for f in said), (e, said))
                for f in said:
                    self.assertTrue(OUTSIDE in f and any(e in f for e in expected), (f, expected))

    def test_a_compiler_named_again_on_a_configured_build(self):
        """A configure over an existing cache that names the compiler again by
        its bare name leaves that name in the cache: the links stay the
        toolchain's."""
        with tempfile.TemporaryDirectory() as root:
            build = configure_links(root, {}, "Debug")
            self.assertFalse(build.startswith("configure: "), build)
            name = os.path.basename(compiler())
            subprocess.run(["cmake", "-S", root, "-B", build, f"-DCMAKE_CXX_COMPILER={name}"],
                           capture_output=True, check=True)
            with open(os.path.join(build, "CMakeCache.txt")) as f:
                self.assertIn(f"CMAKE_CXX_COMPILER:UNINITIALIZED={name}\n", f.read())
            self.assertEqual(judge_links(root, build), [])

    def test_a_package_by_its_row(self):
        """A package that a folder finds for itself configures; its links are
        refused unless the folder's row names the package."""
        png = {"platform/runtime/CMakeLists.txt": "find_package(PNG REQUIRED)\nquorvant_library(q_runtime)\n"
                                                  "target_link_libraries(q_runtime PUBLIC PNG::PNG)\n"}
        with tempfile.TemporaryDirectory() as root:
            build = configure_links(root, png, "Debug")
            if "Could NOT find PNG" in build:
                self.skipTest("no PNG package")
            self.assertFalse(build.startswith("configure: "), build)
            said = judge_links(root, build)
            self.assertIn("layer_probe_platform_runtime links /", said[0])
            self.assertTrue(all(re.search(r"links /\S*/lib(png|z)\.so: .*, outside its layer: ", f) for f in said), said)
        with tempfile.TemporaryDirectory() as root:
            build = configure_links(root, png, "Debug", "quorvant_layer(platform/runtime USES PNG)\n")
            rows = check_layers.read_layers(os.path.join(root, "cmake/layers.cmake"))
            self.assertEqual(rows["platform/services"], ["platform/runtime", "PNG"])
            with unittest.mock.patch.multiple(check_layers, ALLOWED=rows, PACKAGES=check_layers.PACKAGES | {"PNG"}):
                self.assertEqual(judge_links(root, build), [])


if __name__ == "__main__":
    unittest.main()
