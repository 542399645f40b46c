#!/usr/bin/env python3
"""The include order of NESK's folders, as a rule.

Every folder of the program sits at one layer and may include only the folders this table allows
it (its own folder always). A folder that is not in the table fails too, so a new folder gets its
place here when it is made. docs/architecture.md explains the layers; this table is what holds.

Usage: check_layers.py [source root]  (exit status 1 and one line per wrong include)
"""
import pathlib
import re
import sys

# folder -> the folders its files may include, lowest layer first.
LAYERS = {
    "base": set(),
    "urlpattern": {"base"},
    "access": {"base", "urlpattern"},
    "port": {"base"},
    "bridge": {"base", "urlpattern", "access", "port"},
    "assets/icon": {"base"},
    "assets": {"base", "access", "port", "assets/icon"},
    "assets/tools": {"base", "assets", "assets/icon"},
    "config": {"base", "access", "assets", "assets/icon"},
    "config/tools": {"base", "config", "assets/icon"},
    "shell/scripts": set(),
    "shell/os": set(),
    "shell/policy": {"base", "access", "config", "port", "shell/scripts"},
    "shell/app": {"base", "access", "config", "port", "shell/policy", "shell/os"},
    "shell/linux": {"base", "config", "port", "shell/policy", "shell/scripts", "shell/app"},
    "shell/apple": {"base", "config", "port", "shell/policy", "shell/scripts", "shell/app"},
    # An adapter translates: it reaches the core through shell/app and its own platform's rules,
    # never the decisions behind them.
    "shell/gtk": {"base", "config", "port", "shell/app", "shell/linux"},
    "shell/macos": {"base", "config", "port", "shell/app", "shell/apple"},
    "src": {"base", "access", "bridge", "assets", "config", "port", "shell/os", "shell/policy",
            "shell/linux", "shell/apple", "shell/app", "shell/gtk", "shell/macos"},
}

# Tests, benchmarks and fuzzers stand above the program and may include any of it.
OUTSIDE = ("tests", "bench", "fuzz", "urlpattern/tests", "urlpattern/fuzz", "build", "demo", "docs", "scripts")
SOURCES = {".hpp", ".cpp", ".h", ".mm", ".c"}
# Quoted includes, and angle-bracket ones that name a folder of the project (so writing
# <shell/app/event_loop.hpp> cannot slip past the table).
PROJECT_FOLDERS = ("base", "urlpattern", "access", "port", "bridge", "assets", "config", "shell", "src")
INCLUDE = re.compile(r'^\s*#\s*(?:include|import)\s+(?:"([^"]+)"|<((?:%s)/[^>]+)>)' % "|".join(PROJECT_FOLDERS),
                     re.MULTILINE)


def folder_of(relative):
    return str(pathlib.PurePosixPath(relative).parent)


def check(root):
    root = pathlib.Path(root)
    problems = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in SOURCES or not path.is_file():
            continue
        relative = path.relative_to(root).as_posix()
        if relative.startswith(tuple(o + "/" for o in OUTSIDE)) or relative.startswith("."):
            continue
        here = folder_of(relative)
        if here not in LAYERS:
            problems.append(f"{relative}: folder {here} has no place in the layer table")
            continue
        for line_number, target in _includes(path):
            there = folder_of(target)
            if there == here or there == ".":
                continue
            if there not in LAYERS:
                problems.append(f"{relative}:{line_number}: includes {target}, whose folder has no layer")
            elif there not in LAYERS[here]:
                problems.append(f"{relative}:{line_number}: {here} may not include {target} ({there})")
    return problems


def _includes(path):
    text = path.read_text(encoding="utf-8", errors="replace")
    for match in INCLUDE.finditer(text):
        yield text.count("\n", 0, match.start()) + 1, match.group(1) or match.group(2)


def main(argv):
    root = argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parents[2]
    problems = check(root)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
