#!/usr/bin/python3
"""Lists the functions of the page's program that can be on the stack while it waits for a box,
a question or the file dialog, for emscripten's ASYNCIFY_ONLY: only these are instrumented to
be unwound and rewound, which keeps the rest of the WebAssembly as small and fast as without
Asyncify.

The waits are the imports that emscripten names __asyncjs__* (EM_ASYNC_JS). A function is
listed when a call chain from it can reach one of them:
  - a direct call;
  - call_indirect of a type: any function in the table of exactly that type (WebAssembly
    checks the type at the call, so no other can be called);
  - invoke_SIG (emscripten's calls that may throw, through JavaScript): the function at the
    table index when the call names it as a constant, else any function in the table of
    the signature SIG spells.
This errs only on the side of listing more. It reads the program linked with its names and
without Asyncify (wasm-dis's text), the same functions as the optimizer will see; functions the
optimizer inlines away simply match nothing.

Usage: asyncify_list.py WASM_DIS PROGRAM.wasm OUT
  WASM_DIS  binaryen's disassembler
  OUT gets the names, comma-separated, as binaryen's asyncify-onlylist reads them from a file.
"""
import collections
import re
import subprocess
import sys

NAME = r'\$((?:[^\s()\\]|\\[0-9a-fA-F]{2}|\\.)+)'
LETTERS = {'i': 'i32', 'j': 'i64', 'f': 'f32', 'd': 'f64'}


def unescape(name):
    """wasm-dis writes characters of a name outside identifiers as \\XX."""
    return re.sub(r'\\([0-9a-fA-F]{2})', lambda m: chr(int(m.group(1), 16)), name)


def signature(text):
    """(params, results) of a function's or type's declaration text."""
    params = ' '.join(re.findall(r'\(param (?:\$\S+ )?([a-z0-9 ]+)\)', text)).split()
    results = ' '.join(re.findall(r'\(result ([a-z0-9 ]+)\)', text)).split()
    return tuple(params), tuple(results)


def invoke_signature(import_name):
    """invoke_vii calls a function (i32, i32) -> (); the first letter is the result."""
    code = import_name.split('invoke_', 1)[1]
    results = () if code[0] == 'v' else (LETTERS[code[0]],)
    return tuple(LETTERS[c] for c in code[1:]), results


class Program:
    def __init__(self, wat):
        self.types = {}  # type name -> signature
        self.imports = {}  # function name -> import name
        self.functions = {}  # function name -> signature (imports too)
        self.table = {}  # table index -> function name
        self.callers = collections.defaultdict(set)  # callee -> functions that may call it
        self.typed_callers = collections.defaultdict(set)  # signature -> its indirect callers
        self.read(wat)

    def read(self, wat):
        current = None
        invoke = None  # the invoke import whose first operand comes on the next line
        for line in wat.split('\n'):
            text = line.strip()
            if line.startswith(' (type '):
                m = re.match(r'\(type ' + NAME + r' \(func(.*)\)\)$', text)
                self.types[m.group(1)] = signature(m.group(2))
            elif line.startswith(' (import '):
                m = re.search(r'\(func ' + NAME + r'(.*)\)\)$', text)
                if m:
                    self.imports[m.group(1)] = text.split('"')[3]
                    self.functions[m.group(1)] = signature(m.group(2))
            elif line.startswith(' (elem '):
                m = re.match(r'\(elem (?:\$\S+ )?\(i32\.const (\d+)\)(?: func)?(.*)\)$', text)
                for i, name in enumerate(re.findall(NAME, m.group(2))):
                    self.table[int(m.group(1)) + i] = name
            elif line.startswith(' (func '):
                m = re.match(r'\(func ' + NAME + r'(.*)$', text)
                current = m.group(1)
                self.functions[current] = signature(m.group(2))
            elif current is not None and line.startswith('  '):
                if invoke is not None:
                    m = re.match(r'\(i32\.const (\d+)\)$', text)
                    if m and int(m.group(1)) in self.table:
                        self.callers[self.table[int(m.group(1))]].add(current)
                    else:
                        self.typed_callers[invoke_signature(invoke)].add(current)
                    invoke = None
                m = re.match(r'\((?:return_)?call ' + NAME, text)
                if m:
                    callee = m.group(1)
                    if re.search(r'(^|\$)invoke_', self.imports.get(callee, '')):
                        invoke = self.imports[callee]
                    else:
                        self.callers[callee].add(current)
                    continue
                m = re.match(r'\((?:return_)?call_indirect (?:\$\S+ )?\(type ' + NAME, text)
                if m:
                    self.typed_callers[self.types[m.group(1)]].add(current)
        if not self.functions or not self.table:
            sys.exit('asyncify_list: no functions or no table read; is this wasm-dis text?')

    def waiting(self):
        """Every function from which a wait can be reached, without the waits themselves."""
        waits = {f for f, name in self.imports.items() if name.startswith('__asyncjs__')}
        if not waits:
            sys.exit('asyncify_list: the program has no __asyncjs__ import to wait on')
        in_table = set(self.table.values())
        found, work = set(waits), list(waits)
        while work:
            f = work.pop()
            callers = set(self.callers[f])
            if f in in_table:
                callers |= self.typed_callers[self.functions[f]]
            for caller in callers - found:
                found.add(caller)
                work.append(caller)
        return found - waits


def pattern(name):
    """A name as binaryen's list takes it: commas inside brackets are kept together, so a name
    whose brackets do not pair up (an operator<, say) becomes its prefix and a wildcard."""
    depth = 0
    for i, c in enumerate(name):
        depth += (c in '(<[{') - (c in ')>]}')
        if depth < 0:
            break
    if depth == 0:
        return name
    cut = min(i for i, c in enumerate(name) if c in '(<[{)>]},')
    return name[:cut] + '*'


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    wat = subprocess.run(argv[1:3], check=True, capture_output=True, text=True).stdout
    names = sorted({pattern(unescape(f)) for f in Program(wat).waiting()})
    with open(argv[3], 'w', encoding='utf-8') as f:
        f.write(','.join(names))
    print(f'{len(names)} functions can wait for a box or dialog')


if __name__ == '__main__':
    main(sys.argv)
