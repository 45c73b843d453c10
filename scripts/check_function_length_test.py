#!/usr/bin/env python3
"""Cases of scripts/check_function_length.py: the functions it finds in a
source, with their first and last lines, and its faults on scratch trees."""
import os
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_function_length as cfl  # noqa: E402


def body(n):
    """n lines of statements."""
    return "".join(f"    x += {k};\n" for k in range(n))


# (name, source, functions expected as (name, first line, last line)).
CASES = [
    ("free functions and a namespace",
     "namespace a {\nint f(int x) {\n    return x;\n}\n\nvoid g() {}\n}  // namespace a\n",
     [("f", 2, 4), ("g", 6, 6)]),
    ("members inline and out of the class; the template header counts",
     "struct S {\n  public:\n    int f() const {\n        return 1;\n    }\n"
     "    int v{3};\n    enum class E { a, b };\n};\n"
     "template <class T>\nT S::g(T t) noexcept(true) {\n    return t;\n}\n",
     [("f", 3, 5), ("S::g", 9, 12)]),
    ("a constructor whose list has braced initializers",
     "A::A(int x)\n    : a_{x},\n      b_(x),\n      base<int>{x} {\n    go();\n}\n",
     [("A::A", 1, 6)]),
    ("braces in comments, literals and preprocessor lines are not counted",
     "#define OPEN {\n#define LONG \\\n    }\n"
     "int f() {\n"
     "    const char* a = \"}\";  // }\n"
     "    char b = '{';\n"
     "    /* } { */\n"
     "    auto c = R\"x(} \" )\" })x\";\n"
     "    int d = 1'000'000;\n"
     "    return 0;\n}\n",
     [("f", 4, 11)]),
    ("tables and enums are not functions; a lambda in a variable or a table is",
     "const int t[] = {\n    1,\n    2,\n};\n"
     "enum X { a, b };\n"
     "const Row rows[] = {{\"a\", [](int) { return 1; }}};\n"
     "auto h = [](int x) {\n    return x;\n};\n",
     [("lambda in rows", 6, 6), ("h", 7, 9)]),
    ("subscripts, attributes, a data macro and a macro with an open brace are not bodies",
     "int a[2] = {1, 2};\n"
     "[[nodiscard]] int f(int v[[maybe_unused]]) {\n    return a[0];\n}\n"
     "#define TABELLA {1, 2, \\\n    3}\n"
     "#define APRI namespace q {\n"
     "auto g = [x = a[1]](int (&b)[2]) mutable -> int {\n    return b[x];\n};\n",
     [("f", 2, 4), ("g", 8, 10)]),
    ("operators, a destructor and a lambda inside a function",
     "bool operator==(const A& a, const A& b) {\n    return true;\n}\n"
     "struct F {\n    int operator()(int x) const {\n        return x;\n    }\n"
     "    ~F() {\n        auto l = [&] {\n            return 0;\n        };\n    }\n};\n",
     [("operator==", 1, 3), ("operator()", 5, 7), ("~F", 8, 12)]),
    ("a braced default argument, an assignment and a conversion operator",
     "void f(int x, Opts o = {}, int y = T{1}) {\n    go();\n}\n"
     "struct T {\n    T& operator=(const T& o) {\n        return *this;\n    }\n"
     "    operator const char*() const { return p; }\n};\n",
     [("f", 1, 3), ("operator=", 5, 7), ("operator const char*", 8, 8)]),
    ("a function-try-block ends with its last handler",
     "int f() try {\n    go();\n} catch (const E& e) {\n    return 1;\n} catch (...) {\n    return 2;\n}\n"
     "struct S {\n    S() try : a_{1} {\n    } catch (...) {\n    }\n    int a_;\n};\nint g() { return 0; }\n",
     [("f", 1, 7), ("S", 9, 11), ("g", 14, 14)]),
    ("a trailing return type and attributes",
     "[[nodiscard]] auto f(int x) -> int {\n    return x;\n}\n"
     "extern \"C\" {\nint g() {\n    return 1;\n}\n}\n",
     [("f", 1, 3), ("g", 5, 7)]),
    ("an explicit specialization and a function returning a function pointer",
     "template <>\nvoid f<int>() {\n    go();\n}\nvoid (*g(int))(int) {\n    return h;\n}\n"
     "void (*p)(int) {nullptr};\n",
     [("f<int>", 1, 4), ("g", 5, 7)]),
]


