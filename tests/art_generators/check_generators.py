#!/usr/bin/env python3
"""Checks that an art generator in tools/ still writes exactly the committed art, so
that a studio can run it again without undoing a hand edit (a hand edit moves into
the generator, or the generator's output is committed).

  check_generators.py FAMILY   FAMILY is one of scene_art, menu_art, maze_art,
                               patients, sounds

The generator runs into a scratch folder laid out like assets/; every file it
writes must equal the committed file of the same path byte for byte (the sounds
too: sox runs seeded, and the same Debian packages encode alike). In the folders a
generator writes alone, a committed file it no longer writes is reported as well.
Exit 77 when the generator's tools are missing (the sounds need sox and espeak-ng).
"""
import difflib
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
SKIP = 77


def python_tool(name, *args):
    return [sys.executable, os.path.join(ROOT, "tools", name), *args]


# family: (generator, command given the scratch assets folder, folders it writes alone,
# programs it needs)
FAMILIES = {
    "scene_art": ("tools/make-scene-art", lambda out: python_tool("make-scene-art", "--assets", out),
                  ("Art/Closeup", "Art/Dirt", "Art/Puzzle", "Art/Tongue", "Gameplay/TeethPuzzle",
                   "Gameplay/ToungZoom"), ()),
    "menu_art": ("tools/make-menu-art",
                 lambda out: python_tool("make-menu-art", "--out", os.path.join(out, "Art", "UI")),
                 (), ()),
    "maze_art": ("tools/make-maze-art", lambda out: python_tool("make-maze-art", "--assets", out),
                 ("Art/MiniGame2",), ()),
    "patients": ("tools/make-patients",
                 lambda out: python_tool("make-patients", "--out", os.path.join(out, "Art", "Patients"),
                                         "--rooms", os.path.join(out, "Art", "Rooms")),
                 ("Art/Patients",), ()),
    "sounds": ("tools/make-sounds",
               lambda out: ["bash", os.path.join(ROOT, "tools", "make-sounds"), "--out",
                            os.path.join(out, "Sounds"), "--jobs", "3"],
               ("Sounds",), ("sox", "soxi", "espeak-ng")),
}


def files_under(top):
    for folder, _, names in os.walk(top):
        for name in names:
            yield os.path.relpath(os.path.join(folder, name), top).replace(os.sep, "/")


def first_difference(committed, written, rel, generator):
    try:
        old, new = committed.decode("utf-8"), written.decode("utf-8")
    except UnicodeDecodeError:
        return (f"  sha256 committed {hashlib.sha256(committed).hexdigest()[:16]}, "
                f"written {hashlib.sha256(written).hexdigest()[:16]}")
    # SVGs are often one long line: compare element by element.
    split = (lambda t: t.replace(">", ">\n").splitlines()) if rel.endswith(".svg") else str.splitlines
    diff = difflib.unified_diff(split(old), split(new), f"assets/{rel}", f"{generator}: {rel}", n=1,
                                lineterm="")
    lines = [line if len(line) < 200 else line[:200] + "..." for line in list(diff)[:10]]
    return "\n".join("  " + line for line in lines) or "  (only line endings differ)"


def check(family):
    generator, command, owned, needs = FAMILIES[family]
    missing = [p for p in needs if shutil.which(p) is None]
    if missing:
        print(f"{generator} not checked: {', '.join(missing)} not installed (tools/setup installs them)")
        return SKIP
    with tempfile.TemporaryDirectory() as out:
        run = subprocess.run(command(out), capture_output=True, text=True, cwd=ROOT)
        if run.returncode:
            print(f"{generator} failed ({run.returncode}):\n{run.stdout[-2000:]}{run.stderr[-2000:]}")
            return 1
        written = sorted(files_under(out))
        if not written:
            print(f"{generator} wrote nothing into {out}")
            return 1
        bad = []
        for rel in written:
            committed_path = os.path.join(ASSETS, rel)
            with open(os.path.join(out, rel), "rb") as f:
                new = f.read()
            if not os.path.exists(committed_path):
                bad.append(f"assets/{rel} is written by {generator} but not committed")
                continue
            with open(committed_path, "rb") as f:
                old = f.read()
            if old != new:
                bad.append(f"assets/{rel} differs from what {generator} writes:\n"
                           + first_difference(old, new, rel, generator))
        for folder in owned:
            for rel in sorted(files_under(os.path.join(ASSETS, folder))):
                rel = f"{folder}/{rel}"
                if rel not in written:
                    bad.append(f"assets/{rel} sits in {folder}, which {generator} writes alone, "
                               "but it no longer writes it")
    for line in bad:
        print(line)
    print(f"{len(written)} files written by {generator} compared with assets/: "
          f"{len(bad)} out of step")
    if bad:
        print(f"After changing {generator} (or the tools/scenes modules it reads), run it and "
              "commit what it writes; a hand edit of the committed art moves into the "
              "generator first, or the next run undoes it.")
    return 1 if bad else 0


if __name__ == "__main__":
    if len(sys.argv) != 2 or sys.argv[1] not in FAMILIES:
        sys.exit(__doc__)
    sys.exit(check(sys.argv[1]))
