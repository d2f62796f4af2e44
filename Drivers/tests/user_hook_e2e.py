#!/usr/bin/env python3
"""User growth models in Python through batch runs of the zorva3d executable,
without a solver: a stored growth history of three crack steps is read and
its life integrated with a growth model whose rate is a user hook.

- A hook that raises ends the run with exit 5, and the status file names the
  hook and carries the Python error.
- A growth model whose FILE line names another file than the one
  SetUserExtensionsFile loaded warns, naming both files, and runs the FILE
  line's hooks; a FILE line naming the loaded file does not warn.

Usage: user_hook_e2e.py ZORVA3D_EXECUTABLE [WORK_DIRECTORY]"""
import math
import os
import sys

from e2e_common import UNITS, finish, run_batch, start

PARIS_C = 1e-12        # mm/cycle per (MPa sqrt(mm))^3
PARIS_M = 3.0
RATIO = 0.1
SIGMA = 100.0          # MPa
LENGTHS = [1.0, 1.1, 1.2]  # crack length a of the three crack steps, mm


def history_text():
    """A through crack of length a grown twice by 0.1: fronts of three points
    along z at x = a, K_I = sigma sqrt(pi a) in load step 1."""
    lines = ["StepData: %d" % len(LENGTHS)]
    for step, a in enumerate(LENGTHS):
        lines += ["Name: step %d" % step, "FrtData: 1", "FrtPts: 3"]
        for j in range(3):
            lines += ["NPos: %g" % (j / 2.0),
                      "Ks: %.10g 0 0" % (SIGMA * math.sqrt(math.pi * a)),
                      "Coord: %g 0 %g" % (a, j),
                      "Axes: 1 0 0 0 1 0 0 0 1",
                      "ENDFP"]
        lines += ["ENDCF", "ENDCS"]
    lines += ["LoadCaseMaps: 0", "ENDFCGD"]
    return "\n".join(lines) + "\n"


def hooks_text(factor):
    """A Paris law as the cycles-rate hook, its rate times the factor."""
    return ("def on_cycles_growth_rate(dk, r, t):\n"
            "    return %r * %r * dk ** %r\n" % (factor, PARIS_C, PARIS_M))


RAISING = "def on_cycles_growth_rate(dk, r, t):\n    return dk / 0.0\n"


def user_model(file_name):
    """The growth_model lines of a user model whose FILE line names the file."""
    lines = ["VERSION: 2", "NUM_MODELS: 1", "CYCLES_RATE_TYPE: USER", "CYCLES_RATIO_TYPE: NONE",
             "CYCLES_TEMP_INTERP: TEMP_NONE", "CYCLES_TITLE: user hook", "CYCLES_DESCRIPTION: 0",
             "CYCLES_PROP_UNITS: MM|MPA", "FILE: %s" % file_name, "TIME_RATE_TYPE: NONE"]
    return "[%s]" % ", ".join('"%s"' % line for line in lines)


def script(name, loaded, model_file):
    return ["SetStatusFile(file_name='%s.status')" % name,
            UNITS,
            "ReadFullGrowthHist(file_name='history.fcg')",
            "SetUserExtensionsFile(file_name='%s', flags=[USER_CYCLES_RATE])" % loaded,
            "WriteFatigueData(file_name='%s.life', flags=[TAB, CYCLES], growth_model=%s, "
            "load_model=CONST_GIVEN_R, constant_amp_R=%g)" % (name, user_model(model_file), RATIO)]


def status_lines(work, name):
    path = os.path.join(work, name + ".status")
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [line.rstrip("\n") for line in f]


def total_cycles(work, name):
    """The last Total_Cycles of a run's life table; None without one."""
    path = os.path.join(work, name + ".life")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        rows = [line.split("\t") for line in f if line.strip()]
    try:
        return float(rows[-1][2]) if len(rows) > 2 else None
    except (IndexError, ValueError):
        return None


def expected_cycles(factor):
    """The Paris law integrated over the two intervals, K linear between the
    crack steps as the integration takes it: the same to a fraction of a
    percent for so short steps (checked to 2 %)."""
    total = 0.0
    for a0, a1 in zip(LENGTHS, LENGTHS[1:]):
        samples = 200
        for n in range(samples):
            a = a0 + (a1 - a0) * (n + 0.5) / samples
            dk = (1.0 - RATIO) * SIGMA * math.sqrt(math.pi * a)
            total += (a1 - a0) / samples / (factor * PARIS_C * dk ** PARIS_M)
    return total


def main(args):
    started, code = start(args, __doc__, "user_hook_e2e_", solver=False)
    if not started:
        return code
    exe, checks, work = started
    files = {"history.fcg": history_text(), "raising.py": RAISING, "loaded.py": hooks_text(1.0),
             "model.py": hooks_text(2.0)}
    for name, text in files.items():
        with open(os.path.join(work, name), "w") as out:
            out.write(text)
    # The embedded interpreter is never finalised: what it holds at exit is
    # not a leak of the program, whose own leaks are still reported.
    with open(os.path.join(work, "lsan.supp"), "w") as out:
        out.write("leak:libpython3\n")
    env = dict(os.environ, LSAN_OPTIONS="suppressions=%s" % os.path.join(work, "lsan.supp"))

    # The hook that raises: exit 5, the status file names the hook and the error.
    code, _, stderr = run_batch(exe, work, "raising", script("raising", "raising.py", "raising.py"), env)
    checks.check(code == 5, "raising hook: exit 5 (got %s)" % code)
    status = status_lines(work, "raising")
    print("  status file: %r" % status)
    checks.check(status[:1] == ["ERROR_STATUS"], "raising hook: status ERROR_STATUS")
    failure = "user hook on_cycles_growth_rate failed: ZeroDivisionError: float division by zero"
    checks.check(any(failure in line for line in status[1:]), "raising hook: the status file says '%s'" % failure)
    checks.check(failure in stderr, "raising hook: the framed message says it too")

    # The FILE line names another file than the loaded one: a warning naming
    # both, and the FILE line's hooks (twice the rate: half the cycles) run.
    code, _, stderr = run_batch(exe, work, "replaced", script("replaced", "loaded.py", "model.py"), env)
    checks.check(code == 0, "FILE line of another file: exit 0 (got %s)" % code)
    warning = ("The user growth model's FILE line names model.py; it replaces the loaded user extensions file "
               "loaded.py")
    log = stderr
    playback = os.path.join(work, "playback.log")
    if os.path.exists(playback):
        with open(playback) as f:
            log += f.read()
    checks.check(warning in log, "FILE line of another file: warns '%s'" % warning)
    code, _, stderr = run_batch(exe, work, "same", script("same", "loaded.py", "loaded.py"), env)
    checks.check(code == 0, "FILE line of the loaded file: exit 0 (got %s)" % code)
    checks.check("FILE line names" not in stderr, "FILE line of the loaded file: no warning")

    replaced, same = total_cycles(work, "replaced"), total_cycles(work, "same")
    expected = expected_cycles(1.0)
    print("  total cycles: %s with the FILE line's hooks, %s with the loaded ones; Paris law %.6g"
          % (replaced, same, expected))
    checks.check(same is not None and abs(same - expected) <= 0.02 * expected,
                 "the loaded file's hooks give the Paris law's cycles")
    checks.check(same is not None and replaced is not None and abs(2.0 * replaced - same) <= 5e-3 * same,
                 "the FILE line's hooks (twice the rate) give half the cycles")
    return finish(checks, work, keep=len(args) == 2)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
