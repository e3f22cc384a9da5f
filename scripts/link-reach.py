#!/usr/bin/env python3
"""What an executable of a build folder really reaches: its link's inputs resolved as the
linker does (an archive member once one of its symbols is needed, a shared library whole,
with its own undefined symbols then needed too; a weak reference brings nothing in), from
the executable's own objects, and with --with-undefined from the link's --undefined options
too (those its libraries add). Prints, for each project library of the link, how many of
its objects the executable reaches: a library it never reaches could go from its link, and
an archive of which it reaches a few members could hold those in a library of their own.

usage: scripts/link-reach.py BUILD TARGET [--with-undefined] [--why TEXT]
  --why TEXT  the chain of references from the executable's objects to the first reached
              object or library whose name contains TEXT.
"""
import argparse
import collections
import os
import re
import shlex
import subprocess
import sys

STRONG = set('TDBRGSVu')  # weak definitions (W, V of a weak object) yield to strong ones


def link_command(build, target):
    run = subprocess.run(['ninja', '-C', build, '-t', 'commands', target],
                         capture_output=True, text=True)
    out = run.stdout.splitlines()
    if run.returncode or not out:
        raise LookupError(f'no commands for {target} in {build}')
    return out[-1]


def symbols(args):
    """(member, symbol, type) triples of nm's portable output over ARGS."""
    out = subprocess.run(['nm', '-A', '-P'] + args, capture_output=True, text=True).stdout
    for line in out.splitlines():
        head, _, rest = line.partition(': ')
        parts = rest.split()
        if len(parts) >= 2:
            yield head, parts[0], parts[1]


def object_count(build, lib):
    """The number of objects a project shared library is built from."""
    try:
        command = link_command(build, os.path.relpath(lib, build))
    except LookupError:
        return None
    return sum(1 for t in shlex.split(command) if t.endswith('.o')) or None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('build')
    parser.add_argument('target')
    parser.add_argument('--why')
    parser.add_argument('--with-undefined', action='store_true')
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    try:
        tokens = shlex.split(link_command(build, args.target))
    except LookupError as e:
        sys.exit(str(e))

    def in_build(t):
        p = os.path.normpath(os.path.join(build, t))
        return p if p.startswith(build + os.sep) and os.path.exists(p) else None

    objects, archives, shared, roots = [], [], [], set()
    for t in tokens:
        for sym in re.findall(r'--undefined=([^,\s]+)', t):
            roots.add(sym)
        path = in_build(t)
        if not path:
            continue
        kind = (objects if t.endswith('.o') else archives if t.endswith('.a') else
                shared if re.search(r'\.so(\.\d+)*$', t) else None)
        if kind is not None and path not in kind:  # the link repeats archives it rescans
            kind.append(path)

    # A node is an object, an archive member ("lib.a[m.o]") or a whole shared library.
    defined, needs = {}, collections.defaultdict(set)
    owner = {}

    def add(node, sym, kind):
        if kind == 'U':  # a weak reference (w, v) never brings a member in
            needs[node].add(sym)
        elif kind not in 'Nanvw?':
            best = defined.get(sym)
            if best is None or (kind in STRONG and best[1] not in STRONG):
                defined[sym] = (node, kind)

    for o in objects:
        for _, sym, kind in symbols([o]):
            add(o, sym, kind)
    members = collections.defaultdict(set)
    for a in archives:
        for head, sym, kind in symbols([a]):
            node = head if head.endswith(']') else f'{a}[{head}]'
            members[a].add(node)
            owner[node] = a
            add(node, sym, kind)
    for s in shared:
        for _, sym, kind in symbols(['-D', s]):
            add(s, sym, kind)
        owner[s] = s

    reached, why = set(objects), {}
    todo = list(objects)
    for sym in sorted(roots) if args.with_undefined else ():
        node = defined.get(sym, (None,))[0]
        if node and node not in reached:
            reached.add(node)
            why[node] = ('--undefined', sym)
            todo.append(node)
    while todo:
        node = todo.pop()
        for sym in needs[node]:
            other = defined.get(sym, (None,))[0]
            if other and other not in reached:
                reached.add(other)
                why[other] = (node, sym)
                todo.append(other)

    def short(p):
        return os.path.relpath(p, build) if p.startswith(build) else p

    total = 0
    rows = []
    for a in archives:
        n = sum(1 for m in members[a] if m in reached)
        total += n
        rows.append((n, f'{n:5} of {len(members[a]):4}  {short(a)}'))
    for s in shared:
        count = object_count(build, s)
        n = (count or 1) if s in reached else 0
        total += n
        rows.append((n, f'{n:5} of {count or "?":>4}  {short(s)} (whole)'))
    for _, row in sorted(rows, key=lambda r: -r[0]):
        print(row)
    print(f'{total} library objects reached, {len(objects)} of its own')

    if args.why:
        hit = next((n for n in sorted(reached) if args.why in short(n)), None)
        if not hit:
            sys.exit(f'nothing reached matches {args.why}')
        while hit in why:
            source, sym = why[hit]
            demangled = subprocess.run(['c++filt', sym], capture_output=True,
                                       text=True).stdout.strip() or sym
            print(f'{short(hit)}\n    <- {demangled} needed by {short(source)}')
            if source == '--undefined':
                break
            hit = source


if __name__ == '__main__':
    main()
