#!/usr/bin/env python3
"""Checks that the project's folders look down only.

Every folder of the sources may include only the folders below it, as the
layer table cmake/layers.cmake says. The build reads the table for its link
probes, and this check reads it the same way: it runs the table as a CMake
script, which prints each folder with all it may use:

  platform/runtime < platform/services < platform/ui < platform/qt
  platform/qt/print (the printing module, on Qt alone) < platform/qt
  calc/engine/logica (on platform/runtime only)
  calc/engine < calc/tape < calc/{formula, solvers, complexvec, units}
  alarms/model (on calc/engine/logica and platform/) < alarms/{editor, runtime,
  upgrade} (on calc/engine and platform/)

The calculator and the alarms never include platform/qt; the four subsystem
folders never include one another, nor do the three alarm programs' folders.
A row may also name an outside package: Qt6 is platform/qt's and
platform/qt/print's alone, so a header of Qt (one under the include folders
of a Qt6:: target, as the build folder's layer_files_<config>.txt lists them)
included anywhere else is an error, also through another header. tests/,
bench/, fuzz/, apps/ and scripts/ may include anything. A folder with sources
that is not in the table is an error, so a new folder has to find its place
there.

The includes are the ones the compiler reads, in every configuration that is
built: each translation unit of each build folder's compile_commands.json
(--build, once for each build folder: CI gives its gcc build and its clang
Debug build) is preprocessed (-E -dI -H) with its own compiler, include paths,
definitions and forced includes. A file is read with the first build
folder's command, and again with each other one and, when no command reads
it the other way, with NDEBUG turned round, wherever the outcome could
differ: a file it reads has a conditional or a computed include, or the
commands look for files in other places. The line markers
of the output tell which file includes which, at which line. So an include
through a macro, split by a line splice or a comment, from a .inc file,
through an added include path or a header generated into the build folder
counts where it leads, as does one in a branch of one configuration only
(#ifndef NDEBUG, #ifdef __clang__); an include in a branch the compiler skips
in every configuration (#if 0) is none. The line markers are the compiler's
own only while no file writes one: a #line directive or a line marker
(# 12 "file") in any project file the compiler reads (-H lists them, by
their real paths) is an error, since it would charge what follows to another
file; lines inside a raw string literal are text, in the sources and in the
compiler's output alike. An include made by a file outside the project (a system header) counts
for the project file that included that one. A file is judged where it
really lies and, when it is reached through a link, where the link lies too.
A file generated into a build folder is the folder's that the build folder
mirrors there. A source that no translation unit reads is preprocessed
alone, with the flags of its folder's. An __has_include of a header counts as
an include of it: the compiler's output does not show them, so they are read
from the directives. A file the compiler cannot preprocess is an error. The
translation units of tests/, bench/ and fuzz/, which no rule binds, are not
read.

Besides the includes:
- each library (quorvant_library in a folder's CMakeLists.txt) declares in its
  DEPS exactly the project libraries whose folders its files include, and
  none from a folder it may not include; no target_link_libraries links it
  to a project library outside its DEPS;
- each source that a library of a layer folder compiles (the object's path
  in the build folder names the library and the folder that declares it)
  lies in that folder or one it may use: really and where it is named, so
  an upper folder's source that comes in by target_sources, INTERFACE_SOURCES,
  a second add_library or a symbolic link is an error;
- no CMake file links with a LINK_GROUP (a rescan hides a cycle);
- the test fakes (platform/services/fakes/, library q_services_fakes) stay
  out of production: no source outside tests/, bench/, fuzz/ and the fakes'
  own folder includes their headers or names one of them (FakeClock, Fakes,
  install_fakes ...), and no library or target outside those folders links
  the fakes' library.

With --link and a build folder, the rule is checked on the built libraries
instead: each symbol a library uses (nm: undefined, weak undefined, common,
or a weak definition that a strong one elsewhere replaces) is defined, among
the static libraries the build made, only by the ones its DEPS reach. A weak
definition (inline functions, template instances) counts as a definer when no
library defines the symbol strongly. This catches what no include shows: a
function of an upper folder declared by hand below and called there.
scripts/test.sh runs it after both builds, on both build folders (--link,
once for each), so code compiled in one configuration only is read too.

With --probe, the build links each layer probe through this check
(cmake/quorvant.cmake): it reads the link command as CMake wrote it, with
every alias, generator expression and path already resolved to a file, and
refuses an archive of a project library or of an outside package of the
table, or an object whose source lies (really or by its name) in a folder,
that the probe's folder may not use; otherwise it runs the command.

Prints one line per fault, "path:line: message", and exits 1 when there is any.
Usage: check_layers.py [--build <build folder>]... [project root]
       check_layers.py --link <build folder>... [project root]
       check_layers.py --probe <folder> <build folder>/layer_files_<config>.txt -- <link command>
(project root: the folder above this script; build folder: build/ in it, configured)
"""
import bisect
import concurrent.futures
import copy
import functools
import json
import os
import re
import shlex
import subprocess
import sys

# The layer table, which the build reads too (its link probes): folder -> all
# that its files may use besides itself (folders, and outside packages such as
# Qt6), as CMake reads the table: the table run as a script prints it.
LAYERS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cmake", "layers.cmake")
LAYER_ROW = re.compile(r"^layer ([^\s:]+):(.*)$", re.M)


def read_layers(path):
    run = subprocess.run(["cmake", "-P", path], capture_output=True, text=True, check=True)
    return {m.group(1): m.group(2).split() for m in LAYER_ROW.finditer(run.stdout + run.stderr)}


