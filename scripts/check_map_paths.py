#!/usr/bin/env python3
"""Checks that every path the project's map (docs/ARCHITECTURE.md) names is
there.

A path is a word with a "/" whose first folder is one of the project's own
top-level folders (`calc/engine/registri.h`, `platform/qt/print`), or a file
name with a source suffix (`tasti_matrici.h`, `form1.cpp`). A "*" in it, or a
placeholder such as `<folder>`, stands for any text: at least one file must
match. A path that starts below a folder ("logica/calendar_grid.*") is taken
from the folder of the last full path before it on its line (in a table, in
its cell), and so is a file name alone in a table's cell; either, with no
such path before it, and a file name alone in the text, from anywhere in the
tree. Paths in
the build folder are made by the build and not checked.

Prints one line per missing path, "docs/ARCHITECTURE.md:line: path", and
exits 1 when there is any.
Usage: check_map_paths.py [project root]
"""
import fnmatch
import os
import re
import sys

MAP = os.path.join("docs", "ARCHITECTURE.md")
SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc", ".py", ".sh", ".md", ".cmake")
# Folders that the build or the run makes.
NOT_CHECKED = ("build", "build-asan")

# A word of path characters; "<...>" placeholders and "*" included.
WORD = re.compile(r"[A-Za-z0-9_.*<>/-]*[A-Za-z0-9_*>]")
PLACEHOLDER = re.compile(r"<[A-Za-z_ ]+>")


def top_folders(root):
    return {e for e in os.listdir(root) if os.path.isdir(os.path.join(root, e))
            and not e.startswith(".")}


def tree(root):
    """Every file and folder of the project, as paths from the root."""
    out = []
    for d, dirs, files in os.walk(root):
        rel = os.path.relpath(d, root)
        dirs[:] = sorted(x for x in dirs if not x.startswith(".") and
                         (rel != "." or x not in NOT_CHECKED))
        for name in dirs + files:
            out.append(os.path.normpath(os.path.join(rel, name)))
    return out


def paths_of_line(line, tops, folders=()):
    """(path, folder it is taken from: "" from the root, None from anywhere)
    of each path the line names, in order. `folders`: the tree's folders."""
    if line.lstrip().startswith("|"):
        return [p for cell in line.split("|") for p in _paths(cell, tops, folders)]
    return [(p, None if folder and "/" not in p else folder)
            for p, folder in _paths(line, tops, folders)]


def _paths(line, tops, folders):
    out, folder = [], None
    for m in WORD.finditer(line):
        word = m.group().strip(".")
        if not word or "://" in line[m.start():m.end() + 3]:
            continue
        pattern = PLACEHOLDER.sub("*", word)
        if "<" in pattern or ">" in pattern:
            continue
        first = pattern.split("/")[0]
        if "/" in pattern and first in tops:
            out.append((pattern, ""))
            folder = pattern if pattern in folders else os.path.dirname(pattern)
            continue
        if first in NOT_CHECKED:
            continue
        is_file = pattern.endswith(SUFFIXES) or pattern.endswith(".*")
        if is_file:
            out.append((pattern, folder))
    return out


def exists(pattern, folder, files):
    """Whether a path (a pattern) names something of the tree."""
    if folder is None:
        return any(fnmatch.fnmatchcase(f, pattern) or fnmatch.fnmatchcase(f, "*/" + pattern)
                   for f in files)
    full = os.path.normpath(os.path.join(folder, pattern))
    return any(fnmatch.fnmatchcase(f, full) for f in files)


def check(root):
    """The missing paths, each "docs/ARCHITECTURE.md:line: path"."""
    tops = top_folders(root) - set(NOT_CHECKED)
    files = tree(root)
    folders = {f for f in files if os.path.isdir(os.path.join(root, f))}
    faults = []
    with open(os.path.join(root, MAP), encoding="utf-8") as f:
        lines = f.read().split("\n")
    for n, line in enumerate(lines, 1):
        for pattern, folder in paths_of_line(line, tops, folders):
            if not exists(pattern, folder, files):
                shown = pattern if not folder else f"{pattern} (in {folder})"
                faults.append(f"{MAP}:{n}: {shown} does not exist")
    return faults


def main(argv):
    root = argv[0] if argv else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    faults = check(root)
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
