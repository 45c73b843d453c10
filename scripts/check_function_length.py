#!/usr/bin/env python3
"""Checks that no function in calc/, alarms/ or platform/ is over 150 lines,
from its declaration's first line (template header included) to its last
brace (a function-try-block's last handler). Every body written outside a
function counts: functions, lambdas, a macro's function or braced body, a
body an include pulls in (measured in place). A file it cannot read is a fault.
Usage: check_function_length.py [--list] [--limit N] [project root | files...]
"""
import collections
import os
import re
import sys

FOLDERS = ["calc", "alarms", "platform"]
SUFFIXES = (".cpp", ".cc", ".cxx", ".h", ".hh", ".hpp", ".hxx", ".inc", ".ipp", ".tpp")
LIMIT = 150

# Keywords that may stand just before a parenthesis without naming a function.
NOT_A_NAME = {
    "decltype", "alignas", "alignof", "sizeof", "noexcept", "throw", "__attribute__",
    "static_assert", "requires", "void", "bool", "char", "int", "long", "short", "float",
    "double", "unsigned", "signed", "auto", "return", "if", "while", "for", "switch", "catch",
    "typeid", "new", "delete", "co_return", "co_await", "co_yield", "explicit", "operator",
}
# What may follow a function's parameter list before its body.
TRAILERS = {"const", "volatile", "&", "&&", "noexcept", "override", "final", "mutable",
            "throw", "try", "constexpr", "consteval"}

TOKEN = re.compile(r"""
    (?P<ws>[ \t\r\f\v]+)
  | (?P<nl>\n)
  | (?P<id>[A-Za-z_][A-Za-z_0-9]*)
  | (?P<num>\.?[0-9](?:[eEpP][+-]|[0-9A-Za-z_.']|)*)
  | (?P<op>::|->\*?|&&|\|\||<<=?|>>=?|[-+*/%^&|!=<>]=|<=>|\+\+|--|\.\.\.|[{}()\[\];:,.<>?~!+\-*/%^&|=#@$\\])
""", re.X)

RAW = re.compile(r'(?:u8|[uUL])?R"([^()\\ \t\n]{0,16})\(')
LITERAL = re.compile(r"""(?:u8|[uUL])?(["'])""")


class Fault(Exception):
    pass


def tokens(text, directives=True):
    """The tokens of a source as (kind, text, line): comments and literals set
    aside (a literal becomes one token 'lit'), a preprocessor line one token
    'pp' with its text. Without `directives` (a macro's text) a '#' is an
    operator wherever it stands."""
    out = []
    i, n, line = 0, len(text), 1
    at_line_start = directives
    while i < n:
        c = text[i]
        if c == "\\" and text.startswith("\\\n", i):  # a line splice
            i += 2
            line += 1
            continue
        if text.startswith("//", i):
            j = i
            while j < n and text[j] != "\n":
                j += 2 if text.startswith("\\\n", j) else 1
            line += text.count("\n", i, j)
            i = j
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            if j < 0:
                raise Fault(f"{line}: a comment that does not end")
            line += text.count("\n", i, j)
            i = j + 2
            continue
        if c == "#" and at_line_start:
            # A preprocessor line, with its splices and comments.
            j = i
            while j < n and text[j] != "\n":
                if text.startswith("\\\n", j):
                    j += 2
                    continue
                if text.startswith("/*", j):
                    k = text.find("*/", j + 2)
                    j = n if k < 0 else k + 2
                    continue
                if text.startswith("//", j):
                    while j < n and text[j] != "\n":
                        j += 2 if text.startswith("\\\n", j) else 1
                    break
                j += 1
            out.append(("pp", text[i:j], line))
            line += text.count("\n", i, j)
            i = j
            continue
        m = RAW.match(text, i)
        if m:
            end = ")" + m.group(1) + '"'
            j = text.find(end, m.end())
            if j < 0:
                raise Fault(f"{line}: a raw string that does not end")
            out.append(("lit", "R", line))
            line += text.count("\n", i, j)
            i = j + len(end)
            at_line_start = False
            continue
        m = LITERAL.match(text, i)
        if m:
            q = m.group(1)
            j = m.end()
            while j < n and text[j] != q:
                if text[j] == "\\":
                    j += 1
                elif text[j] == "\n":
                    raise Fault(f"{line}: a literal that does not end on its line")
                j += 1
            out.append(("lit", q, line))
            i = j + 1
            at_line_start = False
            continue
        m = TOKEN.match(text, i)
        if not m:
            raise Fault(f"{line}: a character the check does not know: {c!r}")
        kind = m.lastgroup
        if kind == "nl":
            line += 1
            at_line_start = directives
        elif kind != "ws":
            out.append((kind, m.group(), line))
            at_line_start = False
        i = m.end()
    return out


