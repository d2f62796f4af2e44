#!/usr/bin/env python3
"""The exit status the suite entries get from cmake/gtest-skip-status.sh: 77
(skipped) only for a passed run that skipped a test; a failure keeps its
status even when the run also skipped a test; the output goes through."""
import os
import subprocess
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                      "cmake", "gtest-skip-status.sh")

PASSED = "[==========] 2 tests from 1 test suite ran. (0 ms total)\n[  PASSED  ] 2 tests.\n"
SKIPPED = "[  SKIPPED ] 1 test, listed below:\n[  SKIPPED ] Suite.Skipped\n"
FAILED = "[  FAILED  ] 1 test, listed below:\n[  FAILED  ] Suite.Failed\n\n 1 FAILED TEST\n"


def run(output, status):
    command = ["sh", SCRIPT, "sh", "-c", 'printf "%s" "$0"; echo to-stderr >&2; exit "$1"', output, str(status)]
    done = subprocess.run(command, capture_output=True, text=True)
    return done.returncode, done.stdout


class SkipStatus(unittest.TestCase):
    def test_statuses(self):
        cases = [
            ("all passed", PASSED, 0, 0),
            ("passed and skipped", PASSED + SKIPPED, 0, 77),
            ("skipped, then failed", PASSED + SKIPPED + FAILED, 1, 1),
            ("skipped, then a silent failing exit", PASSED + SKIPPED, 1, 1),
            ("a test's name holds the marker", PASSED + "[ RUN      ] Suite.SKIPPED\n", 0, 0),
            ("the executable's own 77", PASSED, 77, 1),
            ("killed", PASSED + SKIPPED, 139, 139),
        ]
        for what, output, status, expected in cases:
            with self.subTest(what):
                code, text = run(output, status)
                self.assertEqual(code, expected)
                self.assertTrue(text.startswith(output), text)
                self.assertIn("to-stderr\n", text)


if __name__ == "__main__":
    unittest.main()