SPLICE = "\\\n"


def over(path, name, line=1):
    return [f"{path}:{line}: {name} is 151 lines long (at most 150)"]


# Functions of 151 lines as the compiler reads them, in shapes that a check
# reading declarations alone would not see: (name, files, faults expected).
SHAPES = [
    ("a lambda passed to a call outside any function",
     {"calc/a/chiamata.cpp": "static const bool r = registra([] {\n" + body(149) + "});\n"},
     over("calc/a/chiamata.cpp", "lambda in r")),
    ("a lambda in a table",
     {"calc/a/tabella.cpp": "const Riga righe[] = {\n    {\"x\",\n     [](Linea& l) {\n"
      + body(149) + "     }},\n};\n"},
     over("calc/a/tabella.cpp", "lambda in righe", 3)),
    ("a function a macro defines",
     {"calc/a/macro.h": "#define GESTORE(n) void n##_click(int i) { " + SPLICE
      + body(149).replace("\n", SPLICE) + "}\n"},
     over("calc/a/macro.h", "n##_click (macro GESTORE)")),
    ("a body a macro defines",
     {"calc/a/corpo.h": "#define CORPO { " + SPLICE + body(149).replace("\n", SPLICE) + "}\n"},
     over("calc/a/corpo.h", "the body of macro CORPO")),
    ("a name a macro makes",
     {"calc/a/nome.cpp": "void NOME(click)(int i) {\n" + body(149) + "}\n"},
     over("calc/a/nome.cpp", "NOME(click)")),
    ("a function after a macro's call with no ';'",
     {"calc/a/dopo.cpp": "QV_RIGHE(a)\nvoid f() {\n" + body(149) + "}\n"},
     over("calc/a/dopo.cpp", "f", 2)),
    ("a body an include pulls in: its lines count in place of the include",
     {"calc/a/incluso.cpp": "void g() {\n#include \"corpo.inc\"\n}\n",
      "calc/a/corpo.inc": body(149)},
     over("calc/a/incluso.cpp", "g")),
    ("a body split over nested includes, found from the root",
     {"calc/a/dentro.cpp": "void h()\n#include \"calc/a/parti/testa.inc\"\n",
      "calc/a/parti/testa.inc": "{\n#include \"resto.inc\"\n",
      "calc/a/parti/resto.inc": body(148) + "}\n"},
     over("calc/a/dentro.cpp", "h")),
    ("a function-try-block: its handlers are part of the function",
     {"calc/a/prova.cpp": "int f(int x) try {\n" + body(70) + "    return x;\n} catch (const Errore& e) {\n"
      + body(74) + "    return 0;\n} catch (...) {\n    return 1;\n}\nint g() { return 2; }\n"},
     over("calc/a/prova.cpp", "f")),
    ("a constructor's function-try-block, with its initializer list",
     {"calc/a/costruttore.cpp": "A::A(int x) try : a_(x), b_{x} {\n" + body(70) + "} catch (...) {\n"
      + body(78) + "}\n"},
     over("calc/a/costruttore.cpp", "A::A")),
    ("a body an include through a macro pulls in",
     {"calc/a/macro_incluso.cpp": "#define CORPO_INC \"corpo.inc\"  // the body\n"
      "#define ALTRO CORPO_INC\nvoid g() {\n#include ALTRO\n}\n",
      "calc/a/corpo.inc": body(149)},
     over("calc/a/macro_incluso.cpp", "g", 3)),
    ("a body an include in angle brackets pulls in, from the root",
     {"calc/a/angolo.cpp": "void g() {\n#include <calc/a/corpo.inc>\n}\n", "calc/a/corpo.inc": body(149)},
     over("calc/a/angolo.cpp", "g")),
    ("headers and sources by every name they go by",
     {"calc/a/lunga.hh": "inline void f() {\n" + body(149) + "}\n",
      "calc/a/lunga.hxx": "inline void f() {\n" + body(149) + "}\n",
      "calc/a/lunga.cxx": "void f() {\n" + body(149) + "}\n"},
     over("calc/a/lunga.cxx", "f") + over("calc/a/lunga.hh", "f") + over("calc/a/lunga.hxx", "f")),
    ("a byte-order mark at the start of a file",
     {"calc/a/bom.cpp": "\ufeffvoid f() {\n" + body(149) + "}\n"}, over("calc/a/bom.cpp", "f")),
    ("an included body of 150 lines passes",
     {"calc/a/giusto.cpp": "void k() {\n#include \"corto.inc\"\n}\n",
      "calc/a/corto.inc": body(148)},
     []),
]