ALLOWED = read_layers(LAYERS)
# The outside packages that the table names (what only some folders may use).
PACKAGES = {u for uses in ALLOWED.values() for u in uses if u not in ALLOWED}

# Folders whose files may include anything (scripts/ holds yardstick programs
# of its scripts).
UNRESTRICTED = ["tests", "bench", "fuzz", "apps", "scripts"]

# The test fakes' folder, and the folders that may use them.
FAKES = "platform/services/fakes"
FAKE_USERS = ["tests", "bench", "fuzz", FAKES]
# The names the fakes define: their types and the functions that make them.
FAKE_NAME = re.compile(r"\b(Fake[A-Z]\w*|Fakes|install_fakes|make_fakes|fakes_registry)\b")

SOURCE = re.compile(r"\.(h|hh|hpp|hxx|cpp|cc|cxx)$")
LIBRARY = re.compile(r"quorvant_library\s*\(\s*(\w+)([^)]*)\)", re.S)
LINKS = re.compile(r"target_link_libraries\s*\(([^)]*)\)", re.S)


def skipped_dir(rel):
    top = rel.split("/", 1)[0]
    return top.startswith(".") or top.startswith("build")


def walk(root):
    """Project-relative paths of every file, build folders and dot folders left out."""
    for here, dirs, files in os.walk(root):
        rel_here = os.path.relpath(here, root).replace(os.sep, "/")
        if rel_here == ".":
            rel_here = ""
        dirs[:] = sorted(d for d in dirs if not skipped_dir(f"{rel_here}/{d}".lstrip("/")))
        for f in sorted(files):
            yield f"{rel_here}/{f}".lstrip("/")


def folder_of(path):
    """The known folder a project path belongs to (the longest match), or None."""
    best = None
    for folder in list(ALLOWED) + UNRESTRICTED:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def own_folder(path):
    """The folder of a source file: the known folder it sits in directly."""
    d = os.path.dirname(path)
    return d if d in ALLOWED else folder_of(path)


def top_folders(root):
    """The project's top folders (calc, platform ...), build and dot folders left out."""
    return {d for d in os.listdir(root)
            if os.path.isdir(os.path.join(root, d)) and not skipped_dir(d)}


# The includes, as the compiler reads them ---------------------------------

# A line marker of the preprocessor's output (# 12 "calc/tape/x.h" 1 3), or an
# include directive that -dI repeats, its header name already expanded (clang
# adds a comment); each with the newline before it.
MARKER = re.compile(rb'\n# (\d+) "((?:[^"\\\n]|\\.)*)"((?: \d)*)(?=\n)'
                    rb'|\n#(?:include|include_next|import) ([<"])([^\n]*?)[>"](?: /\*[^\n]*\*/)?(?=\n)')
HAS_INCLUDE = re.compile(r'__has_include(?:_next)?\s*\(\s*(?:<([^>\n]*)>|"([^"\n]*)"|([A-Za-z_]\w*))\s*\)')
DEFINE = re.compile(r'^[ \t]*#[ \t]*define[ \t]+([A-Za-z_]\w*)[ \t]+(<[^>\n]*>|"[^"\n]*")[ \t]*$', re.M)
# A literal stays, a comment goes (its lines kept); a raw string stays
# without its text, which may hold lines that look like directives.
COMMENT = re.compile(r'(?<!\w)(?:u8|[uUL])?R"([^()\\ \t\n]{0,16})\(.*?\)\1"'
                     r'|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|/\*.*?\*/|//[^\n]*', re.S)
# The literals of the preprocessor's output (which holds no comment): a
# directive or line marker inside a raw string is text, not one.
LITERAL = re.compile(rb'(?<!\w)(?:u8|[uUL])?R"([^()\\ \t\n]{0,16})\(.*?\)\1"'
                     rb'|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|(?<!\w)\.?\d(?:[eEpP][+-]|[\w.\'])*', re.S)
# A header that -H shows opened: its depth in dots, and its path.
OPENED = re.compile(rb"^\.+ (.+?)\r?$", re.M)
# A #line directive or a GNU line marker (# 12 "file"), also spelled %:, in a
# logical line without comments.
LINE_DIRECTIVE = re.compile(r"^[ \t]*(?:#|%:)[ \t]*(?:line\b|\d)")
# The flags that bear on where the preprocessor finds its files, and those of
# them whose value may be the next word.
SOURCE_FLAG = re.compile(r"^(-I|-i|--sysroot|-nostd|--include)")
SOURCE_FLAG_WITH_VALUE = {"-I", "-iquote", "-isystem", "-idirafter", "-include", "-imacros",
                          "-isysroot", "--sysroot", "-iprefix", "-iwithprefix", "-iwithprefixbefore"}
INCLUDE_DIR = re.compile(r"^(-iquote|-isystem|-idirafter|-I)(.*)$")
# Folders that no include rule binds (and that may use the fakes): the
# compiler need not read their translation units.
FREE = [f for f in UNRESTRICTED if f in FAKE_USERS]


