#!/usr/bin/env python3
"""Checks that the project's folders look down only, by the one layer table
cmake/layers.cmake (each folder with the folders and outside packages it may
use), in each build folder given (CI: its gcc build and its clang Debug build):
- includes, as the compiler reads them (compile_commands.json, preprocessed);
- links, as the linker takes them: every word of every link in build.ninja of
  a layer folder's target (libraries, programs, its layer probe) is tied to
  the folder's row or the toolchain's own, or it is a fault that names it, as
  is every command of a link line (split as the shell splits it) that is
  neither such a link nor CMake's own step on what the link makes; the
  target's steps before and after its link (PRE_LINK, POST_BUILD) are judged
  so too, and there a link is a fault;
- symbols: what each static library of a layer folder uses (nm, weak and
  common ones too) is defined only by libraries its row allows.
Also a folder with sources outside the table, a CMakeCache.txt among the
sources (not in a build folder), a #line directive or line marker
the compiler reads, and a production source naming a test fake are faults.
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
import shutil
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
        it = iter(args)
        for a in it:
            if a in ("-o", "-MF", "-MT", "-MQ"):
                next(it, None)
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
        self.links = [Links(self, b) for b in self.builds]
        self.package_dirs = {}
        for links in self.links:
            for package, dirs in links.package_dirs.items():
                self.package_dirs.setdefault(package, set()).update(dirs)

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


# The links, as the linker takes them --------------------------------------

# A reference of ninja's ($name, ${name}, or an escaped character), a path of
# a build line, and a link or compile statement's rule.
NINJA_VAR = re.compile(r"\$(?:\{(\w+)\}|(\w+)|(.))")
NINJA_PATH = re.compile(r"(?:\$.|[^ $])+")
LINK_RULE = re.compile(r"_(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY|STATIC_LIBRARY)_LINKER__")
COMPILE_RULE = re.compile(r"_COMPILER__")
# The compiler's own flags on a link line, which bring no code in; and the
# linker's, inside -Wl, (those of LINKER_VALUE take the next word).
COMPILER_FLAG = re.compile(r"-(?:O\w*|g[\w-]*|[DU]\S+|W(?![a-zA-Z],)[\w=+-]*|f(?!use-ld|plugin|profile)[\w=,+.-]+"
                           r"|m[\w=.-]+|std=\S+|pthread|rdynamic|shared|pie|no-pie|s)$")
LINKER_FLAG = re.compile(r"-(?:S|s|E|O\d|Bstatic|Bdynamic|-as-needed|-no-as-needed|-export-dynamic|-gc-sections"
                         r"|-build-id(?:=\w+)?|-(?:en|dis)able-new-dtags|-no-undefined|(?:rpath|rpath-link|soname)=.*"
                         r"|-(?:no-)?whole-archive|-push-state|-pop-state)$")
LINKER_VALUE = {"-z", "-rpath", "-rpath-link", "-soname", "-h"}
# The C and C++ runtime's own libraries, which the compiler links anyway:
# the toolchain's where it looks for them.
SYSTEM_LIB = re.compile(r"^lib(?:c|m|pthread|dl|rt|util|resolv|stdc\+\+|gcc|gcc_s|atomic)\.(?:so|a)(?:\.[\d.]+)?$")
PROBE_MAIN = "layer_probe_main.cpp"


def ninja_expand(text, lookup):
    return NINJA_VAR.sub(lambda m: lookup(m.group(1) or m.group(2)) if m.group(3) is None else m.group(3), text)


def read_ninja(build):
    """The build statements of a build folder's build.ninja (and the files it
    includes): [(rule, outputs, explicit inputs, bindings)], the rules'
    bindings and the file's own."""
    rules, statements, top = {}, [], {}

    def paths(text):
        return [re.sub(r"\$(.)", r"\1", p) for p in NINJA_PATH.findall(text)]

    def parse(path):
        with open(path, encoding="utf-8") as f:
            text = re.sub(r"\$\n[ \t]*", "", f.read())
        scope = None
        for line in text.split("\n"):
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            if line[0] in " \t":
                if scope is not None:
                    key, _, value = line.strip().partition("=")
                    scope[key.strip()] = value.strip()
                continue
            scope, (word, _, rest) = None, line.partition(" ")
            if word == "rule":
                scope = rules.setdefault(rest.strip(), {})
            elif word == "build":
                m = re.match(r"((?:\$.|[^:$])*):(.*)$", rest)
                outs, (rule, *ins) = paths(m.group(1).split(" | ")[0]), paths(m.group(2))
                ins = ins[:next((k for k, w in enumerate(ins) if w in ("|", "||")), len(ins))]
                scope = {}
                statements.append((rule, outs, ins, scope))
            elif word in ("include", "subninja"):
                parse(os.path.join(build, rest.strip()))
            elif "=" in line:
                key, _, value = line.partition("=")
                top[key.strip()] = value.strip()

    if os.path.isfile(os.path.join(build, "build.ninja")):
        parse(os.path.join(build, "build.ninja"))
    return statements, rules, top