def _skip_group(toks, k, open_, close):
    """The index past the group that opens at toks[k]."""
    depth = 0
    while k < len(toks):
        t = toks[k][1]
        if t == open_:
            depth += 1
        elif t == close:
            depth -= 1
            if depth == 0:
                return k + 1
        k += 1
    return k


def _skip_angles(toks, k):
    """The index past the template brackets that open at toks[k]."""
    depth = 0
    while k < len(toks):
        depth += {"<": 1, ">": -1, ">>": -2}.get(toks[k][1], 0)
        k += 1
        if depth <= 0:
            break
    return k


def _parameter_list(decl):
    """The index of the '(' that opens a function's parameters in a
    declaration, or None. It is the first top-level '(' after a name."""
    k = 0
    while k < len(decl):
        t = decl[k][1]
        if t in ("[", "("):
            if t == "(" and k > 0:
                # operator(), operator<<, operator const T&: the name ends at
                # the operator.
                is_operator = _operator_before(decl, k) is not None
                if is_operator or _name_at(decl, k) is not None:
                    if is_operator and decl[k - 1][1] == "operator" and decl[k + 1][1] == ")":
                        return k + 2  # operator()(...)
                    return k
                if k + 1 < len(decl) and decl[k + 1][1] in ("*", "&", "&&"):
                    k += 1  # void (*f(int))(int): the name is inside
                    continue
            k = _skip_group(decl, k, t, ")" if t == "(" else "]")
            continue
        if t == "=" and not (k > 0 and decl[k - 1][1] == "operator"):
            return None  # a variable's initializer
        k += 1
    return None


def _name_at(decl, k):
    """The index of the name that ends just before decl[k], past its template
    arguments (`f<int>`), or None."""
    j = k - 1
    if j >= 0 and decl[j][1] in (">", ">>"):
        depth = 0
        while j > 0:
            depth += {">": 1, ">>": 2, "<": -1}.get(decl[j][1], 0)
            if depth <= 0:
                break
            j -= 1
        j -= 1
    ok = j >= 0 and decl[j][0] == "id" and decl[j][1] not in NOT_A_NAME | {"template"}
    return j if ok else None


def _is_function(decl):
    """Whether a declaration followed by '{' at namespace or class scope opens
    a function's body. Returns (True, name) or (False, why)."""
    if not decl:
        return False, "block"
    # A template header: skip it for the tests on the first word.
    k = _skip_angles(decl, 1) if decl[0][1] == "template" else 0
    words = [tok[1] for tok in decl[k:]]
    while words and words[0] in ("typedef", "inline", "static", "constexpr", "const"):
        words = words[1:]
    kinds = {"namespace": "namespace", "extern": "namespace", "class": "class",
             "struct": "class", "union": "class", "enum": "enum"}
    if words and words[0] in kinds:
        return False, kinds[words[0]]
    p = _parameter_list(decl)
    if p is None:
        return False, "initializer"
    end = _skip_group(decl, p, "(", ")")
    # A name that a macro makes: NOME(x)(int i), the parameters come last;
    # after a ')' closing the declarator (void (*f(int))(int)), the type's.
    last, closed = p, False
    while end < len(decl) and decl[end][1] in ("(", ")"):
        if decl[end][1] == ")":
            closed, end = True, end + 1
        else:
            last, end = last if closed else end, _skip_group(decl, end, "(", ")")
    trailer = decl[end:]
    j = 0
    while j < len(trailer):
        t = trailer[j][1]
        if t in ("noexcept", "throw") and j + 1 < len(trailer) and trailer[j + 1][1] == "(":
            j = _skip_group(trailer, j + 1, "(", ")")
            continue
        if t in TRAILERS:
            j += 1
            continue
        if t in ("->", ":", "requires", "["):
            break
        return False, "initializer"
    return True, _name(decl, p, last)