class Command:
    """One entry of compile_commands.json, made to preprocess a file."""

    def __init__(self, entry):
        self.directory = entry["directory"]
        self.file = os.path.normpath(os.path.join(self.directory, entry["file"]))
        args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        self.args, self.quote_dirs, self.dirs, self.output = [], [], [], None
        it = iter(args)
        for a in it:
            if a in ("-o", "-MF", "-MT", "-MQ"):
                value = next(it, None)
                if a == "-o" and value:
                    self.output = os.path.normpath(os.path.join(self.directory, value))
            elif a in ("-c", "-MD", "-MMD") or a.startswith("-o") or (
                    not a.startswith("-") and os.path.normpath(os.path.join(self.directory, a)) == self.file):
                continue
            else:
                self.args.append(a)
        for i, a in enumerate(self.args):
            m = INCLUDE_DIR.match(a)
            if m:
                d = m.group(2) or (self.args[i + 1] if i + 1 < len(self.args) else "")
                d = os.path.normpath(os.path.join(self.directory, d))
                (self.quote_dirs if m.group(1) == "-iquote" else self.dirs).append(d)

    def search(self, includer, name, quoted):
        """Where the compiler finds a header: for a name in quotes the
        includer's folder, then the -iquote folders; then -I, -isystem and
        -idirafter in their order (the system's folders are not the project's)."""
        first = [os.path.dirname(includer)] + self.quote_dirs if quoted else []
        for d in first + self.dirs:
            p = os.path.normpath(os.path.join(d, name))
            if os.path.isfile(p):
                return p
        return None

    def ndebug(self):
        """Whether the command defines NDEBUG (the last word on it wins)."""
        state = False
        for a in self.args:
            if a == "-DNDEBUG" or a.startswith("-DNDEBUG="):
                state = True
            elif a == "-UNDEBUG":
                state = False
        return state

    def source_flags(self):
        """The words of the command that bear on where the preprocessor finds
        its files: include folders, forced headers, the system root; a folder
        of the build folder stands as the same folder of any other. (A
        definition bears only through a conditional or a computed include,
        which branches() looks for.)"""
        words, it = [], iter(self.args)
        for a in it:
            if SOURCE_FLAG.match(a):
                words.append(a)
                if a in SOURCE_FLAG_WITH_VALUE:
                    words.append(next(it, ""))
        return [w.replace(self.directory, "<build>") for w in words]

    def turned(self):
        """The same command with NDEBUG turned round: the other half of the
        asserts' branches."""
        other = copy.copy(self)
        other.args = self.args + (["-UNDEBUG"] if self.ndebug() else ["-DNDEBUG"])
        return other

    def preprocess(self, path, wanted):
        """(includes of the file and of what it reads, the headers it reads,
        None), or (None, None, the compiler's complaint). Only the includes of
        files that wanted(path) accepts are looked for; the headers are the
        ones -H lists, by the paths the compiler opened, whatever a line
        marker says."""
        lang = [] if path == self.file else ["-x", "c++"]
        run = subprocess.run(self.args + ["-E", "-dI", "-H"] + lang + [path], cwd=self.directory,
                             capture_output=True)
        if run.returncode != 0:
            errors = [ln for ln in run.stderr.decode(errors="replace").splitlines() if "error" in ln]
            return None, None, (errors or [f"exit status {run.returncode}"])[0]
        headers = [os.path.normpath(os.path.join(self.directory, m.group(1).decode(errors="replace")))
                   for m in OPENED.finditer(run.stderr)]
        return read_includes(b"\n" + run.stdout + b"\n", self, path, wanted), headers, None


class Found(list):
    """The includes of a preprocessed text; through_outside tells whether a
    file outside the project (a system header) included one of the project's."""
    through_outside = False


def read_includes(out, command, main, wanted=lambda path: True):
    """(includer, line, header) of every include that a preprocessed text
    shows, as absolute paths. The line markers tell which file the compiler
    enters from where; the directives that -dI repeats also show the includes
    that a guard or #pragma once skipped, found again along the include path.
    A header forced with -include counts for the main file, at line 0. An
    include made by a file that wanted() refuses (a system header) counts for
    the nearest wanted file below it, at the line where that one included the
    chain."""
    found = Found()
    stack = []  # the files entered, as the markers name them
    via = []  # for each of them, (includer, line) that the include entering it counts for
    base_line, base_pos = 0, 0
    pending = None  # (folder to search from, includer, line, name, quoted): a directive not yet entered

    def pseudo(name):  # <built-in>, <command-line>: what the command line adds
        return name.startswith("<") and name.endswith(">")

    def owner(name):
        return main if pseudo(name) else name

    def who(line):
        """(includer, line) that an include made here counts for, or None."""
        if not stack:
            return None
        if wanted(owner(stack[-1])):
            return owner(stack[-1]), 0 if pseudo(stack[-1]) else line
        return via[-1]

    def settle():
        nonlocal pending
        if pending:
            here, includer, line, name, quoted = pending
            target = command.search(here, name, quoted)
            if target:
                found.append((includer, line, target))
            pending = None

    raw = [(m.start(), m.end()) for m in LITERAL.finditer(out) if m.group(1) is not None] \
        if b'R"' in out else []
    raw_starts = [r[0] for r in raw]

    def in_raw_string(pos):
        k = bisect.bisect_right(raw_starts, pos) - 1
        return k >= 0 and raw[k][1] > pos

    for m in MARKER.finditer(out):
        if raw and in_raw_string(m.start()):
            continue
        line = base_line + out.count(b"\n", base_pos, m.start())
        if m.group(1) is None:  # a directive
            settle()
            at = who(line)
            if at:
                pending = (owner(stack[-1]), *at, m.group(5).decode(errors="replace"), m.group(4) == b'"')
            continue
        name = m.group(2).decode(errors="replace")
        if not pseudo(name):
            name = os.path.normpath(os.path.join(command.directory, name))
        flags = m.group(3).split()
        if b"1" in flags:  # entering a file
            at = pending[1:3] if pending else who(0)
            if at and not pseudo(name):
                found.append((*at, name))
                if not wanted(owner(stack[-1])) and wanted(name):
                    found.through_outside = True
            pending = None
            stack.append(name)
            via.append(at)
        else:
            if not (pending and not flags and stack and stack[-1] == name):
                settle()
            if b"2" in flags:  # back in the includer
                while len(stack) > 1 and stack[-1] != name:
                    stack.pop()
                    via.pop()
            if stack:
                stack[-1] = name
            else:
                stack.append(name)
                via.append(None)
        base_line, base_pos = int(m.group(1)), m.end()
    settle()
    return found


