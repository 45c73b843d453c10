#!/usr/bin/env python3
"""Checks that the project's folders look down only, by the one layer table
cmake/layers.cmake (each folder with the folders and outside packages it may
use), in each build folder given (CI: its gcc build and its clang Debug build):
- includes, as the compiler reads them (compile_commands.json, preprocessed);
and then what each build made, whatever recipe, launcher or step made it:
- the headers the compiler read for each object (the build's dependency
  record, ninja -t deps: forced ones too), by the folder of its source;
- what each layer folder's static library holds: each member is an object the
  build compiled from a source of a folder its row allows;
- symbols: what each such library uses (nm, weak and common ones too) is
  defined only by libraries its row allows;
- each layer probe (cmake/quorvant.cmake) holds no symbol only libraries
  outside its row define, and needs (readelf, NEEDED) only shared libraries
  of its row's folders and packages, or the C and C++ runtime's.
Also a folder with sources outside the table, a CMakeCache.txt among the
sources (not in a build folder), a #line directive or line marker
the compiler reads, and a production source naming a test fake are faults.
What a build made is read from Ninja's records: a build folder of another
generator has only its includes judged, and the check says so.
Prints "path:line: message" per fault and exits 1 when there is any.
Usage: check_layers.py [--build <build folder, configured and built>]... [project root]
"""
import bisect
import concurrent.futures
import copy
import functools
import itertools
import json
import os
import re
import shlex
import subprocess
import sys

# The layer table: folder -> all that its files may use besides itself
# (folders, and outside packages such as Qt6), as CMake reads it: the table
# run as a script prints it.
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
COMPILED = re.compile(r"\.(cpp|cc|cxx|c\+\+|C|c|S|s)$")  # what a compiler makes an object of

# Each path resolved once per run.
realpath = functools.lru_cache(maxsize=None)(os.path.realpath)
isfile = functools.lru_cache(maxsize=None)(os.path.isfile)


def skipped_dir(root, rel, builds=()):
    """Whether a folder holds no sources: a dot folder, or a build folder (one
    given, one CMake configured, or a top folder named build...)."""
    top = rel.split("/", 1)[0]
    path = os.path.join(root, rel)
    return top.startswith(".") or top.startswith("build") or realpath(path) in builds or configured_build(path)


def configured_build(path):
    """Whether a folder is one CMake configured as a build folder: its cache
    there names it as the cache's folder, and it holds no CMakeLists.txt. A
    cache anywhere else (copied in, or a build configured into a folder of
    the sources) leaves the folder among the sources, where the walk finds
    the cache and check() names it."""
    cache = os.path.join(path, "CMakeCache.txt")
    if not os.path.isfile(cache) or os.path.isfile(os.path.join(path, "CMakeLists.txt")):
        return False
    with open(cache, encoding="utf-8", errors="replace") as f:
        home = re.search(r"^CMAKE_CACHEFILE_DIR:\w+=(.*)$", f.read(), re.M)
    return home is not None and realpath(home.group(1)) == realpath(path)


def walk(root, builds=()):
    """Project-relative paths of every file, build folders (`builds`, and
    the others skipped_dir knows) and dot folders left out."""
    builds = {realpath(b) for b in builds}
    for here, dirs, files in os.walk(root):
        rel_here = os.path.relpath(here, root).replace(os.sep, "/")
        if rel_here == ".":
            rel_here = ""
        dirs[:] = sorted(d for d in dirs if not skipped_dir(root, f"{rel_here}/{d}".lstrip("/"), builds))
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


