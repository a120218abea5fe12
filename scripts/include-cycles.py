#!/usr/bin/env python3
"""Lists include cycles among the files under src/.

A header and its source file (X.h, X.cpp) count as one unit, the class they hold: a unit
depends on every unit whose header it includes, from either file. Every group of units that
reach each other is printed, one group a line; the exit code is 1 when there is any.

    scripts/include-cycles.py [SOURCE_DIR]     # default: src/ next to this script
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def units(root):
    found = {}
    for folder, _, names in os.walk(root):
        for name in names:
            stem, ext = os.path.splitext(name)
            if ext in ('.h', '.hpp', '.cpp'):
                unit = os.path.relpath(os.path.join(folder, stem), root)
                found.setdefault(unit, []).append(os.path.join(folder, name))
    return found


def dependencies(root, found):
    graph = {unit: set() for unit in found}
    for unit, paths in found.items():
        for path in paths:
            with open(path, encoding='utf-8', errors='replace') as source:
                text = source.read()
            for included in INCLUDE.findall(text):
                for base in (os.path.dirname(path), root):
                    target = os.path.relpath(
                        os.path.splitext(os.path.normpath(os.path.join(base, included)))[0], root)
                    if target in found and os.path.exists(os.path.join(base, included)):
                        if target != unit:
                            graph[unit].add(target)
                        break
    return graph


def cycles(graph):
    """Strongly connected components of more than one unit (Tarjan)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    counter = [0]

    def visit(unit):
        index[unit] = low[unit] = counter[0]
        counter[0] += 1
        stack.append(unit)
        on_stack.add(unit)
        for target in sorted(graph[unit]):
            if target not in index:
                visit(target)
                low[unit] = min(low[unit], low[target])
            elif target in on_stack:
                low[unit] = min(low[unit], index[target])
        if low[unit] == index[unit]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == unit:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    sys.setrecursionlimit(10000)
    for unit in sorted(graph):
        if unit not in index:
            visit(unit)
    return groups


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), '..', 'src')
    root = os.path.normpath(root)
    groups = cycles(dependencies(root, units(root)))
    for group in groups:
        print('include cycle: ' + ' <-> '.join(group))
    if not groups:
        print('no include cycle among the files under ' + root)
    return 1 if groups else 0


if __name__ == '__main__':
    sys.exit(main())
