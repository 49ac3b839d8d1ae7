#!/usr/bin/env python3
"""Finds file-local names that two sources of one unity batch both define.

A unity batch (Unity/unity_<batch>_cxx.cxx, written by CMake when a target is configured) includes a
few sources into one translation unit. Names with internal linkage - whatever an anonymous
namespace holds, `static` functions and variables, `const` and `constexpr` variables at namespace
scope - live once per translation unit, so two sources of one batch that define the same one fail
to compile ("redefinition of ... {anonymous}::..."), or make a call ambiguous, deep in a build.
This check reads each batch and names the clash before anything is compiled.

    CheckUnityNames.py [--root DIR] [--stamp FILE] BATCH_OR_DIRECTORY...

A directory stands for every unity_*_cxx.cxx below it; sources are named relative to --root.
Exits 1 and prints each clash, with the fix: rename one of the two, or list one source in
CORVANE_UNITY_SOLO_SOURCES (CMakeLists.txt). Touches the --stamp file when all is well.

The reading is a tokeniser and a scope tracker, not a compiler: it sees declarations at namespace
scope, which is where file-local names live. Two functions of one name clash when their parameter
types read the same (overloads do not); two aliases of one name clash when they alias different
things. Macro invocations at namespace scope (TEST(...) { ... }) declare nothing of their own.
"""

import os
import re
import sys

TOKEN = re.compile(
    r"""
    (?P<space>\s+)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>(?:u8|[uUL])?R"(?P<delim>[^()\\\s]{0,16})\(.*?\)(?P=delim)")
  | (?P<string>(?:u8|[uUL])?"(?:\\.|[^"\\\n])*")
  | (?P<char>(?:u8|[uUL])?'(?:\\.|[^'\\\n])+')
  | (?P<number>\.?[0-9](?:[eEpP][+-]|[0-9A-Za-z_.']|)*)
  | (?P<name>[A-Za-z_][A-Za-z_0-9]*)
  | (?P<punct>::|->|<=>|&&|\|\||<<=|>>=|==|!=|<=|>=|\+\+|--|[-+*/%^&|~!=<>]=?|[{}()\[\];:,.?#])
    """,
    re.VERBOSE | re.DOTALL,
)
OPERATOR_SYMBOLS = {"==", "!=", "<", ">", "<=", ">=", "<=>", "+", "-", "*", "/", "%", "<<", ">>",
                    "&", "|", "^", "~", "!", "&&", "||", "=", "+=", "-=", "*=", "/=", "()", "[]"}
CLASS_KEYS = {"class", "struct", "union"}
SKIPPED_STATEMENTS = {"static_assert", "extern", "friend", "asm"}
TYPE_WORDS = {"int", "long", "short", "char", "bool", "double", "float", "unsigned", "signed",
              "void", "auto", "const", "volatile", "wchar_t", "char8_t", "char16_t", "char32_t"}