class Operator(str):
    """A control or redirection operator of the shell (&&, ||, ;, |, &, <, >,
    parentheses), or the bound of a target's step, among a line's words."""


# The shell's operators, and the bounds of a target's steps in a line.
SHELL_OPERATOR = re.compile(r"&&|\|\||;;|[;&|<>()]")
STEP_START, STEP_END = "\x02", "\x03"


def shell_words(text):
    """The words of a command line as the shell reads them: quotes and
    backslashes taken off, each operator an Operator of its own."""
    words, word, k = [], None, 0

    def add(piece):
        nonlocal word
        word = (word or "") + piece

    while k < len(text):
        c = text[k]
        op = SHELL_OPERATOR.match(text, k)
        if c in " \t\n" or op or c in (STEP_START, STEP_END):
            if word is not None:
                words.append(word)
            word = None
            if op or c in (STEP_START, STEP_END):
                words.append(Operator(op.group() if op else c))
            k = op.end() if op else k + 1
        elif c == "\\":
            add(text[k + 1:k + 2])
            k += 2
        elif c == "'":
            end = text.find("'", k + 1) % (len(text) + 1)
            add(text[k + 1:end])
            k = end + 1
        elif c == '"':
            k += 1
            add("")
            while k < len(text) and text[k] != '"':
                if text[k] == "\\" and text[k + 1:k + 2] in ("$", "`", '"', "\\"):
                    k += 1
                add(text[k])
                k += 1
            k += 1
        else:
            add(c)
            k += 1
    if word is not None:
        words.append(word)
    return words


def link_commands(statement, rules, top):
    """The commands of a statement's line as the shell runs them, each as
    (its words, whether it is one of the target's own steps before or after
    the link: PRE_LINK, POST_BUILD, its custom commands), the response file
    read in."""
    rule, outs, ins, bindings = statement

    def var(name):
        if name in ("in", "out"):
            return " ".join(shlex.quote(p) for p in (ins if name == "in" else outs))
        if name in bindings:
            value = ninja_expand(bindings[name], lambda n: top.get(n, ""))
            return f" {STEP_START} {value} {STEP_END} " if name in ("PRE_LINK", "POST_BUILD") else value
        if name in rules.get(rule, {}):
            return ninja_expand(rules[rule][name], var)
        return top.get(name, "")

    words = shell_words(var("command"))
    if "rspfile" in rules.get(rule, {}):
        at = words.index("@" + var("rspfile")) if "@" + var("rspfile") in words else len(words)
        words[at:at + 1] = shlex.split(var("rspfile_content"))
    commands, command, step = [], [], 0
    for w in words + [Operator(";")]:
        if not isinstance(w, Operator):
            command.append(w)
            continue
        if command:
            commands.append((command, step > 0))
        command = []
        step += (w == STEP_START) - (w == STEP_END)
    return commands


def flag_values(words, flag):
    """The values of a flag on a command (-Lx, -L x), in the compiler's words and the linker's."""
    words = [s for w in words for s in (w[4:].split(",") if w.startswith("-Wl,") else [w])]
    return [words[k + 1] if w == flag and k + 1 < len(words) else w[len(flag):]
            for k, w in enumerate(words) if w.startswith(flag)]