def _a_head(decl):
    """Whether a declaration is a function's head waiting for its body: a
    macro's call alone (`QV_RIGHE(a)`, no type before its name) is not."""
    p = _parameter_list(decl) if decl else None
    return p is not None and p >= 2 and _is_function(decl)[0]


def _after_a_macro(decl):
    """The declarations that may follow a macro's call with no ';' after it
    (`QV_RIGHE(a)` then `void f() {`): the tails of `decl` after each
    top-level ')' that a name follows, before any '='."""
    depth = 0
    for k, tok in enumerate(decl):
        t = tok[1]
        if t in ("(", "["):
            depth += 1
        elif t in (")", "]"):
            depth -= 1
            if depth == 0 and t == ")" and k + 1 < len(decl) and decl[k + 1][0] == "id":
                yield decl[k + 1:]
        elif t == "=" and depth == 0:
            return


def _operator_before(decl, k):
    """The index of the 'operator' whose name reaches up to decl[k], or None."""
    j = k - 1
    if j >= 0 and decl[j][1] == ")" and j >= 2 and decl[j - 1][1] == "(" and \
            decl[j - 2][1] == "operator":
        return j - 2  # operator()
    while j >= 0 and decl[j][1] not in ("(", ")", ",", ";", "{", "}", "="):
        if decl[j][1] == "operator":
            return j
        j -= 1
    if j >= 1 and decl[j][1] == "=" and decl[j - 1][1] == "operator":
        return j - 1  # operator=
    return None


def _name(decl, p, last=None):
    """The function's name: the tokens before its parameter list (at `last`,
    after the groups of a macro that makes the name)."""
    q = _operator_before(decl, p)
    q = _name_at(decl, p) if q is None else q
    if q is None:
        return "?"
    while q >= 2:
        if decl[q - 1][1] == "::" and decl[q - 2][0] == "id":
            q -= 2  # A::f
        elif q >= 3 and decl[q - 1][1] == decl[q - 2][1] == "#" and decl[q - 3][0] == "id":
            q -= 3  # a##b, pasted in a macro
        else:
            break
    if q >= 1 and decl[q - 1][1] == "~":
        q -= 1
    name, before = "", None
    for tok in decl[q:last if last is not None else p]:
        kind, t = tok[:2]
        name += (" " if kind == before == "id" else "") + t
        before = kind
    return name


Function = collections.namedtuple("Function", "name first last length")

INCLUDE = re.compile(r"#\s*include\b\s*(.*)", re.S)
PP_COMMENT = re.compile(r"/\*.*?\*/|//.*", re.S)
DEFINE = re.compile(r"#\s*define\s+([A-Za-z_][A-Za-z_0-9]*)(\([^)]*\))?")
# What stands before a '[' that subscripts rather than opens a lambda.
NOT_BEFORE_A_LAMBDA = {")", "]", "}"}
BEFORE_A_LAMBDA = {"return", "co_return", "co_yield", "throw", "case"}


def functions(text, path=None, root=None):
    """Each function of a source as Function(name, first line, last line,
    length). `path` and `root` find the files it includes inside a body
    (beside the source first, then from the root)."""
    return _Scan(path, root).run(text)


class _Frame:
    """A source being read: its tokens, where its first line stands in the
    text as the compiler reads it (`base`, 1-based), how many lines the files
    it included added before the current token (`added`), and, for an
    included file, the line of the include that all its tokens report."""

    def __init__(self, toks, path, base, shown, lines):
        self.toks, self.i, self.path = toks, 0, path
        self.base, self.added, self.shown, self.lines = base, 0, shown, lines


def _lines(text):
    return text.count("\n") + (1 if text and not text.endswith("\n") else 0)


