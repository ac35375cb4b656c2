#!/usr/bin/env python3
"""Checks of the scene builders in tools/scenes.

  check_builders.py alone      every builder module imports, and builds, in a fresh
                               interpreter of its own (no module leans on another
                               having been imported first)
  check_builders.py committed  tools/make-scenes, run into a scratch folder, writes
                               exactly the committed assets/scenes files
"""
import concurrent.futures
import difflib
import os
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
BUILDERS = os.path.join(ROOT, "tools", "scenes")
SCENES = os.path.join(ROOT, "assets", "scenes")
# The mark tools/make-scenes writes at the top of every scene file it owns.
WRITTEN_MARK = '"Written by tools/make-scenes'

ALONE = """
import importlib, sys
sys.path.insert(0, {root!r})
module = importlib.import_module("tools.scenes." + {name!r})
if hasattr(module, "build"):
    module.build()
"""


def import_alone(name):
    run = subprocess.run([sys.executable, "-c", ALONE.format(root=ROOT, name=name)],
                         capture_output=True, text=True, cwd=ROOT)
    return name, run.returncode, run.stderr.strip().splitlines()[-1:] if run.returncode else []


def check_alone():
    names = sorted(f[:-3] for f in os.listdir(BUILDERS)
                   if f.endswith(".py") and f != "__init__.py")
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(import_alone, names))
    failed = [(n, err) for n, rc, err in results if rc]
    for name, err in failed:
        print(f"tools/scenes/{name}.py does not import and build on its own: {' '.join(err)}")
    print(f"{len(names) - len(failed)} of {len(names)} builder modules import and build alone")
    return not failed


def first_difference(committed, written, name):
    diff = difflib.unified_diff(committed.splitlines(), written.splitlines(),
                                f"assets/scenes/{name}", f"tools/make-scenes: {name}",
                                n=1, lineterm="")
    return "\n".join(list(diff)[:12])


def check_committed():
    with tempfile.TemporaryDirectory() as out:
        run = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "make-scenes"),
                              "--out", out], capture_output=True, text=True, cwd=ROOT)
        if run.returncode:
            print(f"tools/make-scenes failed:\n{run.stderr}")
            return False
        written = sorted(os.listdir(out))
        ok = True
        for name in written:
            committed_path = os.path.join(SCENES, name)
            with open(os.path.join(out, name), "rb") as f:
                new = f.read()
            if not os.path.exists(committed_path):
                print(f"assets/scenes/{name} is written by tools/make-scenes but not committed")
                ok = False
                continue
            with open(committed_path, "rb") as f:
                old = f.read()
            if old != new:
                print(f"assets/scenes/{name} differs from what tools/make-scenes writes "
                      "(re-run tools/make-scenes after changing a builder):")
                print(first_difference(old.decode(), new.decode(), name))
                ok = False
        for name in sorted(set(os.listdir(SCENES)) - set(written)):
            with open(os.path.join(SCENES, name)) as f:
                if WRITTEN_MARK in f.read(200):
                    print(f"assets/scenes/{name} says tools/make-scenes wrote it, "
                          "but no builder does any more")
                    ok = False
        print(f"{len(written)} files written by tools/make-scenes compared with assets/scenes")
        return ok


if __name__ == "__main__":
    checks = {"alone": check_alone, "committed": check_committed}
    if len(sys.argv) != 2 or sys.argv[1] not in checks:
        sys.exit(__doc__)
    sys.exit(0 if checks[sys.argv[1]]() else 1)
