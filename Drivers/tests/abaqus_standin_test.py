#!/usr/bin/env python3
"""The test-only `abaqus` stand-in with the real ccx: one twenty-node brick
under tension solved in two steps, the results script, and the ways a job
fails. Fails (never skips) when ccx is missing."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
STANDIN = os.path.join(HERE, "standin")
sys.path.insert(0, HERE)
from batch_e2e import block_deck  # noqa: E402

E = 200000.0
NU = 0.3


def cube_deck():
    """A unit cube of 2^3 C3D20R bricks: step 1 pulls the top with 100 (a
    *DLOAD P2 of -100), step 2 raises it to 200 and sets the temperature to
    50 (no expansion: no strain). The deck's own output requests (one would
    make the .frd binary) are replaced by the stand-in's."""
    return block_deck(1.0, 2, [
        "*INITIAL CONDITIONS, TYPE=TEMPERATURE", "ALL, 20.",
        "*STEP", "*STATIC", "*DLOAD", "TOP, P2, -100.",
        "*OUTPUT, FIELD", "*NODE OUTPUT", "U", "*ELEMENT OUTPUT,", "  ELSET=BLOCK", "S",
        "*END STEP",
        "*STEP", "*STATIC, DIRECT", "0.5, 1.0", "*DLOAD, OP=NEW", "TOP, P2, -200.",
        "*TEMPERATURE", "ALL, 50.", "*NODE FILE", "S", "*END STEP"])


def read_dtp(path):
    """{step: {"TIME": t, "DISPLACEMENT": {node: (ux, uy, uz)}, "TEMPERATURE": {node: t}}}
    and the announced number of steps."""
    steps = {}
    announced = None
    block = None
    with open(path) as f:
        for line in f:
            words = line.split()
            if words[:2] == ["NUM", "STEP"]:
                announced = int(words[2])
            elif words[0] == "LOADSTEP":
                step = steps.setdefault(int(words[1]), {})
            elif words[0] == "TIME":
                step["TIME"] = float(words[1])
            elif words[0] in ("DISPLACEMENT", "TEMPERATURE"):
                block = step.setdefault(words[0], {})
            else:
                values = tuple(float(w) for w in words[1:])
                block[int(words[0])] = values if len(values) > 1 else values[0]
    return steps, announced


