#!/usr/bin/env python3
"""Fails when a source folder includes one the table does not allow, or the folders form a cycle.

Each top folder of src/ is one library; a file's `#include "folder/..."` is an arrow from its
folder to that folder. Every arrow must be one of those in scripts/layers.txt, and the arrows
must form no cycle, so every library can be built and tested on top of the ones below it.
"""
import pathlib
import re
import sys

scripts = pathlib.Path(__file__).resolve().parent
root = scripts.parent / "src"
table_path = scripts / "layers.txt"
include = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')


def read_table():
    allowed = {}
    for number, line in enumerate(table_path.read_text(encoding="utf-8").splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        source, arrow, targets = line.partition("->")
        if not arrow or not source.strip():
            sys.exit(f"{table_path}:{number}: expected 'folder -> folder, ...'")
        names = {name.strip() for name in targets.split(",") if name.strip()}
        allowed.setdefault(source.strip(), set()).update(names)
    return allowed


def read_arrows():
    arrows = {}
    for path in root.rglob("*"):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        folder = path.relative_to(root).parts[0]
        for line in path.read_text(encoding="utf-8", errors="replace").splitlines():
            match = include.match(line)
            if match and match.group(1) != folder and (root / match.group(1)).is_dir():
                arrows.setdefault(folder, {}).setdefault(match.group(1), path.relative_to(root))
    return arrows


def find_cycle(arrows):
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


allowed = read_table()
arrows = read_arrows()
for folder in sorted(arrows):
    print(f"{folder} -> {', '.join(sorted(arrows[folder]))}")
failed = False
for folder in sorted(arrows):
    for target in sorted(arrows[folder]):
        if target not in allowed.get(folder, set()):
            print(f"arrow not in {table_path.name}: {folder} -> {target} "
                  f"(src/{arrows[folder][target]})", file=sys.stderr)
            failed = True
cycle = find_cycle(arrows)
if cycle:
    steps = [f"{a} -> {b} (src/{arrows[a][b]})" for a, b in zip(cycle, cycle[1:])]
    print("cycle between the source folders: " + "; ".join(steps), file=sys.stderr)
    failed = True
sys.exit(1 if failed else 0)