def top_folders(root, builds=()):
    """The project's top folders (calc, platform ...), build and dot folders left out."""
    return {d for d in os.listdir(root)
            if os.path.isdir(os.path.join(root, d)) and not skipped_dir(root, d, builds)}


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
        self.args, self.quote_dirs, self.dirs = [], [], []
        self.output = entry.get("output", "")
        it = iter(args)
        for a in it:
            if a in ("-o", "-MF", "-MT", "-MQ"):
                value = next(it, "")
                self.output = value if a == "-o" else self.output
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
            if isfile(p):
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
        its files (a folder of the build folder stands as any other's)."""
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
    """(includer, line, header) of every include a preprocessed text shows,
    as absolute paths: by its line markers, and by the directives -dI repeats
    (what a guard skipped). A forced header counts for the main file at line 0;
    an include by a file wanted() refuses (a system header), for the nearest
    wanted file below it, at the line where that one included the chain."""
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


@functools.lru_cache(maxsize=None)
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


# A conditional directive: its word and its condition.
CONDITIONAL = re.compile(r"^[ \t]*(?:#|%:)[ \t]*(if|ifdef|ifndef|elif|elifdef|elifndef|else|endif)\b(.*)$")


# What a condition holds besides its numbers and character literals: a
# condition whose only names are the language's own (true, false and the
# operators' other spellings) means the same wherever it stands, and the
# compiler judges it.
NUMBER_OR_CHARACTER = re.compile(r"(?<!\w)\.?\d(?:[eEpP][+-]|[\w.'])*|(?:u8|[uUL])?'(?:\\.|[^'\\\n])*'")
NAME = re.compile(r"[A-Za-z_]\w*")
OWN_NAMES = {"true", "false", "and", "or", "not", "bitand", "bitor", "xor", "compl", "not_eq"}


def constant_conditions(conditions, compiler):
    """{condition: True or False} for the conditions of #if and #elif that
    name no macro, as the compiler reads them; a condition that names one
    depends on where it stands, and is left out."""
    judged = sorted({c.strip() for c in conditions
                     if set(NAME.findall(NUMBER_OR_CHARACTER.sub(" ", c))) <= OWN_NAMES})
    if not judged:
        return {}
    text = "".join(f"#if {c}\nquorvant_read_{k}\n#endif\n" for k, c in enumerate(judged))
    try:
        run = subprocess.run([*compiler, "-x", "c++", "-undef", "-E", "-P", "-"], input=text,
                             capture_output=True, text=True)
    except OSError:
        return {}
    if run.returncode != 0:
        return {}
    read = set(re.findall(r"quorvant_read_(\d+)", run.stdout))
    return {c: str(k) in read for k, c in enumerate(judged)}


@functools.lru_cache(maxsize=None)
def line_directives(path, compiler):
    """The lines of a file's #line directives and line markers, but for those
    in a branch the compiler never reads: under a condition it reads as
    false, or after one of the same chain it reads as true. A branch whose
    condition names a macro may be read."""
    first_line, logical = logical_lines(path)
    lines = logical.split("\n")
    if not any(LINE_DIRECTIVE.match(line) for line in lines):
        return []
    conditionals = [CONDITIONAL.match(line) for line in lines]
    value = constant_conditions([m.group(2) for m in conditionals if m and m.group(1) in ("if", "elif")],
                                compiler)
    found, chains = [], []  # for each open conditional: (its branch is never read, one before it is always)
    for n, m in enumerate(conditionals):
        if m is None:
            if LINE_DIRECTIVE.match(lines[n]) and not any(dead for dead, _ in chains):
                found.append(first_line[n])
            continue
        word, known = m.group(1), value.get(m.group(2).strip()) if m.group(1) in ("if", "elif") else None
        if word.startswith("if"):
            chains.append((known is False, known is True))
        elif word == "endif":
            chains[-1:] = []
        elif chains:
            taken = chains[-1][1]
            chains[-1] = (taken or known is False, taken or known is True)
    return found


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


class Tree:
    """Where the files of the sources and of the build folders lie."""

    def __init__(self, root, builds):
        self.root = realpath(root)
        self.given_root = os.path.normpath(os.path.abspath(root))
        self.builds = [realpath(b) for b in builds]
        self.package_dirs = {}  # package -> the folders of its headers

    @functools.lru_cache(maxsize=None)
    def package_of(self, path):
        """The outside package (of the layer table) whose headers hold a file, or None."""
        p = realpath(path)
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
        p = realpath(path)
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
        # An outside package's headers are where its target (layer_package_<P>,
        # cmake/quorvant.cmake) finds them.
        for c in commands:
            package = re.search(r"CMakeFiles/layer_package_(\w+)\.dir/", c.output)
            if package:
                self.package_dirs.setdefault(package.group(1), set()).update(realpath(d) for d in c.dirs)
        runs, read = [], set()
        for c in commands:
            rel = self.project_path(c.file)
            if rel is not None and isfile(c.file) and self.folder(rel) not in FREE:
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
                if SOURCE.search(rel) and realpath(path) not in read and own_folder(rel) not in FREE:
                    c = by_folder.get(os.path.dirname(path)) or by_folder.get(own_folder(rel)) or widest
                    if c is not None:
                        alone.append((c, path))
            self.read_all(pool, alone, read, opened)
        # The compiler (with what runs it) of the first command judges the
        # conditions that name no macro.
        compiler = tuple(itertools.takewhile(lambda a: not a.startswith("-"), commands[0].args)) \
            if commands else ("c++",)
        for path in sorted(opened):
            for n in line_directives(path, compiler):
                self.faults.append((self.project_path(path), n,
                                    "a #line directive or line marker: it would charge the includes after it "
                                    "to another file; none is allowed"))
        for rel in sorted(self.includes):
            c = self.commands[rel]
            if not isfile(os.path.join(self.root, rel)):
                continue
            for line, target in has_includes(os.path.join(self.root, rel), c):
                if os.path.isabs(target):
                    target = self.project_path(target)
                elif target.split("/", 1)[0] not in top_folders(self.root, self.builds):
                    target = None
                if target is not None:
                    self.includes[rel].add((line, target))

    def read_all(self, pool, runs, read, opened):
        """Preprocesses each file with the first of its commands (runs:
        (command, file)); then with each other one, and with NDEBUG turned
        round when no command reads it the other way, where the outcome could
        differ: the commands find files in other places, a file read has a
        conditional or a computed include, or a system header included one of
        the project's."""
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
        read.add(realpath(path))
        if error is not None:
            fault = (rel, 0, f"the compiler cannot read it: {error.split('error: ', 1)[-1]}")
            if fault not in self.faults:
                self.faults.append(fault)
            return set()
        mine = {realpath(p) for p in [path] + headers
                if self.project_path(p) is not None and isfile(p)}
        opened.update(mine)
        self.includes.setdefault(rel, set())
        self.commands.setdefault(rel, command)
        self.alias(path)
        for includer, line, header in found:
            read.add(realpath(includer))
            read.add(realpath(header))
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
                self.includes[src].add((line, realpath(header)))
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


def check_includes(project, files, faults, named):
    """The includes' faults; `named` gets (folder, header or package) of each."""
    for path in files:
        if SOURCE.search(path) and own_folder(path) is None and "/" in path:
            faults.append((path, 0, "folder not in the layer table (cmake/layers.cmake)"))
    for real, found in sorted(project.includes.items()):
        for path in project.names(real):
            check_file_includes(project, path, found, faults, named)


def check_file_includes(project, path, found, faults, named):
    src = project.folder(path)
    if src is None:
        return
    said = set()
    for n, header in sorted(found):
        if os.path.isabs(header):  # an outside package's header
            package = project.package_of(header)
            if src not in UNRESTRICTED and package not in ALLOWED[src] and (n, package) not in said:
                said.add((n, package))
                named.add((src, package))
                faults.append((path, n, f'{src} may not use {package} ("{header}")'))
            continue
        inc = project.source_path(header)
        if inc.startswith(FAKES + "/") and src not in FAKE_USERS:
            named.add((src, header))
            faults.append((path, n, f'includes the test fakes "{header}"'))
            continue
        if src in UNRESTRICTED:
            continue
        dst = own_folder(inc)
        if dst == src:
            continue
        if dst is None or dst not in ALLOWED[src]:
            where = dst if dst else os.path.dirname(inc)
            named.add((src, header))
            faults.append((path, n, f'{src} may not include {where} ("{header}")'))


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


# What the build made ------------------------------------------------------

# nm's types: a strong definition; a weak one (W, V: inline functions,
# template instances, hand-made defaults; u: a unique global; C: a common
# symbol), which gives way to a strong one at the link; a use (U, and the weak
# undefined w, v).
STRONG = set("TDBRGSi")
SOFT = set("WVuC")
USE = set("Uwv")
# The C and C++ runtime's own shared libraries (and the sanitizers'), which
# any program of the toolchain may need.
TOOLCHAIN_LIB = re.compile(r"^(?:ld-linux[\w.-]*|lib(?:c|m|mvec|pthread|dl|rt|util|resolv|stdc\+\+|gcc_s|atomic"
                           r"|asan|ubsan|lsan|tsan))\.so(?:\.[\d.]+)?$")


def tool(*args):
    """What a tool of the toolchain prints about a file (nm, readelf)."""
    return subprocess.run(args, capture_output=True, text=True).stdout


def each_file(run, files):
    """{file: what `run` says of it}, run(group) -> {file: ...} called on
    groups of files of some 16 MB each, side by side: one tool run per group."""
    groups, size = [[]], 0
    for f in files:
        if size >= 1 << 24:
            groups, size = groups + [[]], 0
        groups[-1].append(f)
        size += os.path.getsize(f)
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 1) as pool:
        return {f: v for said in pool.map(run, [g for g in groups if g]) for f, v in said.items()}