class StandinTest(unittest.TestCase):
    def setUp(self):
        self.assertIsNotNone(shutil.which("ccx"), "ccx is not installed (scripts/install-deps.sh)")
        self.dir = tempfile.mkdtemp(prefix="abaqus_standin_")
        self.env = dict(os.environ, PATH=STANDIN + os.pathsep + os.environ.get("PATH", ""))
        self.env.pop("ZSTANDIN_FAIL", None)
        self.env.pop("ZSTANDIN_SLEEP", None)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def write(self, name, text):
        with open(os.path.join(self.dir, name), "w") as out:
            out.write(text)

    def read(self, name):
        with open(os.path.join(self.dir, name)) as f:
            return f.read()

    def abaqus(self, *args, env=None):
        return subprocess.run(["abaqus"] + list(args), cwd=self.dir, env=env or self.env,
                              capture_output=True, text=True)

    def test_two_steps_solved_and_converted(self):
        deck, grid = cube_deck()
        self.write("cube.inp", deck)
        # A listing and results of an earlier run must not survive.
        self.write("cube.dat", " ANALYSIS COMPLETE\n")
        self.write("cube.frd", "stale\n")
        run = self.abaqus("job=cube", "ask_delete=NO", "-interactive", "-analysis")
        self.assertEqual(run.returncode, 0, run.stderr + self.read("cube.dat"))
        dat = self.read("cube.dat").split("\n")
        self.assertEqual([line.strip() for line in dat if line.strip()][-1], "ANALYSIS COMPLETE")
        self.assertIn("Job finished", self.read("cube.log"))

        # The script names its directory, as the wrapper writes it with a path.
        os.mkdir(os.path.join(self.dir, "elsewhere"))
        self.write("elsewhere/writeDtpFile.py",
                   "from odbAccess import *\ndirectory = %r\nfile_name = 'cube'\nnode_set = None\n" % self.dir)
        run = subprocess.run(["abaqus", "python", "writeDtpFile.py"], cwd=os.path.join(self.dir, "elsewhere"),
                             env=self.env, capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        steps, announced = read_dtp(os.path.join(self.dir, "cube.dtp"))
        self.assertEqual(announced, 2)
        self.assertEqual(sorted(steps), [1, 2])
        self.assertAlmostEqual(steps[1]["TIME"], 1.0)
        self.assertAlmostEqual(steps[2]["TIME"], 2.0)
        for step, stress in ((1, 100.0), (2, 200.0)):
            u = steps[step]["DISPLACEMENT"]
            self.assertEqual(len(u), len(grid))
            for (i, j, k), node in grid.items():
                with self.subTest(step=step, node=node):
                    expected = (-NU * stress / E * 0.25 * i, -NU * stress / E * 0.25 * j, stress / E * 0.25 * k)
                    for got, want in zip(u[node], expected):
                        self.assertAlmostEqual(got, want, delta=1e-5 * stress / E)
        self.assertEqual(set(steps[1]["TEMPERATURE"].values()), {20.0})
        self.assertEqual(set(steps[2]["TEMPERATURE"].values()), {50.0})

    def test_results_script_takes_each_steps_last_block(self):
        def step(number):
            return "    1PSTEP" + " " * 38 + "%12d" % number

        def time(value, flag="1"):
            return ("  100CL  101%12.9f" % value).ljust(74) + flag + "           1"

        def disp(values):
            # Twelve columns a value: a negative one touches the one before.
            return [" -4  DISP        4    1", " -5  D1          1    2    1    0"] + [
                " -1%10d" % node + "".join("%12.5E" % v for v in u) for node, u in values] + [" -3"]

        frd = (["    1C", "    2C                             1                                     1",
                " -1         1 0.00000E+00 0.00000E+00 0.00000E+00", " -3"]
               + [step(1), time(0.5)] + disp([(1, (1, -2, 3))])
               + [step(1), time(1.0)] + disp([(1, (-1.5, -2.5, -3.5))])
               + [step(2), time(2.0)] + disp([(1, (0.1, 0.2, -0.3))]) + ["9999"])
        self.write("job.frd", "\n".join(frd) + "\n")
        self.write("writeDtpFile.py", "directory = '.'\nfile_name = 'job'\n")
        run = self.abaqus("python", "writeDtpFile.py")
        self.assertEqual(run.returncode, 0, run.stderr)
        steps, announced = read_dtp(os.path.join(self.dir, "job.dtp"))
        self.assertEqual(announced, 2)
        self.assertEqual(steps[1], {"TIME": 1.0, "DISPLACEMENT": {1: (-1.5, -2.5, -3.5)}})
        self.assertEqual(steps[2], {"TIME": 2.0, "DISPLACEMENT": {1: (0.1, 0.2, -0.3)}})

        # A binary results file (its flag 0) is refused, naming the line.
        frd[5] = time(0.5, flag="0")
        self.write("job.frd", "\n".join(frd) + "\n")
        run = self.abaqus("python", "writeDtpFile.py")
        self.assertEqual(run.returncode, 2)
        self.assertIn("job.frd line 6: not ASCII", run.stderr)

    def test_failures_end_the_listing_with_an_error(self):
        deck, _ = cube_deck()
        long_deck = deck.replace("\n2, 0.25, 0, 0\n", "\n2, 0.250000000000000000001, 0, 0\n")
        cases = [
            ("forced", deck, {"ZSTANDIN_FAIL": "1"}, "ZSTANDIN_FAIL=1"),
            ("long number", long_deck, {}, "cube.inp line 5: the number 0.250000000000000000001 has 23 characters"),
            # ccx exits 0 when an included file is missing.
            ("missing include", "*INCLUDE, INPUT=nowhere.inp\n" + deck, {}, "cannot open file nowhere.inp"),
            ("no step", deck[:deck.index("*STEP")], {}, "has no *STEP"),
            ("solver error", deck.replace("MATERIAL=STEEL", "MATERIAL=NONE"), {}, "*ERROR"),
        ]
        for name, text, env, reason in cases:
            with self.subTest(name):
                self.write("cube.inp", text)
                self.write("cube.dat", " ANALYSIS COMPLETE\n")
                self.write("cube.frd", "stale\n")
                run = self.abaqus("job=cube", "-interactive", "-analysis", env=dict(self.env, **env))
                self.assertNotEqual(run.returncode, 0)
                dat = self.read("cube.dat")
                self.assertNotIn("ANALYSIS COMPLETE", dat)
                self.assertIn("***ERROR: ", dat)
                self.assertIn(reason, dat)
                self.assertFalse(os.path.exists(os.path.join(self.dir, "cube.frd")))

    def test_other_calls_refused(self):
        for args in (["cae", "noGUI=volume.py"], ["job=cube", "-interactive", "-datacheck"], ["job=cube"]):
            with self.subTest(" ".join(args)):
                run = self.abaqus(*args)
                self.assertEqual(run.returncode, 2)
                self.assertIn("abaqus stand-in:", run.stderr)
                self.assertFalse(os.path.exists(os.path.join(self.dir, "cube.dat")))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