def tokens(text):
    """Identifiers and punctuation of `text`, without comments, literals or preprocessor lines."""
    text = re.sub(r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", "", text, flags=re.MULTILINE)
    result = []
    for match in TOKEN.finditer(text):
        kind = match.lastgroup
        if kind in ("space", "comment"):
            continue
        result.append("<literal>" if kind in ("raw", "string", "char", "number") else match.group(0))
    return result


def matching(toks, start, opening, closing):
    """Index just past the bracket that closes toks[start] (which is `opening`)."""
    depth = 0
    for index in range(start, len(toks)):
        if toks[index] == opening:
            depth += 1
        elif toks[index] == closing:
            depth -= 1
            if depth == 0:
                return index + 1
    return len(toks)


def skip_template_parameters(toks, index):
    """Index past `template <...>` (angle brackets counted, comparisons inside parentheses)."""
    depth = 0
    paren = 0
    while index < len(toks):
        tok = toks[index]
        if tok == "(":
            paren += 1
        elif tok == ")":
            paren -= 1
        elif paren == 0 and tok == "<":
            depth += 1
        elif paren == 0 and tok == ">":
            depth -= 1
            if depth == 0:
                return index + 1
        elif paren == 0 and tok == ">>":
            depth -= 2
            if depth <= 0:
                return index + 1
        index += 1
    return index


class Scanner:
    """Walks one source and records the names it gives internal linkage."""

    def __init__(self, toks):
        self.toks = toks
        self.names = []  # ((scope, name), what a second definition must repeat to be harmless)
        self.anonymous_types = set()
        self.outside_classes = []  # (name, the tokens of its bases and of its members' declarations)

    def add(self, scope, name, signature=None):
        if name:
            self.names.append((("::".join(scope), name), signature))

    def scan(self, index, end, scope, anonymous):
        """Declarations between index and end at namespace scope `scope`."""
        toks = self.toks
        while index < end:
            tok = toks[index]
            if tok in (";", "}"):
                index += 1
            elif tok == "namespace":
                index = self.namespace(index, end, scope, anonymous)
            elif tok == "extern" and index + 2 < end and toks[index + 1] == "<literal>":
                # extern "C" { ... } or extern "C" declaration: linkage stays external.
                if toks[index + 2] == "{":
                    close = matching(toks, index + 2, "{", "}")
                    self.scan(index + 3, close - 1, scope, anonymous)
                    index = close
                else:
                    index = self.statement_end(index + 2, end)[0]
            else:
                index = self.declaration(index, end, scope, anonymous)
        return index

    def namespace(self, index, end, scope, anonymous):
        toks = self.toks
        index += 1
        path = []
        while index < end and toks[index] not in ("{", "=", ";"):
            if toks[index] not in ("::", "inline"):
                path.append(toks[index])
            index += 1
        if index < end and toks[index] == "=":  # namespace alias: the same one may repeat
            stop = self.statement_end(index, end)[0]
            if anonymous and path:
                self.add(scope, path[0], "namespace=" + " ".join(toks[index + 1:stop]))
            return stop
        if index >= end or toks[index] != "{":
            return index + 1
        close = matching(toks, index, "{", "}")
        if path:
            self.scan(index + 1, close - 1, scope + path, anonymous)
        else:
            self.scan(index + 1, close - 1, scope, True)
        return close

    def statement_end(self, index, end):
        """(index past the statement, whether it had a function body) from `index`."""
        toks = self.toks
        saw_paren = False
        saw_assign = False
        class_body = False
        while index < end:
            tok = toks[index]
            if tok == ";":
                return index + 1, False
            if tok == "(":
                saw_paren = saw_paren or not saw_assign
                index = matching(toks, index, "(", ")")
                continue
            if tok == "[":
                index = matching(toks, index, "[", "]")
                continue
            if tok == "=":
                saw_assign = True
            if tok in CLASS_KEYS or tok == "enum":
                class_body = True
            if tok == "{":
                close = matching(toks, index, "{", "}")
                if saw_paren and not saw_assign and not class_body:
                    return close, True
                index = close
                continue
            index += 1
        return index, False

    def declaration(self, index, end, scope, anonymous):
        toks = self.toks
        start = index
        stop, has_body = self.statement_end(index, end)
        statement = toks[start:stop]
        while statement and statement[0] == "template":
            statement = statement[skip_template_parameters(statement, 1):]
        if not statement or statement[0] in SKIPPED_STATEMENTS:
            return stop
        if re.fullmatch(r"[A-Z][A-Z0-9_]*", statement[0]) and len(statement) > 1 and \
                statement[1] == "(":
            return stop  # a macro invocation (a test, a test suite's instantiation)
        if statement[0] == "using":
            if len(statement) > 2 and statement[1] != "namespace" and statement[2] == "=":
                if anonymous:
                    self.add(scope, statement[1], "using=" + " ".join(statement[3:]))
            return stop
        if statement[0] == "typedef":
            if anonymous:
                self.add(scope, self.typedef_name(statement))
            return stop
        specifiers = set()
        position = 0
        while position < len(statement) and statement[position] in (
                "static", "inline", "constexpr", "const", "constinit", "thread_local", "volatile",
                "[[", "maybe_unused", "nodiscard"):
            specifiers.add(statement[position])
            position += 1
        head = statement[position] if position < len(statement) else ""
        if head in CLASS_KEYS or head == "enum":
            self.type_definition(statement, position, scope, anonymous)
            return stop
        if not anonymous and "static" not in specifiers and not (
                {"const", "constexpr"} & specifiers and "inline" not in specifiers):
            return stop
        is_function, name, parameters = self.declarator(statement, position)
        if is_function and not has_body:
            return stop  # a declaration only: repeating it is harmless
        if is_function and not anonymous and "static" not in specifiers:
            return stop  # a const-returning function with external linkage
        if name and is_function:
            self.add(scope, name, "function(" + parameters + ")")
        elif name:
            self.add(scope, name)
            for extra in self.more_declarators(statement, position):
                self.add(scope, extra)
        return stop

    @staticmethod
    def typedef_name(statement):
        for tok in reversed(statement):
            if re.fullmatch(r"[A-Za-z_]\w*", tok):
                return tok
        return None

    def type_definition(self, statement, position, scope, anonymous):
        head = statement[position]
        position += 1
        scoped = False
        if head == "enum" and position < len(statement) and statement[position] in CLASS_KEYS:
            scoped = True
            position += 1
        name = None
        while position < len(statement) and statement[position] not in ("{", ":", ";"):
            if re.fullmatch(r"[A-Za-z_]\w*", statement[position]) and statement[position] not in (
                    "final", "alignas"):
                name = statement[position]
            position += 1
        if position < len(statement) and statement[position] == ":":  # bases, or an enum's type
            while position < len(statement) and statement[position] != "{":
                position += 1
        if position >= len(statement) or statement[position] != "{":
            return  # a forward declaration
        if not anonymous:
            if head in CLASS_KEYS:
                self.outside_classes.append((name, self.member_tokens(statement, position)))
            return
        self.add(scope, name)
        self.anonymous_types.add(name)
        if head == "enum" and not scoped:
            close = matching(statement, position, "{", "}")
            expect = True
            for tok in statement[position + 1:close - 1]:
                if expect and re.fullmatch(r"[A-Za-z_]\w*", tok):
                    self.add(scope, tok)
                    expect = False
                elif tok == ",":
                    expect = True

    @staticmethod
    def member_tokens(statement, opening):
        """The tokens of the bases of the class whose body opens at statement[opening], and of the
        declarations of its fields: the types of its subobjects are among them."""
        close = matching(statement, opening, "{", "}")
        result = list(statement[:opening])
        member, function, assigned = [], False, False
        index = opening + 1
        while index < close - 1:
            tok = statement[index]
            if tok == "(":
                function = function or not assigned
                index = matching(statement, index, "(", ")")
                continue
            if tok == "[":
                index = matching(statement, index, "[", "]")
                continue
            if tok == "{":
                body_end = matching(statement, index, "{", "}")
                if not function and member and member[0] in CLASS_KEYS:  # a nested class
                    result.extend(Scanner.member_tokens(statement[index:body_end], 0))
                index = body_end
                if function:
                    member, function, assigned = [], False, False
                continue
            if tok == ";":
                if not function and member and member[0] not in (
                        "using", "typedef", "friend", "static", "enum"):
                    result.extend(member)
                member, function, assigned = [], False, False
            elif tok in ("public", "protected", "private") and index + 1 < close and \
                    statement[index + 1] == ":":
                index += 2
                continue
            else:
                assigned = assigned or tok == "="
                member.append(tok)
            index += 1
        return result

    def subobject_uses(self):
        """(class, file-local type) for each class of external linkage that holds a type of the
        anonymous namespace: GCC refuses that outside the main file (-Wsubobject-linkage)."""
        return [(name, tok) for name, toks in self.outside_classes for tok in dict.fromkeys(toks)
                if tok in self.anonymous_types]

    @staticmethod
    def parameter_types(statement, opening):
        """The parameter types of the list that opens at statement[opening], names left out."""
        close = matching(statement, opening, "(", ")")
        types = []
        current = []
        depth = 0
        for tok in statement[opening + 1:close - 1] + [","]:
            if tok in ("(", "[", "{", "<"):
                depth += 1
            elif tok in (")", "]", "}", ">"):
                depth -= 1
            elif tok == ">>":
                depth -= 2
            if depth == 0 and tok == ",":
                if "=" in current:
                    current = current[:current.index("=")]
                if len(current) > 1 and re.fullmatch(r"[A-Za-z_]\w*", current[-1]) and \
                        current[-1] not in TYPE_WORDS and current[-2] != "::":
                    current = current[:-1]
                types.append(" ".join(current))
                current = []
            else:
                current.append(tok)
        return ", ".join(types)

    @staticmethod
    def declarator(statement, position):
        """(is a function, the declared name, its parameter types) of a simple declaration."""
        angle = 0
        previous = None
        index = position
        while index < len(statement):
            tok = statement[index]
            if tok == "operator" and angle == 0:
                symbol = statement[index + 1] if index + 1 < len(statement) else ""
                if symbol == "(":
                    symbol = "()"
                elif symbol == "[":
                    symbol = "[]"
                qualified = previous == "::"
                name = "operator" + (symbol if symbol in OPERATOR_SYMBOLS else " " + symbol)
                opening = index + 1
                while opening < len(statement) and statement[opening] != "(":
                    opening += 1
                if symbol == "()":
                    opening = index + 3 if index + 3 < len(statement) else opening
                parameters = Scanner.parameter_types(statement, opening)
                return True, None if qualified else name, parameters
            if tok == "<":
                angle += 1
            elif tok == ">":
                angle = max(0, angle - 1)
            elif tok == ">>":
                angle = max(0, angle - 2)
            elif angle == 0 and tok in ("(", "=", "{", ";", "[", ","):
                before = statement[index - 1] if index > position else None
                qualified = index - 2 >= position and statement[index - 2] == "::"
                if before is None or not re.fullmatch(r"[A-Za-z_]\w*", before) or qualified:
                    return tok == "(", None, ""
                if tok == "(":
                    return True, before, Scanner.parameter_types(statement, index)
                return False, before, ""
            previous = tok
            index += 1
        return False, None, ""

    @staticmethod
    def more_declarators(statement, position):
        """Names after depth-0 commas of `int a = 1, b = 2;`."""
        names = []
        depth = 0
        index = position
        while index < len(statement):
            tok = statement[index]
            if tok in ("(", "[", "{", "<"):
                depth += 1
            elif tok in (")", "]", "}", ">"):
                depth -= 1
            elif tok == "," and depth == 0:
                look = index + 1
                while look < len(statement) and statement[look] in ("*", "&", "const"):
                    look += 1
                if look + 1 < len(statement) and re.fullmatch(r"[A-Za-z_]\w*", statement[look]) \
                        and statement[look + 1] in ("=", "{", ";", "[", ","):
                    names.append(statement[look])
            index += 1
        return names


def scanned(toks):
    scanner = Scanner(toks)
    scanner.scan(0, len(toks), [], False)
    return scanner


def namespaces_and_uses(toks):
    """The namespaces a file opens, and the qualified names it starts unqualified ("testing::")
    with the namespace it is inside: (set of paths, [(enclosing path, first name)])."""
    opened, uses = set(), []
    stack = []  # one entry per open brace: the names it adds to the namespace path
    index = 0
    while index < len(toks):
        tok = toks[index]
        if tok == "namespace":
            look = index + 1
            names = []
            while look < len(toks) and toks[look] not in ("{", "=", ";"):
                if toks[look] not in ("::", "inline"):
                    names.append(toks[look])
                look += 1
            if look < len(toks) and toks[look] == "{":
                stack.append(names)
                path = tuple(name for entry in stack for name in entry)
                for depth in range(len(path) - len(names) + 1, len(path) + 1):
                    opened.add(path[:depth])
                index = look + 1
                continue
            index = look
            continue
        if tok == "{":
            stack.append([])
        elif tok == "}":
            if stack:
                stack.pop()
        elif re.fullmatch(r"[A-Za-z_]\w*", tok) and index + 1 < len(toks) and \
                toks[index + 1] == "::" and (index == 0 or toks[index - 1] not in ("::", ".", "->")):
            path = tuple(name for entry in stack for name in entry)
            if path:
                uses.append((path, tok))
        index += 1
    return opened, uses


class Namespaces:
    """The namespaces that a source opens together with the project's headers it includes."""

    def __init__(self, root):
        self.root = root
        self.cache = {}
        self.declared_cache = {}

    def _own(self, path):
        if path not in self.cache:
            try:
                with open(path, encoding="utf-8", errors="replace") as source:
                    text = source.read()
            except OSError:
                text = ""
            includes = re.findall(r'^\s*#\s*include\s+"([^"]+)"', text, flags=re.MULTILINE)
            toks = tokens(text)
            opened, uses = namespaces_and_uses(toks)
            resolved = []
            for include in includes:
                for base in (os.path.dirname(path), self.root):
                    candidate = os.path.join(base, include) if base else include
                    if os.path.isfile(candidate):
                        resolved.append(os.path.normpath(candidate))
                        break
            self.cache[path] = (opened, uses, resolved, toks)
        return self.cache[path]

    def uses(self, path):
        return self._own(path)[1]

    def tokens(self, path):
        """The tokens of `path`, read once for the namespaces and the scan."""
        return self._own(path)[3]

    def declared(self, path):
        """Every namespace opened by `path` and the headers it includes, transitively."""
        if path in self.declared_cache:
            return self.declared_cache[path]
        seen, pending, result = set(), [path], set()
        while pending:
            current = pending.pop()
            if current in seen:
                continue
            seen.add(current)
            opened, _, includes, _ = self._own(current)
            result |= opened
            pending.extend(includes)
        self.declared_cache[path] = result
        return result


def batch_sources(batch):
    with open(batch, encoding="utf-8") as unity:
        includes = re.findall(r'^\s*#\s*include\s+"([^"]+)"', unity.read(), flags=re.MULTILINE)
    base = os.path.dirname(os.path.abspath(batch))
    return [include if os.path.isabs(include) else os.path.join(base, include)
            for include in includes]


def batches(arguments):
    for argument in arguments:
        if os.path.isdir(argument):
            for folder, _, files in sorted(os.walk(argument)):
                for name in sorted(files):
                    if re.fullmatch(r"unity_\w+_cxx\.cxx", name):
                        yield os.path.join(folder, name)
        else:
            yield argument


def is_alias(signature):
    return signature is not None and signature.startswith(("using=", "namespace="))


def collide(signature, other):
    """Whether two definitions of one name in one translation unit fail to compile."""
    if signature is None or other is None:
        return True
    if is_alias(signature) and is_alias(other):
        return signature != other  # an alias may repeat what it aliases
    if is_alias(signature) or is_alias(other):
        return True
    return signature == other  # functions: overloads live side by side


def lookup_changes(source, namespaces, earlier):
    """Names that `source` starts unqualified ("testing::Message" inside namespace corvane) which
    a namespace opened by an earlier source of the batch ("corvane::testing") would capture."""
    own = namespaces.declared(source)
    found = []
    for path, name in dict.fromkeys(namespaces.uses(source)):
        for depth in range(len(path), 0, -1):
            candidate = path[:depth] + (name,)
            if candidate in own:
                break
            if candidate in earlier:
                found.append((path, name, earlier[candidate]))
                break
    return found


def problems(batch, shown, namespaces):
    """A message for every clash of the batch, and for every source of it that cannot be part of
    a batch at all."""
    seen = {}  # name -> [(source, signature)]
    opened = {}  # namespace path -> the first source of the batch that opens it
    found = []
    for source in batch_sources(batch):
        if not os.path.exists(source):
            continue
        for path, name, other in lookup_changes(source, namespaces, opened):
            found.append(f"{shown(source)} names '{name}::' inside namespace {'::'.join(path)}, "
                         f"which {shown(other)} before it in {os.path.basename(batch)} turns into "
                         f"{'::'.join(path)}::{name} (through what it includes): write "
                         f"'::{name}::', or list one in CORVANE_UNITY_SOLO_SOURCES (CMakeLists.txt)")
        for namespace in namespaces.declared(source):
            opened.setdefault(namespace, source)
        scanner = scanned(namespaces.tokens(source))
        for holder, held in scanner.subobject_uses():
            found.append(f"{shown(source)}: '{holder}' holds the file-local type '{held}', which GCC "
                         "refuses outside a translation unit's main file (-Wsubobject-linkage): "
                         "list the file in CORVANE_UNITY_SOLO_SOURCES (CMakeLists.txt), or take "
                         "the type out of the anonymous namespace")
        for key, signature in dict.fromkeys(scanner.names):
            earlier = seen.setdefault(key, [])
            other = next((other for other, other_signature in earlier
                          if other != source and collide(signature, other_signature)), None)
            if other:
                scope, name = key
                where = (scope + "::" if scope else "") + name
                found.append(f"{shown(other)} and {shown(source)} both define the file-local "
                             f"'{where}' and share {os.path.basename(batch)}: rename one, or list "
                             "one in CORVANE_UNITY_SOLO_SOURCES (CMakeLists.txt)")
            earlier.append((source, signature))
    return found


def main(arguments):
    stamp = None
    root = None
    while len(arguments) >= 2 and arguments[0] in ("--stamp", "--root"):
        if arguments[0] == "--stamp":
            stamp = arguments[1]
        else:
            root = arguments[1]
        arguments = arguments[2:]
    shown = (lambda path: os.path.relpath(path, root)) if root else (lambda path: path)
    failures = 0
    namespaces = Namespaces(root or os.getcwd())
    for batch in batches(arguments):
        for message in problems(batch, shown, namespaces):
            print("unity names: " + message, file=sys.stderr)
            failures += 1
    if failures:
        return 1
    if stamp:
        with open(stamp, "w", encoding="utf-8"):
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