def symbols_of(files, *flags):
    """{file: [(symbol, nm's type)]} of programs or static libraries, by nm."""
    found = {f: [] for f in files}
    for line in tool("nm", "-P", "-A", *flags, *files).splitlines():
        where, _, symbol = line.rpartition(": ")
        fields = symbol.split()
        if len(fields) >= 2:
            found[re.sub(r"\[[^\[]*\]$", "", where) if where not in found else where].append(tuple(fields[:2]))
    return found


def archive_symbols(symbols):
    """(strong, soft, used) global symbols of a static library, of its nm lines."""
    strong, soft, used = set(), set(), set()
    for name, kind in symbols:
        (used if kind in USE else strong if kind in STRONG else soft if kind in SOFT else set()).add(name)
    return strong, soft, used


def demangle(names):
    try:
        out = subprocess.run(["c++filt"], input="\n".join(names), check=True,
                             capture_output=True, text=True).stdout.splitlines()
        return out if len(out) == len(names) else list(names)
    except (OSError, subprocess.CalledProcessError):
        return list(names)


def shown(syms):
    syms = sorted(syms)
    return ", ".join(demangle(syms[:3])) + (f" and {len(syms) - 3} more" if len(syms) > 3 else "")


def archive_members(path):
    """(name, bytes) of each member of a static library, read as ar writes
    it (ar t names the same), or None for a file that is no such library (a
    thin one holds no objects of its own)."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(b"!<arch>\n"):
        return None
    members, names, k, view = [], b"", 8, memoryview(data)
    while k + 60 <= len(data):
        name, size = data[k:k + 16].decode(errors="replace").rstrip(), int(data[k + 48:k + 58])
        k += 60
        if name == "//":
            names = data[k:k + size]
        elif name not in ("/", "/SYM64/"):
            if re.fullmatch(r"/\d+", name):  # a long name, in the table of names
                at = int(name[1:])
                name = names[at:names.find(b"\n", at)].decode(errors="replace")
            members.append((name.rstrip("/"), view[k:k + size]))
        k += size + size % 2
    return members


def needs_of(files):
    """{program: (the shared libraries it needs, the folders it finds them in
    first: its RUNPATH or RPATH)}, by readelf."""
    out = tool("readelf", "-d", "-W", *files)
    parts = re.split(r"^File: (.*)$", out, flags=re.M) if len(files) > 1 else ["", files[0], out]
    found = {}
    for path, text in zip(parts[1::2], parts[2::2]):
        paths = re.findall(r"\((?:RUNPATH|RPATH)\)\s+Library r(?:un)?path: \[(.*)\]", text)
        found[path] = (re.findall(r"\(NEEDED\)\s+Shared library: \[(.*)\]", text),
                       [p.replace("$ORIGIN", os.path.dirname(path)) for ps in paths for p in ps.split(":")])
    return found


def row(folder):
    return f"{folder} may use only {', '.join(ALLOWED[folder]) or 'itself'} (cmake/layers.cmake)"


class Built:
    """What a build folder made, whatever recipe made it: for each object
    the compiler made, the files it read (the build's own dependency record,
    ninja -t deps: its source first, then every header, forced ones and a
    launcher's too); the static libraries and their symbols; the layer
    probes (cmake/quorvant.cmake), what they hold and what they need."""

    def __init__(self, tree, build):
        self.tree, self.build = tree, build
        self.reads = {}  # object -> [its source, the headers read]
        out = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True).stdout
        reads = []
        for line in out.splitlines():
            if line.startswith(" "):
                reads.append(os.path.normpath(os.path.join(build, line.strip())))
            elif ": #deps " in line:
                obj = os.path.normpath(os.path.join(build, line.rpartition(": #deps ")[0]))
                reads = []
                if obj.endswith((".o", ".obj")) and isfile(obj):
                    self.reads[obj] = reads
        # The source first (a sanitizer's list of what it leaves alone may come before it).
        self.reads = {o: sorted(r, key=lambda f: not COMPILED.search(f)) for o, r in self.reads.items() if r}
        self.files = {}  # a file name -> its paths in the build folder
        for here, _, names in os.walk(build):
            for n in names:
                self.files.setdefault(n, []).append(os.path.join(here, n))
        self.archives = sorted(p for n, ps in self.files.items() if n.endswith(".a") for p in ps)
        self.symbols = {a: archive_symbols(s) for a, s in each_file(lambda g: symbols_of(g, "-g"),
                                                                    self.archives).items()}
        self.strong_by, self.soft_by = {}, {}
        self.place = {a: self.folder(a) for a in self.archives}  # each static library's folder
        for archive, (strong, soft, _) in self.symbols.items():
            for sym in strong:
                self.strong_by.setdefault(sym, set()).add(archive)
            for sym in soft:
                self.soft_by.setdefault(sym, set()).add(archive)

    def folder(self, path):
        rel = self.tree.project_path(path)
        return self.tree.folder(rel) if rel is not None else None

    def name(self, archive):
        """A static library by its target's name, and its folder."""
        name = re.sub(r"^lib|\.a$", "", os.path.basename(archive))
        return f"{name} ({self.place[archive] or 'the top folder'})"

    def made_faults(self):
        """The faults of the libraries and the probes."""
        if not self.reads:
            return [(os.path.relpath(self.build, self.tree.root), 0,
                     "the build has no dependency record (ninja -t deps): build it first")]
        with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 1) as pool:
            faults = [f for more in pool.map(self.archive_faults, self.archives) for f in more]
        return faults + self.probe_faults()

    def read_faults(self, project, said):
        """Each file the compiler read for an object of a layer folder's
        source lies in a folder or a package its row allows (by the
        project's packages). What the includes already named (`said`:
        (folder, header)) is not named again."""
        faults = []
        for source, *headers in self.reads.values():
            rel = project.project_path(source)
            src = project.folder(rel) if rel is not None else None
            for header in headers if src in ALLOWED else []:
                dst = project.project_path(header)
                if dst is None:
                    package = project.package_of(header)
                    if package and package not in ALLOWED[src] and (src, package) not in said:
                        faults.append((rel, 0, f'{src} may not use {package} ("{header}"), which the compiler read '
                                               f'for it (the build\'s dependency record)'))
                    continue
                for place in sorted(project.places(header), key=str):
                    if place != src and place not in ALLOWED[src] and (src, dst) not in said:
                        where = place or os.path.dirname(project.source_path(dst))
                        faults.append((rel, 0, f'{src} may not include {where} ("{dst}"), which the compiler read '
                                               f'for it (the build\'s dependency record)'))
        return faults

    def archive_faults(self, archive):
        """Each member of a layer folder's static library is an object the
        build compiled (its dependency record names it, and the bytes are
        the same) from a source of a folder the library's folder may use."""
        folder = self.place[archive]
        if folder not in ALLOWED:
            return []
        members = archive_members(archive)
        if members is None:
            return [(f"{folder}/CMakeLists.txt", 0,
                     f"{self.name(archive)} is no static library that holds its objects")]
        faults = []
        for member, body in members:
            found = next((o for o in self.files.get(os.path.basename(member), ()) if o in self.reads
                          and os.path.getsize(o) == len(body) and same_bytes(o, body)), None)
            if found is None:
                faults.append((f"{folder}/CMakeLists.txt", 0, f"{self.name(archive)} holds {member}, which is no "
                                                              "object the build compiled"))
                continue
            source = self.reads[found][0]
            bad = sorted((p for p in self.tree.places(source) if p != folder and p not in ALLOWED[folder]), key=str)
            if bad:
                faults.append((f"{folder}/CMakeLists.txt", 0,
                               f"{self.name(archive)} holds {member}, the object of {self.tree.project_path(source)}"
                               f", which lies in {bad[0] or 'no layer folder'}, outside its layer: {row(folder)}"))
        return faults + self.use_faults(archive, folder)

    def use_faults(self, archive, folder):
        """Each symbol a static library of a layer folder uses (leaves
        undefined, also weakly, or defines weakly while another library
        defines it strongly) is defined, among the build's static libraries,
        only by those its row allows (the strong definers, or the weak ones
        when none is strong): a weak use or a weak default links in a probe,
        but shows here."""
        strong, soft, used = self.symbols[archive]
        wrong = {}  # library -> the symbols used from it
        for sym in (used - strong - soft) | {s for s in soft - strong if s in self.strong_by}:
            owners = self.strong_by.get(sym) or self.soft_by.get(sym, set())
            if owners and not any(self.place[o] in (folder, *ALLOWED[folder]) for o in owners):
                for owner in owners:
                    wrong.setdefault(owner, []).append(sym)
        lib = self.name(archive).split(" ")[0]
        return [(f"{folder}/CMakeLists.txt", 0, f"{lib} uses {shown(syms)} of {self.name(owner)}, outside its layer")
                for owner, syms in sorted(wrong.items())]

    def program(self, name):
        return next((p for p in self.files.get(name, ()) if os.access(p, os.X_OK)), None)

    def has(self, name):
        """Whether the build has the program `name` (a folder for it in CMakeFiles)."""
        return os.path.isdir(os.path.join(self.build, "CMakeFiles", name + ".dir"))

    def probe_faults(self):
        """Each probe and package program the build has is built; a probe
        holds no symbol that only libraries of folders outside its row
        define, and needs only shared libraries of its row's folders and
        packages, or the toolchain's."""
        package_probes, probes, faults = {}, {}, []
        for package in sorted(PACKAGES):
            name = f"layer_package_{package}"
            program = self.program(name)
            if program is not None:
                package_probes[program] = package
            elif self.has(name):
                faults.append(("cmake/layers.cmake", 0, f"{name} is not built: build it first"))
        # Without a package's program, a library of no package known may be
        # that package's: it is not named.
        all_packages = not faults
        for folder in sorted(ALLOWED):
            name = "layer_probe_" + re.sub(r"\W", "_", folder)
            if self.has(name):
                probes[folder] = self.program(name)
                if probes[folder] is None:
                    faults.append((f"{folder}/CMakeLists.txt", 0, f"{name} is not built: build it first"))
        probes = {f: p for f, p in probes.items() if p}
        needs = each_file(needs_of, [*package_probes, *probes.values()])
        packages = {}  # a package's library, by its name and by its file -> the package
        for probe, package in package_probes.items():
            names, runpath = needs.get(probe, ([], []))
            for n in (n for n in names if not TOOLCHAIN_LIB.match(n)):
                file = next((os.path.join(d, n) for d in runpath if isfile(os.path.join(d, n))), None)
                packages.setdefault(n, package)
                packages.setdefault(realpath(file) if file else n, package)
        symbols = each_file(lambda g: symbols_of(g, "--defined-only"), list(probes.values()))
        for folder, probe in probes.items():
            uses, say = {folder, *ALLOWED[folder]}, f"{os.path.basename(probe)} %s, outside its layer: {row(folder)}"
            names, runpath = needs[probe]
            whys = [self.need_fault(n, runpath, uses, packages, all_packages) for n in names]
            held = {}  # library -> the symbols the probe holds that only it defines
            for sym, _ in symbols[probe]:
                owners = self.strong_by.get(sym, ())
                folders = {self.place[o] for o in owners} - {None}
                for owner in owners if folders and not folders & uses else ():
                    held.setdefault(owner, []).append(sym)
            faults += [(f"{folder}/CMakeLists.txt", 0, say % what) for what in
                       [f"needs {why}" for why in whys if why] +
                       [f"holds {shown(syms)} of {self.name(owner)}" for owner, syms in sorted(held.items())] +
                       ["holds no symbol table to judge" for _ in [1] if not symbols[probe]]]
        return faults

    def need_fault(self, name, runpath, uses, packages, all_packages=True):
        """Why a shared library a probe needs is not its folder's to use, or
        None: the build's own by the folder it lies in, a package's by the
        package, else the toolchain's by its name; one of no package known
        is named only when every package's program was read (all_packages)."""
        file = next((os.path.join(d, name) for d in runpath if isfile(os.path.join(d, name))), None)
        if file is None and name not in packages and not TOOLCHAIN_LIB.match(name):
            file = next(iter(self.files.get(name, ())), None)
        if file is not None and self.tree.project_path(file) is not None:
            folder = self.folder(file)
            return None if folder in uses else f"{name} of {folder or 'no layer folder'}"
        package = packages.get(realpath(file) if file else name)
        if package:
            return None if package in uses else f"{name} of {package}"
        if (file is None and TOOLCHAIN_LIB.match(name)) or not all_packages:
            return None
        return f"{name}{' from ' + os.path.dirname(file) if file else ''}, of no package of the layer table nor the " \
               "toolchain"