class Links:
    """A build folder's links, as its build.ninja holds them: for each target
    of a folder, the words of its link command."""

    def __init__(self, tree, build):
        self.tree, self.build = tree, build
        statements, rules, top = read_ninja(build)
        self.objects = {}  # object -> its source
        self.made = {}  # file a link makes -> (target, folder, kind)
        self.links = []  # (target, folder, kind, its commands (link_commands), its outputs)
        self.package_dirs, self.package_files = {}, {}
        packages = []
        cache = os.path.join(build, "CMakeCache.txt")
        with open(cache if os.path.isfile(cache) else os.devnull, encoding="utf-8", errors="replace") as f:
            cache = dict(re.findall(r"^(CMAKE_\w+):\w+=(.*)$", f.read(), re.M))
        # A compiler given by name on a configure over an existing cache stays a
        # bare name there; ninja's lines hold the path it stands for.
        self.programs = {p for k in ("CMAKE_CXX_COMPILER", "CMAKE_C_COMPILER", "CMAKE_AR", "CMAKE_RANLIB",
                                     "CMAKE_LINKER") if cache.get(k) for p in (cache[k], shutil.which(cache[k]))}
        self.cmake, self.ar = cache.get("CMAKE_COMMAND"), cache.get("CMAKE_AR")
        for st in statements:
            rule, outs, ins, bindings = st
            path = self.path
            where = bindings.get("OBJECT_DIR") or os.path.dirname(outs[0] if outs else "")
            head, sep, tail = ("/" + where).partition("/CMakeFiles/")
            target, folder = tail.split("/", 1)[0][:-4], head.strip("/")
            if COMPILE_RULE.search(rule) and ins:
                for o in outs:
                    self.objects[path(o)] = path(ins[0])
                if target.startswith("layer_package_"):
                    dirs = [d for f in ("-isystem", "-I") for d in flag_values(shlex.split(bindings.get("INCLUDES", "")), f)]
                    self.package_dirs.setdefault(target[14:], set()).update(realpath(path(d)) for d in dirs)
            kind = LINK_RULE.search(rule)
            if kind and sep:
                for o in outs:
                    self.made[path(o)] = (target, folder, kind.group(1))
                commands = link_commands(st, rules, top)
                if target.startswith("layer_package_") and not folder:
                    packages.append((target[14:], commands))
                else:
                    self.links.append((target, folder, kind.group(1), commands, {path(o) for o in outs}))
        for package, commands in packages:
            for words, step in commands:
                for w in words[words.index("-o") + 2:] if "-o" in words and not step else []:
                    file = self.library(w, words)
                    if file and realpath(file) not in self.objects:
                        self.package_files[realpath(file)] = package

    def path(self, p):
        return os.path.normpath(os.path.join(self.build, p))

    @functools.lru_cache(maxsize=None)
    def search_dirs(self, program):
        """Where the toolchain looks for a library (-lX) that no -L names."""
        try:
            out = subprocess.run([program, "-print-search-dirs"], capture_output=True, text=True).stdout
        except OSError:
            return []
        found = re.search(r"^libraries: =?(.*)$", out, re.M)
        return found.group(1).split(":") if found else []

    def library(self, word, words):
        """The file a word of a link line links (a path, or -lX on the search
        path), or None for one that names no file."""
        name = word[2:] if word.startswith("-l") else word[10:] if word.startswith("--library=") else None
        if name is None:
            return self.path(word) if not word.startswith("-") else None
        names = [name[1:]] if name.startswith(":") else [f"lib{name}.so", f"lib{name}.a"]
        first = self.first_program(words)
        for d in flag_values(words, "-L") + flag_values(words, "--library-path=") + self.search_dirs(first):
            for n in names:
                p = self.path(os.path.join(d, n))
                if p in self.made or isfile(p):
                    return p
        return None

    def judge(self, target, folder, kind, commands, outs):
        """The faults of one link line: each command of it is CMake's own step
        on what the link makes, or the toolchain's link (not in a step of the
        target's, run from the build folder) whose every word that names a
        file or a flag is tied to the folder's row or to the toolchain's own;
        else it is named."""
        folder = folder or next((f for f in ALLOWED if target == "layer_probe_" + re.sub(r"\W", "_", f)), "")
        strict = folder in ALLOWED
        if not strict and not in_folders(folder or "-", UNRESTRICTED):
            return [(f"{folder or '.'}/CMakeLists.txt", 0,
                     f"{target} is built in a folder outside the layer table (cmake/layers.cmake)")]
        if not strict and not in_folders(folder, ["apps"]):
            return []
        uses = {folder, *ALLOWED[folder]} if strict else {f for f in ALLOWED if f != FAKES} | {"apps", *PACKAGES}
        said, here = [], self.build
        for seg, step in commands:
            items = []
            if seg == [":"] or self.own_step(seg, outs, here):
                continue
            if seg[0] == "cd" and len(seg) == 2:  # the folder CMake runs a step in
                here = os.path.normpath(os.path.join(here, seg[1]))
                continue
            shown = " ".join(seg[:3]) + (" …" if len(seg) > 3 else "")
            if step or seg[0] not in self.programs or realpath(here) != realpath(self.build):
                why = "a step before or after the link that is not CMake's own on what the link makes" if step else \
                    f"a link run in {here}, not in the build folder" if seg[0] in self.programs else \
                    "a command that is neither the toolchain's nor CMake's own step on what the link makes"
                said.append(f"{target} links through {shown}: {why}")
                continue
            it = iter(seg[1 + (seg[0] == self.ar):])  # ar's first word is what it does
            for w in it:
                if w in ("-o", "-L"):
                    next(it, None)
                elif w == "-Xlinker":
                    x = next(it, "")
                    items.append(("-Wl," + x, x))
                elif self.path(w) not in outs:
                    items += [(w, sub) for sub in w[4:].split(",")] if w.startswith("-Wl,") else [(w, w)]
            for n, (word, item) in reversed(list(enumerate(items))):  # a response file, read in
                if item.startswith("@") and isfile(self.path(item[1:])):
                    with open(self.path(item[1:]), encoding="utf-8", errors="replace") as f:
                        items[n:n + 1] = [(word, r) for r in shlex.split(f.read())]
            value = False
            for word, item in items:
                linker = word != item or word.startswith("-Wl,")
                why = None if value or item.startswith(("-L", "--library-path=")) else \
                    None if COMPILER_FLAG.match(item) and not linker or LINKER_FLAG.match(item) and linker else \
                    None if item in LINKER_VALUE and linker else \
                    "a flag that ties it to nothing of the layer table or the toolchain" \
                    if item.startswith("-") and not item.startswith(("-l", "--library=")) else \
                    self.tie(item, seg, uses, strict)
                value = not value and item in LINKER_VALUE and linker
                if why:
                    said.append(f"{target} links {word}: {why}")
        row = f"only {', '.join(ALLOWED[folder]) or 'itself'}" if strict else "anything but the test fakes"
        return [(f"{folder}/CMakeLists.txt", 0, f"{s}, outside its layer: {folder} may use {row} (cmake/layers.cmake)")
                for s in dict.fromkeys(said)]

    def own_step(self, seg, outs, here):
        """Whether a command (run in `here`) is one of CMake's own steps, as its
        link rules and a target's steps before and after the link write them,
        none of which brings code into a link: cmake -E rm -f <what the link
        makes>, echo <text>, touch <stamps>, copy or copy_if_different <what
        the link makes>... <a place in the build folder that no link makes nor
        reads>. A word the shell would expand ($, `) is none of them."""
        if seg[:2] != [self.cmake, "-E"] or len(seg) < 3 or any("$" in w or "`" in w for w in seg):
            return False
        tool, args = seg[2], [os.path.normpath(os.path.join(here, w)) for w in seg[3:]]
        if tool == "rm":
            return seg[3:4] == ["-f"] and all(a in outs for a in args[1:])
        if tool in ("echo", "touch"):
            return tool == "echo" or bool(args)
        if tool in ("copy", "copy_if_different") and len(args) > 1:
            to = args[-1]
            places = [to] + [os.path.join(to, os.path.basename(a)) for a in args[:-1]]
            return all(a in outs for a in args[:-1]) and realpath(to).startswith(realpath(self.build) + os.sep) and \
                not any(q in self.made or q in self.objects or q in outs for p in places for q in (p, realpath(p)))
        return False

    def toolchain_dir(self, file, words):
        """Whether a file lies in a folder where the toolchain looks for the
        libraries that no -L names."""
        dirs = {realpath(d) for d in self.search_dirs(self.first_program(words))}
        return os.path.dirname(realpath(file)) in dirs

    def first_program(self, words):
        return next((w for w in words if os.path.basename(w) in self.programs or w in self.programs), "c++")

    def tie(self, word, words, uses, strict):
        """Why a file a link names is not the folder's to use, or None."""
        file = self.library(word, words)
        if file is None:
            return "no file on the search path" if strict else None
        real = realpath(file)
        if file in self.objects or real in self.objects:
            source = self.objects.get(file) or self.objects[real]
            if os.path.basename(source) == PROBE_MAIN and os.path.dirname(source) == realpath(self.build):
                return None
            bad = sorted((p for p in self.tree.places(source) if p not in uses), key=str)
            shown = self.tree.named_path(source) or source
            return f"the object of {shown}, which lies in {bad[0] or 'no layer folder'}" if bad else None
        made = self.made.get(file) or self.made.get(real)
        if made:
            return None if made[1] in uses else f"{made[0]} ({made[1] or 'the top folder'})"
        if real in self.package_files:
            package = self.package_files[real]
            return None if package in uses else f"{package}'s {real}"
        if self.tree.project_path(real) is not None:
            return "a file of the project that no target of the build makes"
        if SYSTEM_LIB.match(os.path.basename(file)) and self.toolchain_dir(file, words) or not strict:
            return None
        return "a file that is no package's of the layer table nor the toolchain's"