def logical_lines(path):
    """The logical lines of a file, line splices joined and comments gone
    (a literal stays), with the line each begins on."""
    with open(path, encoding="utf-8", errors="replace") as f:
        raw = f.read()
    first_line, text = [], []
    for n, part in enumerate(raw.split("\n"), 1):
        if text and text[-1].endswith("\\"):
            text[-1] = text[-1][:-1] + part
        else:
            first_line.append(n)
            text.append(part)
    def blank(m):
        t = m.group()
        if t[0] in "\"'":
            return t
        return ('""' if m.group(1) is not None else " ") + "\n" * t.count("\n")

    logical = COMMENT.sub(blank, "\n".join(text))
    return first_line, logical


# A directive that can take one path or another: a conditional, or an
# include whose header a macro names.
BRANCH = re.compile(r'^[ \t]*(?:#|%:)[ \t]*(?:if|ifdef|ifndef|elif|elifdef|elifndef|else'
                    r'|(?:include_next|import|include)(?!\w)[ \t]*[^"<\s])', re.M)


@functools.lru_cache(maxsize=None)
def branches(path):
    """Whether the preprocessor may take another path through a file in
    another configuration: it has a conditional, or a computed include."""
    return BRANCH.search(logical_lines(path)[1]) is not None


def line_directives(path):
    """The lines of a file's #line directives and line markers."""
    first_line, logical = logical_lines(path)
    return [first_line[n] for n, line in enumerate(logical.split("\n")) if LINE_DIRECTIVE.match(line)]


def has_includes(path, command):
    """(line, header) of each __has_include in a file's directives, with line
    splices joined and comments gone; a macro as the name counts where a
    #define of the file or of the command line leads. The header is an
    absolute path, or the name as written when no file answers it."""
    with open(path, encoding="utf-8", errors="replace") as f:
        if "__has_include" not in f.read().replace("\\\n", ""):
            return []
    first_line, logical = logical_lines(path)
    macros = {m.group(1): m.group(2) for m in DEFINE.finditer(logical)}
    for a in command.args:
        if a.startswith("-D") and "=" in a:
            macros.setdefault(*a[2:].split("=", 1))
    found = []
    for n, line in enumerate(logical.split("\n")):
        if not line.lstrip().startswith("#"):
            continue
        for m in HAS_INCLUDE.finditer(line):
            spelled, quoted = m.group(1) or m.group(2), m.group(2) is not None
            if m.group(3):
                value = macros.get(m.group(3), "")
                if len(value) < 2:
                    continue
                spelled, quoted = value[1:-1], value[0] == '"'
            found.append((first_line[n], command.search(path, spelled.strip(), quoted) or spelled.strip()))
    return found


def read_layer_files(build):
    """What the build says of the files outside the sources (layer_files_*.txt,
    written when configuring): real path -> ("library" or "package", target,
    its folder or package) of each archive, and package -> its include folders."""
    files, include_dirs = {}, {}  # file -> (kind, target, folder or package)
    for name in sorted(os.listdir(build)) if os.path.isdir(build) else []:
        if not (name.startswith("layer_files_") and name.endswith(".txt")):
            continue
        with open(os.path.join(build, name), encoding="utf-8") as f:
            for line in f:
                kind, target, owner, paths = (line.rstrip("\n").split("\t") + ["", "", "", ""])[:4]
                for path in filter(os.path.isabs, paths.split(";")):
                    if kind == "include":
                        include_dirs.setdefault(owner, set()).add(os.path.realpath(path))
                    else:
                        files[os.path.realpath(path)] = (kind, target, owner)
    return files, include_dirs


class Tree:
    """Where the files of the sources and of the build folders lie."""

    def __init__(self, root, builds):
        self.root = os.path.realpath(root)
        self.given_root = os.path.normpath(os.path.abspath(root))
        self.builds = [os.path.realpath(b) for b in builds]
        self.package_dirs = {}
        for build in self.builds:
            for package, dirs in read_layer_files(build)[1].items():
                self.package_dirs.setdefault(package, set()).update(dirs)

    @functools.lru_cache(maxsize=None)
    def package_of(self, path):
        """The outside package (of the layer table) whose headers hold a file, or None."""
        p = os.path.realpath(path)
        for package, dirs in self.package_dirs.items():
            if package in PACKAGES and any(p.startswith(d + os.sep) for d in dirs):
                return package
        return None

    def places(self, path):
        """The folders a file is judged by: the one where it really lies (a
        file generated into a build folder lies where the build folder
        mirrors) and, when it is named through a link, the link's. None
        stands for a place outside the layer table."""
        real, named = self.project_path(path), self.named_path(path)
        return {self.folder(p) if p is not None else None for p in {real, named or real}}

    def target_of(self, output):
        """(folder whose CMake declares the target, target) of an object file
        that CMake compiles into a build folder, or None."""
        for build in self.builds:
            if output.startswith(build + os.sep):
                rel = os.path.relpath(output, build).replace(os.sep, "/")
                head, sep, tail = ("/" + rel).partition("/CMakeFiles/")
                if sep and tail.split("/", 1)[0].endswith(".dir"):
                    return head.strip("/"), tail.split("/", 1)[0][:-4]
        return None

    @functools.lru_cache(maxsize=None)
    def named_path(self, path):
        """A file's path from the project root as it was named, links kept, or
        None outside the project."""
        p = os.path.normpath(path)
        for top in (self.given_root, self.root):
            if p.startswith(top + os.sep):
                return os.path.relpath(p, top).replace(os.sep, "/")
        return None

    @functools.lru_cache(maxsize=None)
    def project_path(self, path):
        """A file's path from the project root, or None for one outside the
        sources and the build folders (the system's). A link that leads out of
        the project stands where it lies."""
        p = os.path.realpath(path)
        for top in self.builds + [self.root]:
            if p == top or p.startswith(top + os.sep):
                return os.path.relpath(p, self.root).replace(os.sep, "/")
        return self.named_path(path)

    def source_path(self, rel):
        """Where a file stands among the sources: a file generated into a
        build folder stands where the build folder mirrors (build/calc/tape/x.h
        is calc/tape's)."""
        p = os.path.join(self.root, rel)
        for build in self.builds:
            if p.startswith(build + os.sep):
                return os.path.relpath(p, build).replace(os.sep, "/")
        return rel

    def folder(self, rel):
        return own_folder(self.source_path(rel))


