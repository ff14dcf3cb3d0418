#!/usr/bin/env python3
"""Fails when the source folders' libraries include each other in a cycle.

Each top folder of src/ is one library; a file's `#include "folder/..."` is an arrow from its
folder to that folder. The arrows must form no cycle, so every library can be built and tested
on top of the ones below it.
"""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent / "src"
include = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')
arrows = {}
for path in root.rglob("*"):
    if path.suffix not in (".h", ".cpp") or not path.is_file():
        continue
    folder = path.relative_to(root).parts[0]
    for line in path.read_text(encoding="utf-8", errors="replace").splitlines():
        match = include.match(line)
        if match and match.group(1) != folder and (root / match.group(1)).is_dir():
            arrows.setdefault(folder, {}).setdefault(match.group(1), path.relative_to(root))

def find_cycle():
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for target in sorted(arrows.get(node, {})):
            if state.get(target) == "open":
                return stack[stack.index(target):] + [target]
            if target not in state:
                cycle = visit(target)
                if cycle:
                    return cycle
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(arrows):
        if node not in state:
            cycle = visit(node)
            if cycle:
                return cycle
    return None

cycle = find_cycle()
for folder in sorted(arrows):
    print(f"{folder} -> {', '.join(sorted(arrows[folder]))}")
if cycle:
    steps = [f"{a} -> {b} (src/{arrows[a][b]})" for a, b in zip(cycle, cycle[1:])]
    print("cycle between the source folders: " + "; ".join(steps), file=sys.stderr)
    sys.exit(1)
