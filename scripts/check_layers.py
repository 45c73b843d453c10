#!/usr/bin/env python3
"""Checks that the project's folders look down only.

Every folder of the sources may include only the folders below it:

  platform/runtime < platform/services < platform/ui < platform/qt
  platform/qt/print (the printing module, on Qt alone) < platform/qt
  calc/engine/logica (on platform/runtime only)
  calc/engine < calc/tape < calc/{formula, solvers, complexvec, units}
  alarms/model (on calc/engine/logica and platform/) < alarms/{editor, runtime,
  upgrade} (on calc/engine and platform/)

The calculator and the alarms never include platform/qt (the only place that
knows Qt); the four subsystem folders never include one another, nor do the
three alarm programs' folders. tests/, bench/, fuzz/, apps/ and scripts/ may
include anything. A folder with sources that is not in the table is an error, so a new
folder has to find its place here. Every include counts, in quotes or in angle
brackets (<calc/formula/x.h> is the project's, <sys/stat.h> the system's).

Besides the includes:
- each library (quorvant_library in a folder's CMakeLists.txt) declares in its
  DEPS exactly the project libraries whose folders its files include, and
  none from a folder it may not include; no target_link_libraries links it
  to a project library outside its DEPS;
- no target_sources adds a file to a library (quorvant_library builds it from
  its own folder's files);
- no CMake file links with a LINK_GROUP (a rescan hides a cycle);
- the test fakes (platform/services/fakes/, library q_services_fakes) stay
  out of production: no source outside tests/, bench/, fuzz/ and the fakes'
  own folder includes their headers or names one of them (FakeClock, Fakes,
  install_fakes ...), and no library or target outside those folders links
  the fakes' library.

With --link and a build folder, the rule is checked on the built libraries
instead: each library's undefined symbols (nm) are defined, among the
project's static libraries, only by the ones its DEPS reach. This catches what
no include shows: a function of an upper folder declared by hand below and
called there. scripts/test.sh runs it after the build.

Prints one line per fault, "path:line: message", and exits 1 when there is any.
Usage: check_layers.py [project root]   (default: the folder above this script)
       check_layers.py --link <build folder> [project root]
"""
import os
import posixpath
import re
import subprocess
import sys

PLATFORM = ["platform/runtime", "platform/services", "platform/ui"]
ENGINE = ["calc/engine", "calc/engine/logica"]

# Folder -> the folders its files may include (besides itself).
ALLOWED = {
    "platform/runtime": [],
    "platform/services": ["platform/runtime"],
    "platform/services/fakes": ["platform/runtime", "platform/services"],
    "platform/ui": ["platform/runtime", "platform/services"],
    "platform/qt": PLATFORM + ["platform/qt/print"],
    "platform/qt/print": [],
    "calc/engine/logica": ["platform/runtime"],
    "calc/engine": PLATFORM + ENGINE,
    "calc/tape": PLATFORM + ENGINE,
    "calc/formula": PLATFORM + ENGINE + ["calc/tape"],
    "calc/solvers": PLATFORM + ENGINE + ["calc/tape"],
    "calc/complexvec": PLATFORM + ENGINE + ["calc/tape"],
    "calc/units": PLATFORM + ENGINE + ["calc/tape"],
    "alarms/model": PLATFORM + ["calc/engine/logica"],
    "alarms/editor": PLATFORM + ENGINE + ["alarms/model"],
    "alarms/runtime": PLATFORM + ENGINE + ["alarms/model"],
    "alarms/upgrade": PLATFORM + ENGINE + ["alarms/model"],
}

# Folders whose files may include anything (scripts/ holds yardstick programs
# of its scripts).
UNRESTRICTED = ["tests", "bench", "fuzz", "apps", "scripts"]

# The test fakes' folder, and the folders that may use them.
FAKES = "platform/services/fakes"
FAKE_USERS = ["tests", "bench", "fuzz", FAKES]
# The names the fakes define: their types and the functions that make them.
FAKE_NAME = re.compile(r"\b(Fake[A-Z]\w*|Fakes|install_fakes|make_fakes|fakes_registry)\b")

SOURCE = re.compile(r"\.(h|hpp|cpp|cc)$")
# Every form of an include: quotes or angle brackets, include or include_next.
INCLUDE = re.compile(r'^\s*#\s*include(?:_next)?\s*(?:"([^"]+)"|<([^>]+)>)')
LIBRARY = re.compile(r"quorvant_library\s*\(\s*(\w+)([^)]*)\)", re.S)
LINKS = re.compile(r"target_link_libraries\s*\(([^)]*)\)", re.S)
SOURCES = re.compile(r"target_sources\s*\(([^)]*)\)", re.S)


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


def includes(root, path, tops=None):
    """(line, header) of each project include of a file. A header in angle
    brackets is the project's when its path starts with one of the project's
    top folders (<calc/formula/x.h>); <vector> or <sys/stat.h> are the
    system's and left out."""
    if tops is None:
        tops = top_folders(root)
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for n, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            # A path through ".." counts where it leads.
            if m.group(1) is not None:
                yield n, posixpath.normpath(m.group(1))
            elif m.group(2).strip().split("/", 1)[0] in tops:
                yield n, posixpath.normpath(m.group(2).strip())