def write_tree(root, files):
    for path, text in files.items():
        (pathlib.Path(root) / path).parent.mkdir(parents=True, exist_ok=True)
        (pathlib.Path(root) / path).write_text(text)


def check_tree(files):
    """The check's (faults, rows) on a scratch tree of `files`."""
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files)
        return cfl.check(root)


class CheckFunctionLength(unittest.TestCase):
    def test_cases(self):
        for name, source, expected in CASES:
            with self.subTest(name):
                self.assertEqual([f[:3] for f in cfl.functions(source)], expected)

    def test_the_limit_on_a_tree(self):
        # 150 lines from signature to closing brace pass, 151 do not; only
        # calc/, alarms/ and platform/ are read.
        files = {
            "calc/formula/lunga.cpp": "void lunga() {\n" + body(148) + "}\n",
            "alarms/model/troppo.cpp": "\nint troppo(int x)\n{\n" + body(148) + "}\n",
            "platform/ui/h.h": "struct H {\n    void f() {\n" + body(149) + "    }\n};\n",
            "tests/lunghissima.cpp": "void t() {\n" + body(400) + "}\n",
        }
        faults, rows = check_tree(files)
        self.assertEqual(faults, [
            "alarms/model/troppo.cpp:2: troppo is 151 lines long (at most 150)",
            "platform/ui/h.h:2: f is 151 lines long (at most 150)",
        ])
        self.assertEqual(sorted(r[3] for r in rows), ["f", "lunga", "troppo"])

    def test_shapes_that_hide_a_body_are_measured(self):
        for name, files, expected in SHAPES:
            with self.subTest(name):
                self.assertEqual(check_tree(files)[0], expected)

    def test_an_include_in_a_body_that_cannot_be_read_is_a_fault(self):
        # Outside a body (at the top, or after a macro's call with no ';')
        # an include is a header's, read on its own or not at all.
        files = {
            "calc/b/dopo_macro.cpp": "QV_RIGHE(a)\n#include \"nessuno.h\"\nvoid f() {}\n",
            "calc/b/manca.cpp": "void f() {\n#include \"nessuno.inc\"\n}\n",
            "calc/b/se_stesso.cpp": "void f() {\n#include \"se_stesso.inc\"\n}\n",
            "calc/b/se_stesso.inc": "int x;\n#include \"se_stesso.inc\"\n",
            "calc/b/in_testa.cpp": "#include \"nessuno.h\"\nvoid f() {}\n",
            "calc/b/ignota.cpp": "void f() {\n#include IGNOTA\n}\n",
        }
        faults, _ = check_tree(files)
        self.assertEqual(faults, [
            "calc/b/ignota.cpp:2: an include the check cannot follow: IGNOTA",
            "calc/b/manca.cpp:2: the file it includes here, nessuno.inc, is not found",
            "calc/b/se_stesso.cpp:2: se_stesso.inc includes itself",
        ])

    def test_a_file_it_cannot_read_is_a_fault(self):
        # Braces that match only with one branch of an #if, and an unended
        # comment: the check says so rather than pass the file.
        files = {
            "calc/engine/rami.cpp": "#if A\nvoid f() {\n#else\nvoid f(int) {\n#endif\n}\n",
            "calc/engine/commento.cpp": "void f() {}\n/* no end\n",
        }
        faults, _ = check_tree(files)
        self.assertEqual(len(faults), 2, faults)
        self.assertTrue(faults[0].startswith("calc/engine/commento.cpp:2: a comment"), faults)
        self.assertTrue(faults[1].startswith("calc/engine/rami.cpp:the braces do not match"),
                        faults)


if __name__ == "__main__":
    unittest.main()
