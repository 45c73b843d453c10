#!/usr/bin/env python3
"""Checks that no function in calc/, alarms/ or platform/ is over 150 lines.

A function's length is counted from the first line of its declaration (its
template header and attributes included) to the line of its closing brace,
both included. Functions are the bodies defined at namespace or class scope:
free functions, member functions (inline in a class or out of it),
constructors with their initializer lists, operators, and lambdas stored in a
variable at namespace scope. A lambda or local class inside a function counts
as part of that function.

The sources are read as the compiler's first phases would: comments, string
and character literals (raw strings too) and preprocessor lines are set aside
before the braces are matched. A file whose braces do not match (for instance
a brace inside one branch of an #if only) is reported as a fault, so the
check never passes a file it could not read.

Prints one line per fault, "path:line: message", and exits 1 when there is
any. With --list it prints every function's length instead, longest first.
Usage: check_function_length.py [--list] [--limit N] [project root | files...]
"""
import os
import re
import sys

FOLDERS = ["calc", "alarms", "platform"]
SUFFIXES = (".cpp", ".h", ".hpp", ".cc", ".inc", ".ipp", ".tpp")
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


def tokens(text):
    """The tokens of a source as (kind, text, line): comments, literals and
    preprocessor lines set aside; a literal becomes one token 'lit'."""
    out = []
    i, n, line = 0, len(text), 1
    at_line_start = True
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
            at_line_start = True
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


def _parameter_list(decl):
    """The index of the '(' that opens a function's parameters in a
    declaration, or None. It is the first top-level '(' after a name."""
    k = 0
    while k < len(decl):
        kind, t, _ = decl[k]
        if t in ("[", "("):
            if t == "(" and k > 0:
                pk, pt, _ = decl[k - 1]
                # operator(), operator<<, operator const T&: the name ends at
                # the operator.
                is_operator = _operator_before(decl, k) is not None
                if (pk == "id" and pt not in NOT_A_NAME) or is_operator:
                    if is_operator and pt == "operator" and decl[k + 1][1] == ")":
                        return k + 2  # operator()(...)
                    return k
            k = _skip_group(decl, k, t, ")" if t == "(" else "]")
            continue
        if t == "=" and not (k > 0 and decl[k - 1][1] == "operator"):
            return None  # a variable's initializer
        k += 1
    return None


def _is_function(decl):
    """Whether a declaration followed by '{' at namespace or class scope opens
    a function's body. Returns (True, name) or (False, why)."""
    if not decl:
        return False, "block"
    # A template header: skip it for the tests on the first word.
    k = 0
    if decl[0][1] == "template":
        k = 1
        depth = 0
        while k < len(decl):
            t = decl[k][1]
            if t == "<":
                depth += 1
            elif t == ">":
                depth -= 1
            elif t == ">>":
                depth -= 2
            k += 1
            if depth <= 0:
                break
    words = [t for _, t, _ in decl[k:]]
    while words and words[0] in ("typedef", "inline", "static", "constexpr", "const"):
        words = words[1:]
    if words and words[0] in ("namespace", "extern"):
        return False, "namespace"
    if words and words[0] in ("class", "struct", "union"):
        return False, "class"
    if words and words[0] == "enum":
        return False, "enum"
    p = _parameter_list(decl)
    if p is None:
        # A lambda stored in a variable: = [...](...) ... {
        for j in range(len(decl) - 1):
            if decl[j][1] == "=" and decl[j + 1][1] == "[":
                return True, decl[j - 1][1] if j > 0 else "?"
        return False, "initializer"
    end = _skip_group(decl, p, "(", ")")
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
    return True, _name(decl, p)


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


def _name(decl, p):
    """The function's name: the tokens before its parameter list."""
    q = _operator_before(decl, p)
    if q is None:
        q = p - 1
        if decl[q][0] != "id":
            return "?"
    while q >= 2 and decl[q - 1][1] == "::" and decl[q - 2][0] == "id":
        q -= 2
    if q >= 1 and decl[q - 1][1] == "~":
        q -= 1
    name, before = "", None
    for kind, t, _ in decl[q:p]:
        name += (" " if kind == before == "id" else "") + t
        before = kind
    return name


def functions(text):
    """(name, first line, last line) of each function of a source."""
    toks = tokens(text)
    # The open braces, each (kind, function): "ns" a namespace's, "class" a
    # class's, "func" a function's body, "init" an initializer's or an enum's,
    # "block" any brace inside a function.
    stack = []
    decl = []  # the tokens of the declaration under way at namespace/class scope
    found = []
    for tok in toks:
        _, t, line = tok
        scope = stack[-1][0] if stack else "ns"
        in_decl_scope = scope in ("ns", "class")
        if t == "{":
            if not in_decl_scope:
                stack.append(("block", None))
                continue
            if _open_parentheses(decl):
                # A braced argument: f(x = {}) or g(T{1}).
                stack.append(("init", None))
                decl.append(tok)
                continue
            ok, what = _is_function(decl)
            # A member's braced initializer in a constructor's list:
            # ... ) : a_{x}, b_(y), base<T>{z} {
            trailer_init = ok and decl[-1][1] not in (")", "}") and _initializer_list(decl)
            if trailer_init:
                stack.append(("init", None))
            elif ok:
                stack.append(("func", (what, decl[0][2])))
            elif what == "namespace":
                stack.append(("ns", None))
                decl = []
            elif what == "class":
                stack.append(("class", None))
                decl = []
            else:
                stack.append(("init", None))
            continue
        if t == "}":
            if not stack:
                raise Fault(f"{line}: a '}}' that closes nothing")
            s, info = stack.pop()
            if s == "func":
                found.append((info[0], info[1], line))
                decl = []
            elif s in ("ns", "class"):
                decl = []
            elif s == "init":
                # The declaration goes on: = {...}; or a constructor's list.
                decl.append(tok)
            continue
        if not in_decl_scope:
            continue
        if t == ";":
            decl = []
            continue
        if scope == "class" and t == ":" and len(decl) == 1 and decl[0][1] in (
                "public", "private", "protected"):
            decl = []
            continue
        decl.append(tok)
    if stack:
        raise Fault("the braces do not match: %d left open" % len(stack))
    return found


def _open_parentheses(decl):
    """Whether a declaration has parentheses or brackets still open."""
    depth = 0
    for _, t, _ in decl:
        if t in ("(", "["):
            depth += 1
        elif t in (")", "]"):
            depth -= 1
    return depth > 0


def _initializer_list(decl):
    """Whether a function's declaration has a constructor's initializer list."""
    p = _parameter_list(decl)
    if p is None:
        return False
    return any(t == ":" for _, t, _ in decl[_skip_group(decl, p, "(", ")"):])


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
    function."""
    faults, rows = [], []
    for path in paths or list(sources(root)):
        rel = os.path.relpath(path, root)
        try:
            with open(path, encoding="utf-8", errors="surrogateescape") as f:
                text = f.read()
            for name, first, last in functions(text):
                length = last - first + 1
                rows.append((length, rel, first, name))
                if length > limit:
                    faults.append(f"{rel}:{first}: {name} is {length} lines long "
                                  f"(at most {limit})")
        except Fault as e:
            faults.append(f"{rel}:{e}")
    return faults, rows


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