class _Scan:
    """Matches the braces of a source. Tokens carry (kind, text, line, v):
    the line reported, and v, the line in the text as the compiler reads it
    (included files in place), by which a length is measured."""

    def __init__(self, path, root, macro=None):
        self.path, self.root, self.macro = path, root, macro
        # The open braces, each (kind, function): "ns" a namespace's, "class"
        # a class's, "func" a function's body (or a lambda's), "init" an
        # initializer's or an enum's, "block" any brace inside a function.
        self.stack = []
        self.found = []
        self.macros = {}  # the object-like macros defined so far: name -> text
        # A function whose body was a try-block: (its info, the brace that
        # closed the block) while its handlers may follow, and whether a
        # handler's head (catch (...)) is under way.
        self.handlers, self.in_handler = None, False
        self.included = set()  # the files read in place, by their real paths
        self.reset()

    def reset(self):
        # The declaration under way at namespace or class scope, its
        # initializers' tokens included; the depth of its parentheses and
        # brackets, and the '['s that may open a lambda, with that depth.
        self.decl, self.depth, self.lambdas = [], 0, []

    def add(self, tok):
        t = tok[1]
        if t == "[":
            prev = self.decl[-1] if self.decl else None
            if prev is not None and prev[1] == "[":
                if self.lambdas and self.lambdas[-1][0] == len(self.decl) - 1:
                    self.lambdas.pop()  # [[an attribute]]
            elif prev is None or not (prev[1] in NOT_BEFORE_A_LAMBDA or (
                    prev[0] in ("id", "lit", "num") and prev[1] not in BEFORE_A_LAMBDA)):
                self.lambdas.append((len(self.decl), self.depth))
        if t in ("(", "["):
            self.depth += 1
        elif t in (")", "]"):
            self.depth -= 1
        self.decl.append(tok)

    def run(self, text):
        frames = [_Frame(tokens(text), self.path, 1, None, _lines(text))]
        while frames:
            f = frames[-1]
            if f.i == len(f.toks):
                frames.pop()
                if frames:
                    frames[-1].added += f.lines + f.added - 1
                continue
            kind, t, line = f.toks[f.i]
            f.i += 1
            tok = (kind, t, f.shown or line, f.base + line - 1 + f.added)
            if kind == "pp":
                self.directive(tok, frames)
            else:
                self.step(tok)
        if self.handlers:
            self.finish(*self.handlers)
        if self.stack:
            raise Fault("the braces do not match: %d left open" % len(self.stack))
        return self.found

    def directive(self, tok, frames):
        _, text, line, v = tok
        m = DEFINE.match(text)
        if m and m.group(2) is None:
            self.macros[m.group(1)] = PP_COMMENT.sub(" ", text[m.end():].replace("\\\n", "")).strip()
        if m:
            # The macro's text as a source of its own, on the lines it spans.
            body = text[m.end():].replace("\\\n", " \n")
            head = text[:m.end()].count("\n")
            inner = _Scan(self.path, self.root, macro=m.group(1))
            try:
                for tk in tokens("\n" * head + body, directives=False):
                    inner.step((tk[0], tk[1], line + tk[2] - 1, v + tk[2] - 1))
            except Fault:
                return  # a macro that opens or closes a brace for its callers
            self.found.extend(inner.found)
            return
        m = INCLUDE.match(text)
        if not m or not (any(kind != "ns" for kind, _ in self.stack) or _a_head(self.decl)):
            return
        # The header's name, through the macros that spell it.
        spelled, seen = PP_COMMENT.sub(" ", m.group(1).replace("\\\n", "")).strip(), set()
        while re.fullmatch(r"[A-Za-z_]\w*", spelled) and spelled not in seen:
            seen.add(spelled)
            spelled = self.macros.get(spelled, spelled)
        named = re.fullmatch(r'"([^"]+)"|<([^>]+)>', spelled)
        if not named:
            raise Fault(f"{line}: an include the check cannot follow: {spelled}")
        name = named.group(1) or named.group(2)
        here = frames[-1].path
        candidates = [os.path.join(os.path.dirname(here), name)] if here and named.group(1) else []
        if self.root:
            candidates.append(os.path.join(self.root, name))
        found = next((c for c in candidates if os.path.isfile(c)), None)
        if found is None:
            raise Fault(f"{line}: the file it includes here, {name}, is not found")
        if any(os.path.samefile(found, fr.path) for fr in frames if fr.path):
            raise Fault(f"{line}: {name} includes itself")
        included = _read(found)
        try:
            toks = tokens(included)
        except Fault as e:
            raise Fault(f"{line}: in {name}: {e}") from None
        self.included.add(os.path.realpath(found))
        frames.append(_Frame(toks, found, v, line, _lines(included)))

    def step(self, tok):
        t = tok[1]
        if self.handlers is not None:
            # After a function's try-block: its handlers belong to it.
            if t == "catch" and not self.in_handler:
                self.in_handler = True
                return
            if self.in_handler:
                if t == "{":
                    self.stack.append(("func", self.handlers[0]))
                    self.handlers, self.in_handler = None, False
                return
            self.finish(*self.handlers)
            self.handlers = None
        scope = self.stack[-1][0] if self.stack else "ns"
        if scope in ("func", "block"):
            if t == "{":
                self.stack.append(("block", None))
            elif t == "}":
                self.close(tok)
            elif t == ";":
                for kind, info in self.stack:
                    if kind == "func":
                        info["statement"] = True
            return
        if t == "{":
            self.open(tok, scope)
        elif t == "}":
            self.close(tok)
        elif t == ";" and scope != "init":
            self.reset()
        elif scope == "class" and t == ":" and len(self.decl) == 1 and self.decl[0][1] in (
                "public", "private", "protected"):
            self.reset()
        else:
            self.add(tok)

    def open(self, tok, scope):
        decl = self.decl
        if self.lambdas:
            k, depth = self.lambdas[-1]
            state = _lambda_body(decl[k:])
            if state == "no":
                self.lambdas.pop()
            elif state == "yes":
                self.lambdas.pop()
                if scope != "init" and depth == 0 and k >= 2 and decl[k - 1][1] == "=":
                    info = {"name": decl[k - 2][1], "first": decl[0]}  # auto h = [] {
                else:
                    info = {"name": _lambda_name(decl), "first": decl[k]}
                self.stack.append(("func", info))
                self.decl.append(tok)
                return
        if scope == "init" or self.depth > 0:
            # A braced argument or initializer: f(x = {}), g(T{1}), = {{1}}.
            self.stack.append(("init", None))
            self.decl.append(tok)
            return
        if self.macro is not None and not decl:
            # A body that a macro's text holds: it counts when it has a statement.
            self.stack.append(("func", {"name": f"the body of macro {self.macro}",
                                        "first": tok, "statement": False}))
            return
        ok, what = _is_function(decl)
        if not ok and what == "initializer":
            for rest in _after_a_macro(decl):
                ok, what = _is_function(rest)
                if ok or what != "initializer":
                    decl = rest
                    break
        # A member's braced initializer in a constructor's list:
        # ... ) : a_{x}, b_(y), base<T>{z} {
        trailer_init = ok and decl[-1][1] not in (")", "}") and _initializer_list(decl)
        if trailer_init:
            self.stack.append(("init", None))
        elif ok:
            name = what if self.macro is None else f"{what} (macro {self.macro})"
            self.stack.append(("func", {"name": name, "first": decl[0], "whole": True,
                                        "try": any(x[1] == "try" for x in decl)}))
        elif what in ("namespace", "class"):
            self.stack.append(("ns" if what == "namespace" else "class", None))
            self.reset()
        else:
            self.stack.append(("init", None))

    def close(self, tok):
        if not self.stack:
            raise Fault(f"{tok[2]}: a '}}' that closes nothing")
        kind, info = self.stack.pop()
        if kind == "func" and info.get("try"):
            self.handlers = (info, tok)  # its handlers may follow
        elif kind == "func":
            self.finish(info, tok)
        elif kind in ("ns", "class"):
            self.reset()
        elif kind == "init":
            # The declaration goes on: = {...}; or a constructor's list.
            self.decl.append(tok)


    def finish(self, info, tok):
        """A function (or a lambda) whose last brace is `tok`."""
        if info.get("statement", True):
            first = info["first"]
            self.found.append(Function(info["name"], first[2], tok[2], tok[3] - first[3] + 1))
        if info.get("whole"):
            self.reset()
        else:
            self.decl.append(tok)  # a lambda: the declaration goes on


