#!/usr/bin/env python3
"""Cases of scripts/check_function_length.py."""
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
    ("tables and enums are not functions; a lambda in a variable is",
     "const int t[] = {\n    1,\n    2,\n};\n"
     "enum X { a, b };\n"
     "const Row rows[] = {{\"a\", [](int) { return 1; }}};\n"
     "auto h = [](int x) {\n    return x;\n};\n",
     [("h", 7, 9)]),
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
    ("a trailing return type and attributes",
     "[[nodiscard]] auto f(int x) -> int {\n    return x;\n}\n"
     "extern \"C\" {\nint g() {\n    return 1;\n}\n}\n",
     [("f", 1, 3), ("g", 5, 7)]),
]


def write_tree(root, files):
    for path, text in files.items():
        (pathlib.Path(root) / path).parent.mkdir(parents=True, exist_ok=True)
        (pathlib.Path(root) / path).write_text(text)


class CheckFunctionLength(unittest.TestCase):
    def test_cases(self):
        for name, source, expected in CASES:
            with self.subTest(name):
                self.assertEqual(cfl.functions(source), expected)

    def test_the_limit_on_a_tree(self):
        # 150 lines from signature to closing brace pass, 151 do not; only
        # calc/, alarms/ and platform/ are read.
        files = {
            "calc/formula/lunga.cpp": "void lunga() {\n" + body(148) + "}\n",
            "alarms/model/troppo.cpp": "\nint troppo(int x)\n{\n" + body(148) + "}\n",
            "platform/ui/h.h": "struct H {\n    void f() {\n" + body(149) + "    }\n};\n",
            "tests/lunghissima.cpp": "void t() {\n" + body(400) + "}\n",
        }
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, files)
            faults, rows = cfl.check(root)
        self.assertEqual(faults, [
            "alarms/model/troppo.cpp:2: troppo is 151 lines long (at most 150)",
            "platform/ui/h.h:2: f is 151 lines long (at most 150)",
        ])
        self.assertEqual(sorted(r[3] for r in rows), ["f", "lunga", "troppo"])

    def test_a_file_it_cannot_read_is_a_fault(self):
        # Braces that match only with one branch of an #if, and an unended
        # comment: the check says so rather than pass the file.
        files = {
            "calc/engine/rami.cpp": "#if A\nvoid f() {\n#else\nvoid f(int) {\n#endif\n}\n",
            "calc/engine/commento.cpp": "void f() {}\n/* no end\n",
        }
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, files)
            faults, _ = cfl.check(root)
        self.assertEqual(len(faults), 2, faults)
        self.assertTrue(faults[0].startswith("calc/engine/commento.cpp:2: a comment"), faults)
        self.assertTrue(faults[1].startswith("calc/engine/rami.cpp:the braces do not match"),
                        faults)


if __name__ == "__main__":
    unittest.main()
