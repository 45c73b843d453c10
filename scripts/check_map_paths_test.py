#!/usr/bin/env python3
"""Cases of scripts/check_map_paths.py."""
import os
import pathlib
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_map_paths as cmp  # noqa: E402

PROJECT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

TREE = [
    "calc/engine/blocco_file.h",
    "calc/engine/logica/calendar_grid.h",
    "calc/engine/form1.cpp",
    "calc/engine/form1_layout.cpp",
    "calc/solvers/registra_solutori.cpp",
    "calc/solvers/tasti_matrici.h",
    "calc/units/form9.cpp",
    "docs/x.md",
]


def write_tree(root, files, mappa):
    for path in files:
        (pathlib.Path(root) / path).parent.mkdir(parents=True, exist_ok=True)
        (pathlib.Path(root) / path).write_text("")
    (pathlib.Path(root) / cmp.MAP).write_text(mappa)


class CheckMapPaths(unittest.TestCase):
    def test_each_kind_of_path_found_or_named_missing(self):
        # (a line of the map, what the check says of it: None when it passes).
        casi = [
            ("The lock (calc/engine/blocco_file.h).", None),
            ("The lock (calc/units/blocco_file.h).", "calc/units/blocco_file.h does not exist"),
            ("Each folder fills calc/<folder>/registra_*.cpp.", None),
            ("Each folder fills calc/<folder>/registra_x*.cpp.",
             "calc/*/registra_x*.cpp does not exist"),
            ("| Calendar | `Form4` | calc/engine/form1.*, logica/calendar_grid.* |", None),
            ("| Calendar | `Form4` | calc/engine/form1.*, form1_layout.* |", None),
            ("| Calendar | `Form4` | calc/engine/form1.*, logica/nessuna.* |",
             "logica/nessuna.* (in calc/engine) does not exist"),
            ("| Currency | `Form9` | calc/units/form9.*, form1_layout.cpp |",
             "form1_layout.cpp (in calc/units) does not exist"),
            ("Each keypad has its table (`tasti_matrici.h`).", None),
            ("Each keypad has its table (`tasti_nessuno.h`).", "tasti_nessuno.h does not exist"),
            ("Folders calc/engine/logica and calc/engine/nessuna.",
             "calc/engine/nessuna does not exist"),
            ("Made by the build: build/tests/<folder>/test_<name>, `zi98d.dmc`, "
             "~/.local/share/quorvant.", None),
        ]
        for riga, atteso in casi:
            with self.subTest(riga):
                with tempfile.TemporaryDirectory() as root:
                    write_tree(root, TREE, "# A map\n\n" + riga + "\n")
                    faults = cmp.check(root)
                self.assertEqual(faults, [f"{cmp.MAP}:3: {atteso}"] if atteso else [])

    def test_the_project_map_with_a_path_planted_missing(self):
        # The project's own map in a scratch copy of the project: it passes,
        # and a path changed to a missing one fails by its name and line.
        with open(os.path.join(PROJECT, cmp.MAP), encoding="utf-8") as f:
            mappa = f.read()
        self.assertIn("calc/engine/blocco_file.h", mappa)
        with tempfile.TemporaryDirectory() as root:
            for top in sorted(cmp.top_folders(PROJECT) - set(cmp.NOT_CHECKED)):
                shutil.copytree(os.path.join(PROJECT, top), os.path.join(root, top))
            self.assertEqual(cmp.check(root), [])
            write_tree(root, [], mappa.replace("calc/engine/blocco_file.h",
                                               "calc/units/blocco_file.h"))
            faults = cmp.check(root)
        riga = mappa[:mappa.index("calc/engine/blocco_file.h")].count("\n") + 1
        self.assertEqual(faults, [f"{cmp.MAP}:{riga}: calc/units/blocco_file.h does not exist"])


if __name__ == "__main__":
    unittest.main()