def _lambda_body(tail):
    """Whether a '{' after `tail`, which begins at a '[' that may open a
    lambda, opens its body: "yes", "no", or "not yet" (a group still open)."""
    n = len(tail)
    j = _skip_group(tail, 0, "[", "]")
    if tail[j - 1][1] != "]" or sum(1 if x[1] in "([" else -1 if x[1] in ")]" else 0
                                    for x in tail) > 0:
        return "not yet"
    if j < n and tail[j][1] == "<":
        j = _skip_angles(tail, j)
    if j < n and tail[j][1] == "(":
        j = _skip_group(tail, j, "(", ")")
    while j < n:
        t = tail[j][1]
        if t in ("noexcept", "throw") and j + 1 < n and tail[j + 1][1] == "(":
            j = _skip_group(tail, j + 1, "(", ")")
        elif t in ("mutable", "constexpr", "consteval", "static", "noexcept"):
            j += 1
        elif t == "[" and j + 1 < n and tail[j + 1][1] == "[":
            j = _skip_group(tail, j, "[", "]")
        elif t in ("->", "requires"):
            depth = 0
            for x in tail[j + 1:]:
                depth += 1 if x[1] in "([" else -1 if x[1] in ")]" else 0
                if depth == 0 and x[1] in ("{", "}", ";", "="):
                    return "no"
            return "yes"
        else:
            return "no"
    return "yes"