class Project(Tree):
    """The project's files as the compiler reads them: for each file of the
    sources or of a build folder, (line, header) of its includes, both
    project-relative paths ("build/..." for a generated file), or the
    absolute path of an outside package's header."""

    def __init__(self, root, builds, files):
        super().__init__(root, builds)
        self.includes = {}  # file -> {(line, header)}
        self.commands = {}  # file -> the command it was first read with
        self.aliases = {}  # file -> the other paths (links) it was read by
        self.faults = []
        commands = []
        for build in builds:
            with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
                commands += [Command(e) for e in json.load(f)]
        self.check_placement(commands)
        runs, read = [], set()
        for c in commands:
            rel = self.project_path(c.file)
            if rel is not None and os.path.isfile(c.file) and self.folder(rel) not in FREE:
                runs.append((c, c.file))
        # A source no translation unit reads (a header of the tests alone, a
        # file the build does not know yet) is read alone, with the flags of a
        # translation unit of its folder, or the widest ones.
        by_folder = {}
        for c, _ in runs:
            by_folder.setdefault(os.path.dirname(c.file), c)
            by_folder.setdefault(self.folder(self.project_path(c.file)), c)
        widest = max((c for c, _ in runs), key=lambda c: len(c.dirs), default=None)
        opened = set()  # the project's files the compiler really opened
        jobs = os.cpu_count() or 1
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            self.read_all(pool, runs, read, opened)
            alone = []
            for rel in files:
                path = os.path.join(self.root, rel)
                if SOURCE.search(rel) and os.path.realpath(path) not in read and own_folder(rel) not in FREE:
                    c = by_folder.get(os.path.dirname(path)) or by_folder.get(own_folder(rel)) or widest
                    if c is not None:
                        alone.append((c, path))
            self.read_all(pool, alone, read, opened)
        for path in sorted(opened):
            for n in line_directives(path):
                self.faults.append((self.project_path(path), n,
                                    "a #line directive or line marker: it would charge the includes after it "
                                    "to another file; none is allowed"))
        for rel in sorted(self.includes):
            c = self.commands[rel]
            if not os.path.isfile(os.path.join(self.root, rel)):
                continue
            for line, target in has_includes(os.path.join(self.root, rel), c):
                if os.path.isabs(target):
                    target = self.project_path(target)
                elif target.split("/", 1)[0] not in top_folders(self.root):
                    target = None
                if target is not None:
                    self.includes[rel].add((line, target))

    def check_placement(self, commands):
        """Each source a library of a layer folder compiles lies (really, and
        where it is named) in that folder or one it may use, whatever way it
        came into the library."""
        for c in commands:
            target = self.target_of(c.output) if c.output else None
            if target is None or target[0] not in ALLOWED:
                continue
            folder, name = target
            for place in sorted(self.places(c.file), key=str):
                if place != folder and place not in ALLOWED[folder]:
                    fault = (self.named_path(c.file) or c.file, 0,
                             f"{name} ({folder}) compiles it, but it lies in {place or 'no layer folder'}")
                    if fault not in self.faults:
                        self.faults.append(fault)

    def read_all(self, pool, runs, read, opened):
        """Preprocesses each file with the first of its commands (runs:
        (command, file), the build folders in their order); then with each
        other one, and with NDEBUG turned round when no command reads the
        file the other way, wherever the outcome could differ: the commands
        differ in where they find files, a file read has a conditional or a
        computed include, or a system header included one of the project's. Otherwise every configuration takes the same path
        through the project's files, and the first reading holds for all."""
        commands = {}
        for c, path in runs:
            commands.setdefault(path, []).append(c)
        wanted = self.project_path
        first = [(cs[0], path) for path, cs in commands.items()]
        varies = {}
        for (c, path), result in zip(first, pool.map(lambda r: r[0].preprocess(r[1], wanted), first)):
            mine = self.take(c, path, result, read, opened)
            varies[path] = result[0] is None or result[0].through_outside or any(map(branches, mine))
        more = []
        for path, (c, *others) in commands.items():
            more += [(o, path) for o in others if varies[path] or o.source_flags() != c.source_flags()]
            if varies[path] and len({o.ndebug() for o in [c, *others]}) == 1:
                more.append((c.turned(), path))
        for (c, path), result in zip(more, pool.map(lambda r: r[0].preprocess(r[1], wanted), more)):
            self.take(c, path, result, read, opened)

    def take(self, command, path, result, read, opened):
        """Notes what one preprocessing found; returns the project's files it opened."""
        found, headers, error = result
        rel = self.project_path(path)
        read.add(os.path.realpath(path))
        if error is not None:
            fault = (rel, 0, f"the compiler cannot read it: {error.split('error: ', 1)[-1]}")
            if fault not in self.faults:
                self.faults.append(fault)
            return set()
        mine = {os.path.realpath(p) for p in [path] + headers
                if self.project_path(p) is not None and os.path.isfile(p)}
        opened.update(mine)
        self.includes.setdefault(rel, set())
        self.commands.setdefault(rel, command)
        self.alias(path)
        for includer, line, header in found:
            read.add(os.path.realpath(includer))
            read.add(os.path.realpath(header))
            src, dst = self.project_path(includer), self.project_path(header)
            if src is None:
                continue
            self.alias(includer)
            self.includes.setdefault(src, set())
            self.commands.setdefault(src, command)
            if dst is not None:
                self.includes[src].add((line, dst))
                self.includes.setdefault(dst, set())
                self.commands.setdefault(dst, command)
                self.alias(header)
            elif self.package_dirs and self.package_of(header):
                self.includes[src].add((line, os.path.realpath(header)))
        return mine

    def alias(self, path):
        """Notes the path a file was read by when it is a link elsewhere."""
        named = self.named_path(path)
        real = self.project_path(path)
        if named is not None and named != real:
            self.aliases.setdefault(real, set()).add(named)

    def names(self, rel):
        """The paths a file is judged by: where it lies, and its links."""
        return [rel] + sorted(self.aliases.get(rel, ()))


