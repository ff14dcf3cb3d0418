#!/usr/bin/env python3
"""Fails when a room of src/ includes one the table does not allow, or the rooms form a cycle.

A room is a top folder of src/ (`ui`), or a folder inside one (`platform/graphics`), whose
files are not counted as the top folder's; each room is one library. A file's
`#include "platform/graphics/graphics.h"` is an arrow from its room to `platform/graphics`.
Every room needs a row in scripts/layers.txt, every arrow must be one of that row's, and the
arrows must form no cycle, so every library can be built and tested on top of the ones below.
"""
import pathlib
import re
import sys

scripts = pathlib.Path(__file__).resolve().parent
root = scripts.parent / "src"
table_path = scripts / "layers.txt"
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def room_of(parts):
    """The room of a path given as its parts below src/: the top folder, or its sub-folder."""
    return "/".join(parts[:2]) if len(parts) > 2 else parts[0]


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


def read_arrows(rooms):
    arrows = {}
    for path in root.rglob("*"):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        folder = room_of(path.relative_to(root).parts)
        rooms.add(folder)
        for line in path.read_text(encoding="utf-8", errors="replace").splitlines():
            match = include.match(line)
            parts = match.group(1).split("/") if match else []
            if len(parts) < 2 or not (root / parts[0]).is_dir():
                continue
            target = room_of(parts)
            if target != folder:
                arrows.setdefault(folder, {}).setdefault(target, path.relative_to(root))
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
rooms = set()
arrows = read_arrows(rooms)
for folder in sorted(arrows):
    print(f"{folder} -> {', '.join(sorted(arrows[folder]))}")
failed = False
for folder in sorted(rooms - allowed.keys()):
    print(f"room without a row in {table_path.name}: {folder}", file=sys.stderr)
    failed = True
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