def _lambda_name(decl):
    """A lambda's name: "lambda in" the name the declaration gives (the
    variable, or the table) or, lacking one, the function it is passed to."""
    depth = 0
    for k, tok in enumerate(decl):
        t = tok[1]
        depth += 1 if t in ("(", "[") else -1 if t in (")", "]") else 0
        if t == "=" and depth == 0:
            ids = [x[1] for x in decl[:k] if x[0] == "id"]
            if ids:
                return "lambda in " + ids[-1]
            break
    for k in range(1, len(decl)):
        if decl[k][1] == "(" and decl[k - 1][0] == "id" and decl[k - 1][1] not in NOT_A_NAME:
            return "lambda in " + decl[k - 1][1]
    return "lambda"


def _initializer_list(decl):
    """Whether a function's declaration has a constructor's initializer list."""
    p = _parameter_list(decl)
    if p is None:
        return False
    return any(tok[1] == ":" for tok in decl[_skip_group(decl, p, "(", ")"):])


def _read(path):
    """A source's text, without the byte-order mark it may start with."""
    with open(path, encoding="utf-8-sig", errors="surrogateescape") as f:
        return f.read()


def sources(root):
    for folder in FOLDERS:
        for d, dirs, files in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for f in sorted(files):
                if f.endswith(SUFFIXES):
                    yield os.path.join(d, f)


def check(root, limit=LIMIT, paths=None):
    """(faults, rows): a fault per function over `limit` lines and per file
    the check cannot read; a row (length, path, first line, name) per
    function. A file that a source includes inside a body or a declaration
    is measured there, not on its own (it may hold a part of a body only)."""
    per_file, read_in_place = [], set()
    for path in paths or list(sources(root)):
        faults, rows = [], []
        scan = _Scan(path, root)
        try:
            text = _read(path)
            for name, first, _, length in scan.run(text):
                rows.append((length, first, name))
                if length > limit:
                    faults.append(f"{first}: {name} is {length} lines long (at most {limit})")
        except Fault as e:
            faults.append(str(e))
        read_in_place |= scan.included
        per_file.append((path, faults, rows))
    all_faults, all_rows = [], []
    for path, faults, rows in per_file:
        if os.path.realpath(path) in read_in_place:
            continue
        rel = os.path.relpath(path, root)
        all_faults += [f"{rel}:{f}" for f in faults]
        all_rows += [(length, rel, first, name) for length, first, name in rows]
    return all_faults, all_rows


def main(argv):
    listing = False
    limit = LIMIT
    args = []
    it = iter(argv)
    for a in it:
        if a == "--list":
            listing = True
        elif a == "--limit":
            limit = int(next(it))
        else:
            args.append(a)
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if len(args) == 1 and os.path.isdir(args[0]):
        root, args = args[0], []
    faults, rows = check(root, limit, [os.path.abspath(a) for a in args])
    if listing:
        for length, rel, first, name in sorted(rows, reverse=True):
            print(f"{length:5d} {rel}:{first}: {name}")
        return 0
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