def check_includes(project, files, faults):
    for path in files:
        if SOURCE.search(path) and own_folder(path) is None and "/" in path:
            faults.append((path, 0, "folder not in the layer table (cmake/layers.cmake)"))
    for real, found in sorted(project.includes.items()):
        for path in project.names(real):
            check_file_includes(project, path, found, faults)


def check_file_includes(project, path, found, faults):
    src = project.folder(path)
    if src is None:
        return
    said = set()
    for n, header in sorted(found):
        if os.path.isabs(header):  # an outside package's header
            package = project.package_of(header)
            if src not in UNRESTRICTED and package not in ALLOWED[src] and (n, package) not in said:
                said.add((n, package))
                faults.append((path, n, f'{src} may not use {package} ("{header}")'))
            continue
        inc = project.source_path(header)
        if inc.startswith(FAKES + "/") and src not in FAKE_USERS:
            faults.append((path, n, f'includes the test fakes "{header}"'))
            continue
        if src in UNRESTRICTED:
            continue
        dst = own_folder(inc)
        if dst == src:
            continue
        if dst is None or dst not in ALLOWED[src]:
            where = dst if dst else os.path.dirname(inc)
            faults.append((path, n, f'{src} may not include {where} ("{header}")'))


def in_folders(path, folders):
    return any(path == f or path.startswith(f + "/") for f in folders)


def check_fake_names(root, files, faults):
    """No production source names a test fake, in code or in a comment."""
    for path in files:
        if not SOURCE.search(path):
            continue
        src = own_folder(path)
        if src is None or src in FAKE_USERS:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for n, line in enumerate(f, 1):
                for m in FAKE_NAME.finditer(line):
                    faults.append((path, n, f"names the test fake {m.group(1)}"))


def check_fake_links(root, files, faults):
    """No target outside the tests, benchmarks and fuzz targets links the fakes."""
    fake_libs = {name for name, (folder, _, _, _) in libraries(root, files).items()
                 if in_folders(folder, [FAKES])}
    for path in files:
        if os.path.basename(path) != "CMakeLists.txt" and not path.endswith(".cmake"):
            continue
        if in_folders(path, FAKE_USERS):
            continue
        with open(os.path.join(root, path), encoding="utf-8") as f:
            text = f.read()
        for m in LINKS.finditer(text):
            args = m.group(1).split()
            target = args[0] if args else ""
            for lib in sorted(fake_libs.intersection(args[1:])):
                line = text.count("\n", 0, m.start()) + 1
                faults.append((path, line, f"{target} links the test fakes {lib}"))


def libraries(root, files):
    """Library name -> (folder, CMakeLists path, line, [deps])."""
    libs = {}
    for path in files:
        if os.path.basename(path) != "CMakeLists.txt":
            continue
        with open(os.path.join(root, path), encoding="utf-8") as f:
            text = f.read()
        for m in LIBRARY.finditer(text):
            args = m.group(2).split()
            deps = args[args.index("DEPS") + 1:] if "DEPS" in args else []
            line = text.count("\n", 0, m.start()) + 1
            libs[m.group(1)] = (os.path.dirname(path), path, line, deps)
    return libs


def check_deps(root, files, project, faults):
    libs = libraries(root, files)
    library_of = {folder: name for name, (folder, _, _, _) in libs.items()}
    for name, (folder, cmake, line, deps) in sorted(libs.items()):
        needed = set()
        for real, found in project.includes.items():
            if all(os.path.dirname(project.source_path(p)) != folder for p in project.names(real)):
                continue
            for _, header in found:
                d = os.path.dirname(project.source_path(header))
                if d and d != folder and d in library_of:
                    needed.add(library_of[d])
        declared = [d for d in deps if d in libs]
        for lib in sorted(needed - set(declared)):
            faults.append((cmake, line, f"{name} includes {libs[lib][0]} but does not declare {lib}"))
        for lib in declared:
            if in_folders(libs[lib][0], [FAKES]) and not in_folders(folder, FAKE_USERS):
                faults.append((cmake, line, f"{name} depends on the test fakes {lib}"))
            elif folder in ALLOWED and libs[lib][0] not in ALLOWED[folder]:
                faults.append((cmake, line, f"{name} may not depend on {lib} ({libs[lib][0]})"))
            elif lib not in needed:
                faults.append((cmake, line, f"{name} declares {lib} but includes nothing of it"))


