#!/usr/bin/env python3
"""Checks that every library includes only headers of libraries below it.

Reads every '#include "..."' of the project's sources and fails, naming the
file and line, when a library includes a header of a library above it (or of
a library beside it that it does not link) in the link order below. A test
folder may include its own library, what its library may include, and the
libraries (test helpers included) its CMakeLists.txt gives its tests through
TEST_DEPENDS, with what those may include. bench/ and fuzz/ may include
anything. A library folder the order does not name is an error too, so that a
new library states its place.

Usage: check-layers.py [--root DIR]   (default: the tree holding this script)
"""
import argparse
import os
import re
import sys

# Lowest first. Libraries on one level may not include each other unless one
# links the other (DEPENDS in its CMakeLists.txt).
LEVELS = [
    ["base"],
    ["geometry"],
    ["femodel"],
    ["records"],
    ["topology"],
    ["mesher"],
    ["flaws"],
    ["transforms"],
    ["fracture"],
    ["growth"],
    ["solvers/abaqus", "solvers/ansys", "solvers/nastran", "solvers/stl", "solvers/runlines", "solvers/results"],
    ["solvers/wrappers"],
    ["core"],
    ["command"],
    # The math text library uses no toolkit; the framework is the toolkit's.
    ["gui/framework", "gui/plots/mathtext"],
    ["gui/plots"],
    ["gui/view"],
    ["gui/dialogs"],
    ["gui/commands"],
    ["gui/shell"],
    ["Drivers", "PyZ3D"],
]
UNCHECKED = ["bench", "fuzz"]
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".cxx", ".inl")
SKIPPED_DIRS = {".git", "__pycache__"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
LIBRARY_CALL = re.compile(r"\bzorva_library\s*\(([^)]*)\)", re.S)
KEYWORDS = {"DEPENDS", "TEST_DEPENDS", "SOURCE_DIRS", "GUI_TESTS"}

LEVEL_OF = {lib: i for i, level in enumerate(LEVELS) for lib in level}


def library_of(rel):
    """The library folder a root-relative path belongs to (longest match), or None."""
    best = None
    for lib in list(LEVEL_OF) + UNCHECKED:
        if rel == lib or rel.startswith(lib + "/"):
            if best is None or len(lib) > len(best):
                best = lib
    return best


def is_test_path(rel, lib):
    rest = rel[len(lib):].lstrip("/")
    return rest.split("/", 1)[0] == "tests"


def read_cmake(root):
    """Per library folder: the folders it links (DEPENDS) and its tests link
    (TEST_DEPENDS), taken from its CMakeLists.txt; plus folders that define a
    library the order does not name."""
    targets = {}   # target name -> folder
    calls = []     # (folder, depends, test_depends)
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if d not in SKIPPED_DIRS and not d.startswith("build"))
        if "CMakeLists.txt" not in filenames:
            continue
        folder = os.path.relpath(dirpath, root).replace(os.sep, "/")
        with open(os.path.join(dirpath, "CMakeLists.txt"), encoding="utf-8", errors="replace") as f:
            text = "\n".join(line.split("#", 1)[0] for line in f)
        for call in LIBRARY_CALL.finditer(text):
            words = call.group(1).split()
            if not words:
                continue
            targets[words[0]] = folder
            lists = {"DEPENDS": [], "TEST_DEPENDS": []}
            current = None
            for word in words[1:]:
                if word in KEYWORDS:
                    current = word if word in lists else None
                elif current:
                    lists[current].append(word)
            calls.append((folder, lists["DEPENDS"], lists["TEST_DEPENDS"]))
    links, test_links, unknown = {}, {}, []
    for folder, depends, test_depends in calls:
        if folder not in LEVEL_OF:
            unknown.append(folder)
            continue
        links[folder] = {targets[t] for t in depends if t in targets}
        test_links[folder] = {targets[t] for t in test_depends if t in targets}
    return links, test_links, unknown


def allowed(lib, target, links, seen=None):
    """Whether code of library lib may include a header of library target."""
    if lib == target or LEVEL_OF[target] < LEVEL_OF[lib]:
        return True
    if LEVEL_OF[target] > LEVEL_OF[lib]:
        return False
    # Beside it on its level: only through a link, directly or through a peer.
    seen = seen or {lib}
    for linked in links.get(lib, ()):
        if linked in LEVEL_OF and LEVEL_OF[linked] == LEVEL_OF[lib] and linked not in seen:
            seen.add(linked)
            if allowed(linked, target, links, seen):
                return True
    return False


def test_allowed(lib, target, links, test_links):
    if allowed(lib, target, links):
        return True
    return any(helper in LEVEL_OF and (helper == target or allowed(helper, target, links))
               for helper in test_links.get(lib, ()))


def resolve(root, including_dir, name):
    """The root-relative path of an included file, or None when it is not a
    file of the tree (a generated or an outside header)."""
    for base in (including_dir, root):
        path = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(path):
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            if not rel.startswith("../"):
                return rel
    return None


def check(root):
    links, test_links, unknown = read_cmake(root)
    problems = ["%s/CMakeLists.txt: library folder '%s' has no place in the layer order of %s"
                % (folder, folder, os.path.basename(__file__)) for folder in unknown]
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if d not in SKIPPED_DIRS and not d.startswith("build"))
        for filename in sorted(filenames):
            if not filename.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(dirpath, filename)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            lib = library_of(rel)
            if lib is None or lib in UNCHECKED:
                continue
            in_tests = is_test_path(rel, lib)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    included = resolve(root, dirpath, match.group(1))
                    if included is None:
                        continue
                    target = library_of(included)
                    if target is None or target in UNCHECKED:
                        continue
                    if target != lib and is_test_path(included, target) and not in_tests:
                        problems.append("%s:%d: includes the test header \"%s\" of %s outside a test"
                                        % (rel, number, match.group(1), target))
                        continue
                    ok = (test_allowed(lib, target, links, test_links) if in_tests
                          else allowed(lib, target, links))
                    if not ok:
                        problems.append("%s:%d: %s includes \"%s\" of %s, which is not below it"
                                        % (rel, number, lib + ("/tests" if in_tests else ""), match.group(1),
                                           target))
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    if not os.path.isdir(root):
        print("check-layers: %s is not a directory" % root, file=sys.stderr)
        return 2
    problems = check(root)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print("check-layers: %d include(s) against the layer order" % len(problems), file=sys.stderr)
        return 1
    print("check-layers: every include points down the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
