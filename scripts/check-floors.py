#!/usr/bin/env python3
"""`make check` runs this first: every include of the program's own headers must keep to the floors.

Data flows app -> ui -> core -> platform -> base. Each room below may include its own headers and those of
the rooms listed for it; anything else fails the check, with the line that broke it. A platform backend
may include the backends it is built on, as its CMake target links them: the table says the same as the
links in platform/CMakeLists.txt, so adding a link between backends is adding it here as well.
Files are given by their paths from the root of the tree; without arguments, every C++ file git knows of
below base/, core/, platform/, ui/ and app/ (the tests and benchmarks may include anything they test).
"""
import os
import pathlib
import re
import subprocess
import sys

INTERFACES = "platform"  # the service interfaces at platform's top
BACKENDS = {
    "dummy": [],
    "fontconfig": [],
    "iconv": [],
    "jpeg": [],
    "keys": [],
    "portal": ["x11", "posix"],
    "posix": [],
    "qt": ["ui/support", "posix"],  # its boxes follow the windows' rules for owner and place; programs start on posix
    "std": [],
    "storm": ["posix"],
    "wine": ["winereg", "posix"],
    "winereg": ["posix"],
    "x11": ["posix", "wine"],
}
ROOMS = {
    "base": ["base"],
    INTERFACES: ["base", INTERFACES],
    "core": ["base", INTERFACES, "core"],
    "ui": ["core", INTERFACES, "ui", "ui/support"],
    "ui/support": ["ui/support"],
    # The composition root builds every piece, and so may include any.
    "app": ["app", "base", "core", INTERFACES, "ui", "ui/support"] + [f"platform/{b}" for b in BACKENDS],
}
for backend, built_on in BACKENDS.items():
    ROOMS[f"platform/{backend}"] = ["base", INTERFACES, f"platform/{backend}"] + [
        b if "/" in b else f"platform/{b}" for b in built_on
    ]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def room_of(path):
    """The room of a file or an included header: platform/x11/X11Display.h is in platform/x11."""
    parts = path.split("/")
    if parts[0] in ("platform", "ui") and len(parts) > 2:
        return "/".join(parts[:2])
    return parts[0] if len(parts) > 1 else None


def faults(path):
    allowed = ROOMS.get(room_of(path))
    if allowed is None:
        return [f"{path}: in no room the floors know"]
    found = []
    for number, line in enumerate(pathlib.Path(path).read_text(errors="replace").splitlines(), 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        header = match.group(1)
        target = room_of(header)
        if target is None:
            found.append(f"{path}:{number}: {header}: include the program's headers by their path from the root")
        elif target not in allowed:
            shown = ", ".join(f"{room}/*.h" if room == INTERFACES else f"{room}/" for room in allowed)
            found.append(f"{path}:{number}: {header}: {room_of(path)}/ may include only {shown}")
    return found


def main():
    os.chdir(pathlib.Path(__file__).resolve().parent.parent)
    paths = sys.argv[1:] or subprocess.run(
        ["git", "ls-files", "--cached", "--others", "--exclude-standard", "--"]
        + [f"{room}/*.{ext}" for room in ("base", "core", "platform", "ui", "app") for ext in ("cpp", "h")],
        check=True, capture_output=True, text=True).stdout.split()
    found = [fault for path in paths for fault in faults(path)]
    for fault in found:
        print(fault, file=sys.stderr)
    if found:
        print(f"check-floors: {len(found)} include(s) against the floors", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
