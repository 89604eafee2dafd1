#!/usr/bin/env python3
"""Checks the libraries' sources with clang++ -fsyntax-only, with the flags of
a configured build (its compile_commands.json) and -Wall -Wextra -Werror, so
that code which only GCC accepts is caught. Nothing is linked or written.

Usage: clang-syntax.py <build directory> [jobs]
"""
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def library_sources(build):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    libs = os.path.join(root, "libs") + os.sep
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    for entry in entries:
        path = entry["file"]
        if path.startswith(libs) and os.sep + "tests" + os.sep not in path:
            yield entry


def clang_command(entry):
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    out = ["clang++", "-fsyntax-only", "-Wall", "-Wextra", "-Werror"]
    skip = False
    for arg in args[1:]:
        if skip:
            skip = False
        elif arg in ("-o", "-c"):
            skip = arg == "-o"
        else:
            out.append(arg)
    return out


def check(entry):
    run = subprocess.run(clang_command(entry), cwd=entry["directory"],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return entry["file"], run.returncode, run.stdout


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count()
    failed = 0
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for path, code, output in pool.map(check, list(library_sources(build))):
            if code != 0:
                failed += 1
                sys.stderr.write(output)
    if failed:
        sys.stderr.write("clang-syntax: %d source(s) fail under clang++\n" % failed)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