# The symbols, on the built libraries --------------------------------------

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
        fields = line.split()
        if len(fields) < 2 or line.endswith(":"):
            continue  # an object file's header
        name, kind = fields[0], fields[1]
        (used if kind in USE else strong if kind in STRONG else soft if kind in SOFT else set()).add(name)
    return strong, soft, used


def demangle(names):
    try:
        out = subprocess.run(["c++filt"], input="\n".join(names), check=True,
                             capture_output=True, text=True).stdout.splitlines()
        return out if len(out) == len(names) else list(names)
    except (OSError, subprocess.CalledProcessError):
        return list(names)


def check_symbols(links):
    """Each symbol a static library of a layer folder uses (leaves undefined,
    also weakly, or defines weakly while another library defines it strongly)
    is defined, among the build's static libraries, only by those its row
    allows (the strong definers, or the weak ones when none is strong): a weak
    use or a weak default links in a probe, but shows here."""
    archives = {name: (folder, f) for f, (name, folder, kind) in sorted(links.made.items()) if kind == "STATIC_LIBRARY"}
    faults = [(f"{d}/CMakeLists.txt", 0, f"{n} is not built ({f} is missing)")
              for n, (d, f) in sorted(archives.items()) if not isfile(f)]
    built = [n for n, (_, f) in sorted(archives.items()) if isfile(f)]
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 1) as pool:
        symbols = dict(zip(built, pool.map(lambda n: archive_symbols(archives[n][1]), built)))
    strong_by, soft_by = {}, {}
    for name, (strong, soft, _) in symbols.items():
        for sym in strong:
            strong_by.setdefault(sym, set()).add(name)
        for sym in soft:
            soft_by.setdefault(sym, set()).add(name)
    for name, (strong, soft, used) in sorted(symbols.items()):
        folder = archives[name][0]
        if folder not in ALLOWED:
            continue
        wrong = {}  # library -> the symbols used from it
        for sym in (used - strong - soft) | {s for s in soft - strong if s in strong_by}:
            owners = strong_by.get(sym) or soft_by.get(sym, set())
            if owners and not any(archives[o][0] in (folder, *ALLOWED[folder]) for o in owners):
                for owner in sorted(owners):
                    wrong.setdefault(owner, []).append(sym)
        for owner, syms in sorted(wrong.items()):
            syms.sort()
            more = f" and {len(syms) - 3} more" if len(syms) > 3 else ""
            faults.append((f"{folder}/CMakeLists.txt", 0,
                           f"{name} uses {', '.join(demangle(syms[:3]))}{more} of {owner} "
                           f"({archives[owner][0] or 'the top folder'}), outside its layer"))
    return faults


def check(root, builds):
    """The faults of the sources and of the (configured) build folders."""
    for cached in (realpath, isfile, logical_lines, branches, line_directives):
        cached.cache_clear()
    builds = [builds] if isinstance(builds, str) else builds
    files = list(walk(root, builds))
    project = Project(root, builds, files)
    faults = list(project.faults)
    faults += [(path, 0, f"a configured build inside the sources ({os.path.dirname(path) or '.'})")
               for path in files if os.path.basename(path) == "CMakeCache.txt"]
    check_includes(project, files, faults)
    check_fake_names(root, files, faults)
    for links in project.links:
        for link in links.links:
            faults += [f for f in links.judge(*link) if f not in faults]
        if links.made:
            faults += [f for f in check_symbols(links) if f not in faults]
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
    for path, line, message in faults:
        print(f"{path}:{line}: {message}")
    if faults:
        print(f"check_layers: {len(faults)} fault(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