def cmake_files(files):
    return [p for p in files if os.path.basename(p) == "CMakeLists.txt" or p.endswith(".cmake")]


def check_links(root, files, faults):
    """A library links only what its DEPS declare: a target_link_libraries of
    a project library to another one outside its DEPS would pass round the
    include rules above."""
    libs = libraries(root, files)
    for path in cmake_files(files):
        with open(os.path.join(root, path), encoding="utf-8") as f:
            text = f.read()
        for m in LINKS.finditer(text):
            args = m.group(1).split()
            if not args or args[0] not in libs:
                continue
            target = args[0]
            declared = set(libs[target][3])
            line = text.count("\n", 0, m.start()) + 1
            for lib in args[1:]:
                if lib in libs and lib != target and lib not in declared:
                    faults.append((path, line, f"{target} links {lib} outside its DEPS"))


def check_link_groups(root, files, faults):
    for path in files:
        if os.path.basename(path) != "CMakeLists.txt" and not path.endswith(".cmake"):
            continue
        with open(os.path.join(root, path), encoding="utf-8") as f:
            for n, line in enumerate(f, 1):
                if "LINK_GROUP" in line and not line.lstrip().startswith("#"):
                    faults.append((path, n, "links with a LINK_GROUP"))


def check(root, builds):
    """The faults of the sources; the includes as the compiler reads them
    with the compile commands of the (configured) build folders."""
    files = list(walk(root))
    project = Project(root, [builds] if isinstance(builds, str) else builds, files)
    faults = list(project.faults)
    check_includes(project, files, faults)
    check_deps(root, files, project, faults)
    check_links(root, files, faults)
    check_link_groups(root, files, faults)
    check_fake_names(root, files, faults)
    check_fake_links(root, files, faults)
    return faults


# The link-level rule, on built libraries ---------------------------------

# nm's types: a strong definition; a weak one (W, V: inline functions,
# template instances, hand-made defaults; u: a unique global; C: a common
# symbol), which gives way to a strong one at the link; a use (U, and the weak
# undefined w, v).
STRONG = set("TDBRGSi")
SOFT = set("WVuC")
USE = set("Uwv")


def archive_symbols(archive):
    """(strong, soft, used) global symbols of a static library, by nm."""
    out = subprocess.run(["nm", "-P", "-g", archive], check=True, capture_output=True,
                         text=True).stdout
    strong, soft, used = set(), set(), set()
    for line in out.splitlines():
        if not line or line.endswith(":"):
            continue  # an object file's header
        fields = line.split()
        if len(fields) < 2:
            continue
        name, kind = fields[0], fields[1]
        if kind in USE:
            used.add(name)
        elif kind in STRONG:
            strong.add(name)
        elif kind in SOFT:
            soft.add(name)
    return strong, soft, used


def built_archives(build):
    """Library name -> (folder, archive) of every static library in the build
    folder (lib<name>.a), wherever its target was declared and however."""
    archives = {}
    for here, dirs, names in os.walk(build):
        dirs[:] = sorted(d for d in dirs if d != "CMakeFiles" and not d.startswith("."))
        for n in sorted(names):
            if n.startswith("lib") and n.endswith(".a"):
                folder = os.path.relpath(here, build).replace(os.sep, "/")
                archives.setdefault(n[3:-2], ("" if folder == "." else folder, os.path.join(here, n)))
    return archives


def demangle(names):
    try:
        out = subprocess.run(["c++filt"], input="\n".join(names), check=True,
                             capture_output=True, text=True).stdout.splitlines()
        return out if len(out) == len(names) else list(names)
    except (OSError, subprocess.CalledProcessError):
        return list(names)


def check_link(root, build):
    """Each symbol a library uses is defined, among the libraries the build
    made, only by the ones it declares (its DEPS and theirs, down the chain):
    a function of an upper folder declared by hand and called from below
    includes nothing and links in the programs, but shows here. A symbol's
    definers are the libraries that define it strongly, or when none does, the
    ones with a weak copy; a library uses a symbol it leaves undefined (also
    weakly), or one it defines weakly while another library's strong
    definition takes its place."""
    files = list(walk(root))
    libs = libraries(root, files)
    faults = []
    archives = built_archives(build)
    symbols = {name: archive_symbols(archive) for name, (_, archive) in sorted(archives.items())}
    for name, (folder, cmake, line, _) in sorted(libs.items()):
        if name not in archives:
            missing = os.path.join(build, folder, f"lib{name}.a")
            faults.append((cmake, line, f"{name} is not built ({missing} is missing)"))
    strong_by, soft_by = {}, {}
    for name, (strong, soft, _) in symbols.items():
        for sym in strong:
            strong_by.setdefault(sym, set()).add(name)
        for sym in soft:
            soft_by.setdefault(sym, set()).add(name)

    def closure(name):
        seen, todo = set(), [name]
        while todo:
            for dep in libs.get(todo.pop(), (None, None, None, []))[3]:
                if dep in libs and dep not in seen:
                    seen.add(dep)
                    todo.append(dep)
        return seen

    for name in sorted(libs):
        if name not in symbols:
            continue
        folder, cmake, line, _ = libs[name]
        strong, soft, used = symbols[name]
        allowed = closure(name) | {name}
        wrong = {}  # library -> the symbols used from it
        for sym in (used - strong - soft) | {s for s in soft - strong if s in strong_by}:
            owners = strong_by.get(sym) or soft_by.get(sym, set())
            if owners and not owners & allowed:
                for owner in sorted(owners):
                    wrong.setdefault(owner, []).append(sym)
        for owner, syms in sorted(wrong.items()):
            syms.sort()
            shown = demangle(syms[:3])
            more = f" and {len(syms) - 3} more" if len(syms) > 3 else ""
            faults.append((cmake, line, f"{name} uses {', '.join(shown)}{more} of {owner} "
                                        f"({archives[owner][0]}), which it does not declare"))
    return faults