def same_bytes(path, body):
    with open(path, "rb") as f:
        return f.read() == body


def is_ninja(build):
    """Whether a build folder is Ninja's, whose records tell what it made."""
    return os.path.isfile(os.path.join(build, "build.ninja"))


def check(root, builds):
    """The faults of the sources and of the (configured) build folders."""
    for cached in (realpath, isfile, logical_lines, branches, line_directives):
        cached.cache_clear()
    builds = [builds] if isinstance(builds, str) else builds
    files = list(walk(root, builds))
    tree = Tree(root, builds)
    ninja = [b for b in tree.builds if is_ninja(b)]

    def judge(build):
        built = Built(tree, build)
        return built, built.made_faults()

    # What the builds made is judged while the compiler reads the includes.
    with concurrent.futures.ThreadPoolExecutor(max(1, len(ninja))) as pool:
        made = list(map(lambda b: pool.submit(judge, b), ninja))
        project = Project(root, builds, files)
        faults = list(project.faults)
        faults += [(path, 0, f"a configured build inside the sources ({os.path.dirname(path) or '.'})")
                   for path in files if os.path.basename(path) == "CMakeCache.txt"]
        said = set()  # (folder, header or package) that an include named
        check_includes(project, files, faults, said)
        check_fake_names(root, files, faults)
        for future in made:
            built, more = future.result()
            faults += [f for f in dict.fromkeys(built.read_faults(project, said) + more) if f not in faults]
    return faults


def main(argv):
    args, builds = argv[1:], []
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
    for build in builds:
        if not is_ninja(build):
            print(f"check_layers: {build} is no Ninja build: only its includes were judged, not what it made "
                  "(the headers each object read, its libraries, its layer probes); configure it with -G Ninja "
                  "to have those judged", file=sys.stderr)
    for path, line, message in faults:
        print(f"{path}:{line}: {message}")
    if faults:
        print(f"check_layers: {len(faults)} fault(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
