#!/usr/bin/env python3
"""The layer check on small trees: a planted upward include fails with its
file and line, a clean tree passes."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "check-layers.py")


def write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def run(root):
    done = subprocess.run([sys.executable, "-B", SCRIPT, "--root", root], capture_output=True, text=True)
    return done.returncode, done.stderr


class LayerCheck(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        # A clean tree: each library includes only what lies below it.
        write(self.root, "base/String.h", "#pragma once\n")
        write(self.root, "femodel/FemModel.h", '#pragma once\n#include "base/String.h"\n')
        write(self.root, "solvers/abaqus/CMakeLists.txt", "zorva_library(solvers_abaqus DEPENDS base)\n")
        write(self.root, "solvers/abaqus/Deck.h", '#pragma once\n#include "femodel/FemModel.h"\n')
        write(self.root, "solvers/ansys/CMakeLists.txt",
              "zorva_library(solvers_ansys DEPENDS base\n    # for the round trip\n"
              "    TEST_DEPENDS solvers_abaqus)\n")
        write(self.root, "solvers/ansys/Cdb.h", "#pragma once\n")
        write(self.root, "solvers/ansys/tests/CdbTest.cpp",
              '#include "solvers/ansys/Cdb.h"\n#include "solvers/abaqus/Deck.h"\n#include "Local.h"\n')
        write(self.root, "solvers/ansys/tests/Local.h", "#pragma once\n")
        write(self.root, "solvers/wrappers/CodeWrapper.h", '#pragma once\n#include "solvers/abaqus/Deck.h"\n')
        write(self.root, "core/CMakeLists.txt", "zorva_library(core DEPENDS base)\n")
        write(self.root, "core/Z3DCore.h", '#pragma once\n#include "solvers/wrappers/CodeWrapper.h"\n')
        write(self.root, "core/crop/DisplayManager.h", "#pragma once\n")
        write(self.root, "core/tests/CoreTestFixtures.h", '#pragma once\n#include "core/Z3DCore.h"\n')
        write(self.root, "gui/view/Display.cpp", '#include "core/crop/DisplayManager.h"\n')
        write(self.root, "bench/Bench.cpp", '#include "gui/view/Display.cpp"\n')
        write(self.root, "scripts/helper.cpp", '#include "gui/view/Display.cpp"\n')

    def tearDown(self):
        self.dir.cleanup()

    def test_clean_tree_passes(self):
        code, err = run(self.root)
        self.assertEqual(code, 0, err)

    def test_planted_include_fails_naming_file_and_line(self):
        cases = [
            # (file, text, the expected report's start)
            ("solvers/wrappers/AbaqusWrapper.cpp", '#include "base/String.h"\n  #  include "core/Z3DCore.h"\n',
             'solvers/wrappers/AbaqusWrapper.cpp:2: solvers/wrappers includes "core/Z3DCore.h" of core'),
            ("base/List.h", '#pragma once\n\n\n#include "femodel/FemModel.h"\n',
             'base/List.h:4: base includes "femodel/FemModel.h" of femodel'),
            # Beside it on its level without a link.
            ("solvers/abaqus/Reader.cpp", '#include "solvers/ansys/Cdb.h"\n',
             'solvers/abaqus/Reader.cpp:1: solvers/abaqus includes "solvers/ansys/Cdb.h" of solvers/ansys'),
            # A test links only what its CMakeLists.txt gives it.
            ("solvers/abaqus/tests/DeckTest.cpp", '#include "core/tests/CoreTestFixtures.h"\n',
             'solvers/abaqus/tests/DeckTest.cpp:1: solvers/abaqus/tests includes "core/tests/CoreTestFixtures.h"'),
            # A test helper is no product header.
            ("gui/view/Panel.cpp", '#include "core/tests/CoreTestFixtures.h"\n',
             'gui/view/Panel.cpp:1: includes the test header "core/tests/CoreTestFixtures.h" of core'),
            # The core's subfolders are the core.
            ("femodel/Mesh.cpp", '#include "core/crop/DisplayManager.h"\n',
             'femodel/Mesh.cpp:1: femodel includes "core/crop/DisplayManager.h" of core'),
        ]
        for rel, text, expected in cases:
            with self.subTest(rel=rel):
                write(self.root, rel, text)
                try:
                    code, err = run(self.root)
                finally:
                    os.remove(os.path.join(self.root, rel))
                self.assertEqual(code, 1, err)
                self.assertIn(expected, err)
                self.assertEqual(len([line for line in err.splitlines() if ": " in line and "check-layers" not in line]),
                                 1, err)

    def test_library_without_a_place_fails(self):
        write(self.root, "gui/extras/CMakeLists.txt", "zorva_library(gui_extras DEPENDS base)\n")
        code, err = run(self.root)
        self.assertEqual(code, 1, err)
        self.assertIn("gui/extras/CMakeLists.txt: library folder 'gui/extras' has no place", err)

    def test_missing_root_is_refused(self):
        code, err = run(os.path.join(self.root, "no-such-dir"))
        self.assertEqual(code, 2)
        self.assertIn("is not a directory", err)


if __name__ == "__main__":
    unittest.main()