# The object that a plain compile command writes.
OUTPUT = re.compile(r"(?:^|\s)-o\s+([^\s'\"\\]+)(?=\s|$)")


def check_probe(root, folder, layer_files, command):
    """The faults of a layer probe's link command, as CMake wrote it (run
    from the build folder): each archive on it that a project library or an
    outside package of the layer table makes, and each object by the folder
    its source lies in, belongs to the probe's folder or to one it may use.
    CMake has already resolved every way of naming a library (an alias, a
    generator expression, a path) to its file."""
    build = os.path.dirname(os.path.abspath(layer_files))
    tree = Tree(root, [build])
    files = read_layer_files(build)[0]
    compiled = {}  # object -> source
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        for e in json.load(f):
            out = OUTPUT.search(e.get("command", "")) if "arguments" not in e else None
            c = Command(e) if out is None else None
            obj = c.output if c else os.path.normpath(os.path.join(e["directory"], out.group(1)))
            if obj:
                compiled[obj] = os.path.normpath(os.path.join(e["directory"], e["file"]))
    allowed = {folder, *ALLOWED[folder]}
    words, faults = [], []
    for a in command:
        if a.startswith("@") and os.path.isfile(a[1:]):
            with open(a[1:], encoding="utf-8") as f:
                words += shlex.split(f.read())
        else:
            words.append(a)
    search = [w[2:] for w in words if w.startswith("-L") and len(w) > 2]
    for k, w in enumerate(words):
        if k > 0 and words[k - 1] == "-o":
            continue  # what the link makes
        if w.startswith("-l") and len(w) > 2:
            found = [os.path.join(d, f"lib{w[2:]}{ext}") for d in search for ext in (".so", ".a")]
            w = next((p for p in found if os.path.isfile(p)), w)
        path = os.path.normpath(os.path.abspath(w))
        if w.startswith("-") or not os.path.isfile(path):
            continue
        real = os.path.realpath(path)
        if real in files:
            kind, target, owner = files[real]
            if owner not in allowed and (kind == "library" or owner in PACKAGES):
                faults.append(f"links {target} ({owner or 'the top folder'})")
        elif path in compiled or real in compiled:
            where, source = tree.target_of(path), compiled.get(path) or compiled[real]
            if source == os.path.join(build, "layer_probe_main.cpp"):
                continue  # the probe's own main()
            for place in sorted(tree.places(source), key=str):
                if place not in allowed:
                    source = tree.named_path(source)
                    faults.append(f"links the object of {source} ({where[1] if where else path}), which lies in "
                                  f"{place or 'no layer folder'}")
        elif tree.project_path(real) is not None:
            faults.append(f"links {tree.project_path(real)}, which no library of the project makes")
    return [f"{folder}/CMakeLists.txt: layer_probe of {folder} {f}, outside its layer: {folder} may use only "
            f"{', '.join(ALLOWED[folder]) or 'itself'} (cmake/layers.cmake)" for f in dict.fromkeys(faults)]


def main(argv):
    if len(argv) > 4 and argv[1] == "--probe" and argv[4] == "--":
        root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
        faults = check_probe(os.path.abspath(root), argv[2], argv[3], argv[5:])
        for f in faults:
            print(f, file=sys.stderr)
        if faults:
            return 1
        os.execvp(argv[5], argv[5:])

    if len(argv) > 1 and argv[1] == "--link":
        args, builds = argv[1:], []
        while args[:1] == ["--link"] and len(args) > 1:
            builds.append(os.path.abspath(args[1]))
            args = args[2:]
        if not builds or len(args) > 1:
            print("usage: check_layers.py --link <build folder>... [project root]", file=sys.stderr)
            return 2
        root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
        faults = []
        for build in builds:
            faults += [f for f in check_link(os.path.abspath(root), build) if f not in faults]
    else:
        args = argv[1:]
        builds = []
        while args[:1] == ["--build"]:
            if len(args) < 2:
                print("usage: check_layers.py [--build <build folder>]... [project root]", file=sys.stderr)
                return 2
            builds.append(os.path.abspath(args[1]))
            args = args[2:]
        root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
        builds = builds or [os.path.join(root, "build")]
        for build in builds:
            if not os.path.isfile(os.path.join(build, "compile_commands.json")):
                print(f"check_layers: no {os.path.join(build, 'compile_commands.json')}: configure first "
                      f"(cmake -S . -B build -G Ninja)", file=sys.stderr)
                return 2
        faults = check(root, builds)
    for path, line, message in faults:
        print(f"{path}:{line}: {message}")
    if faults:
        print(f"check_layers: {len(faults)} fault(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