def check_includes(root, files, faults):
    for path in files:
        if not SOURCE.search(path):
            continue
        src = own_folder(path)
        if src is None:
            if "/" in path:
                faults.append((path, 0, "folder not in the layer table of scripts/check_layers.py"))
            continue
        for n, inc in includes(root, path):
            if "/" not in inc:
                continue  # a header beside the file
            if inc.startswith(FAKES + "/") and src not in FAKE_USERS:
                faults.append((path, n, f'includes the test fakes "{inc}"'))
                continue
            if src in UNRESTRICTED:
                continue
            dst = os.path.dirname(inc) if os.path.dirname(inc) in ALLOWED else folder_of(inc)
            if dst == src:
                continue
            if dst is None or dst not in ALLOWED[src]:
                where = dst if dst else os.path.dirname(inc)
                faults.append((path, n, f'{src} may not include {where} ("{inc}")'))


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


def check_deps(root, files, faults):
    libs = libraries(root, files)
    library_of = {folder: name for name, (folder, _, _, _) in libs.items()}
    for name, (folder, cmake, line, deps) in sorted(libs.items()):
        needed = set()
        for path in files:
            if os.path.dirname(path) != folder or not SOURCE.search(path):
                continue
            for _, inc in includes(root, path):
                d = os.path.dirname(inc)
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


def check_sources(root, files, faults):
    """A library is built from its own folder's files alone: a source added
    to it from elsewhere (an upper folder's, say) would be checked against
    that folder's rules and define its functions inside the library, out of
    sight of both the include rules and the link rule."""
    libs = libraries(root, files)
    for path in cmake_files(files):
        with open(os.path.join(root, path), encoding="utf-8") as f:
            text = f.read()
        for m in SOURCES.finditer(text):
            args = m.group(1).split()
            if args and args[0] in libs:
                line = text.count("\n", 0, m.start()) + 1
                faults.append((path, line, f"{args[0]} takes sources besides its folder's own"))


def check_link_groups(root, files, faults):
    for path in files:
        if os.path.basename(path) != "CMakeLists.txt" and not path.endswith(".cmake"):
            continue
        with open(os.path.join(root, path), encoding="utf-8") as f:
            for n, line in enumerate(f, 1):
                if "LINK_GROUP" in line and not line.lstrip().startswith("#"):
                    faults.append((path, n, "links with a LINK_GROUP"))


def check(root):
    files = list(walk(root))
    faults = []
    check_includes(root, files, faults)
    check_deps(root, files, faults)
    check_links(root, files, faults)
    check_sources(root, files, faults)
    check_link_groups(root, files, faults)
    check_fake_names(root, files, faults)
    check_fake_links(root, files, faults)
    return faults


# The link-level rule, on built libraries ---------------------------------

ADD_LIBRARY = re.compile(r"add_library\s*\(\s*(\w+)\s+STATIC\b")
# nm's types of a symbol an object file defines for the others to use; weak
# ones (inline functions, template instances) may be defined everywhere.
STRONG = set("TDBRGSC")


def archive_symbols(archive):
    """(defined, undefined) global symbols of a static library, by nm."""
    out = subprocess.run(["nm", "-P", "-g", archive], check=True, capture_output=True,
                         text=True).stdout
    defined, undefined = set(), set()
    for line in out.splitlines():
        if not line or line.endswith(":"):
            continue  # an object file's header
        fields = line.split()
        if len(fields) < 2:
            continue
        name, kind = fields[0], fields[1]
        if kind == "U":
            undefined.add(name)
        elif kind in STRONG:
            defined.add(name)
    return defined, undefined


def demangle(names):
    try:
        out = subprocess.run(["c++filt"], input="\n".join(names), check=True,
                             capture_output=True, text=True).stdout.splitlines()
        return out if len(out) == len(names) else list(names)
    except (OSError, subprocess.CalledProcessError):
        return list(names)


def check_link(root, build):
    """Each library's undefined symbols are defined, among the project's
    libraries, only by the ones it declares (its DEPS and theirs, down the
    chain): a function of an upper folder declared by hand and called from
    below includes nothing and links in the programs, but shows here."""
    files = list(walk(root))
    libs = libraries(root, files)
    faults = []
    # Every static library of the project defines symbols; the layered ones
    # (quorvant_library) are also checked.
    archives = {name: (folder, cmake, line) for name, (folder, cmake, line, _) in libs.items()}
    for path in cmake_files(files):
        with open(os.path.join(root, path), encoding="utf-8") as f:
            text = f.read()
        for m in ADD_LIBRARY.finditer(text):
            archives.setdefault(m.group(1), (os.path.dirname(path), path,
                                             text.count("\n", 0, m.start()) + 1))
    symbols = {}
    for name, (folder, cmake, line) in sorted(archives.items()):
        archive = os.path.join(build, folder, f"lib{name}.a")
        if os.path.isfile(archive):
            symbols[name] = archive_symbols(archive)
        elif name in libs:
            faults.append((cmake, line, f"{name} is not built ({archive} is missing)"))
    definer = {}
    for name, (defined, _) in symbols.items():
        for sym in defined:
            definer.setdefault(sym, set()).add(name)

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
        defined, undefined = symbols[name]
        allowed = closure(name) | {name}
        wrong = {}  # library -> the symbols used from it
        for sym in undefined - defined:
            owners = definer.get(sym, set())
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


def main(argv):
    if len(argv) > 1 and argv[1] == "--link":
        if len(argv) < 3:
            print("usage: check_layers.py --link <build folder> [project root]", file=sys.stderr)
            return 2
        build = os.path.abspath(argv[2])
        root = argv[3] if len(argv) > 3 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
        faults = check_link(os.path.abspath(root), build)
    else:
        root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
        faults = check(os.path.abspath(root))
    for path, line, message in faults:
        print(f"{path}:{line}: {message}")
    if faults:
        print(f"check_layers: {len(faults)} fault(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
