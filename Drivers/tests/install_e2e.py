#!/usr/bin/env python3
"""The installed program: `cmake --install BUILD --prefix P` into a fresh
prefix, then the installed P/bin/zorva3d started through PATH from a working
directory of its own, away from the build and source trees:

- the installed files are there: the program, the Trivex module in
  P/share/zorva3d, the desktop entry (starting the installed program) and
  its icon, the guide with the example deck;
- the README's batch example plays as printed (the installed example deck,
  CalculiX through the test-only ABAQUS stand-in) and its status file says
  SUCCESS;
- a user extension file that imports Trivex gets the installed module, not
  the build tree's.

Usage: install_e2e.py CMAKE BUILD_DIRECTORY README.md"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile

from docs_blocks import runnable_blocks
from e2e_common import solver_env

RUN_TIMEOUT = 600

HOOKS = ("import Trivex\n"
         "with open('trivex_path.txt', 'w') as out:\n"
         "    out.write(Trivex.__file__)\n"
         "def on_cycles_growth_rate(dk, r, t):\n"
         "    return 0.0\n")


def run(command, cwd, env):
    result = subprocess.run(command, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            timeout=RUN_TIMEOUT)
    if result.returncode != 0:
        sys.stdout.write(result.stdout[-4000:])
    return result.returncode


def main(args):
    if len(args) != 3:
        sys.stderr.write(__doc__)
        return 2
    cmake, build, readme = args
    if shutil.which("ccx") is None:
        print("FAILED: ccx is not installed (scripts/install-deps.sh)")
        return 1
    failures = []

    def check(condition, what):
        print(("ok    " if condition else "FAIL  ") + what, flush=True)
        if not condition:
            failures.append(what)
        return condition

    with tempfile.TemporaryDirectory(prefix="zorva3d_install_") as root:
        prefix = os.path.join(root, "prefix")
        if not check(run([cmake, "--install", build, "--prefix", prefix], root, os.environ) == 0,
                     "cmake --install into %s" % prefix):
            return 1
        share = os.path.join(prefix, "share")
        for path in ("bin/zorva3d", "share/applications/zorva3d.desktop",
                     "share/icons/hicolor/scalable/apps/zorva3d.svg", "share/doc/zorva3d/guide.md",
                     "share/doc/zorva3d/examples/block.inp"):
            check(os.path.isfile(os.path.join(prefix, path)), "installed %s" % path)
        entry = os.path.join(share, "applications", "zorva3d.desktop")
        lines = open(entry).read().splitlines() if os.path.isfile(entry) else []
        program = os.path.join(prefix, "bin", "zorva3d")
        check('Exec="%s"' % program in lines, "the desktop entry starts %s" % program)
        modules = glob.glob(os.path.join(share, "zorva3d", "Trivex*.so"))
        check(len(modules) == 1, "installed the Trivex module in share/zorva3d")

        # A working directory of its own, the installed program first on PATH
        # after the solver stand-in, ZORVA3D_PATH not set: the program finds
        # its files from where it is installed.
        work = os.path.join(root, "work")
        os.makedirs(os.path.join(work, "docs"))
        shutil.copytree(os.path.join(prefix, "share", "doc", "zorva3d", "examples"),
                        os.path.join(work, "docs", "examples"))
        env = solver_env()
        env["PATH"] = os.path.join(prefix, "bin") + os.pathsep + env["PATH"]
        env["HOME"] = root
        env.pop("USERPROFILE", None)
        env.pop("ZORVA3D_PATH", None)
        for language, name, text, line in runnable_blocks(readme):
            if name is not None:
                with open(os.path.join(work, name), "w") as out:
                    out.write(text)
                continue
            check(run(["bash", "-e", "-c", text], work, env) == 0,
                  "README.md:%d plays with the installed program" % line)
        status = os.path.join(work, "crack.status")
        check(os.path.isfile(status) and open(status).read().strip() == "SUCCESS", "the status file says SUCCESS")

        hooks_dir = os.path.join(root, "hooks")
        os.makedirs(hooks_dir)
        with open(os.path.join(hooks_dir, "hooks.py"), "w") as out:
            out.write(HOOKS)
        with open(os.path.join(hooks_dir, "hooks.txt"), "w") as out:
            out.write("SetUserExtensionsFile(file_name='hooks.py', flags=[USER_CYCLES_RATE])\n")
        # The embedded interpreter is never finalised: what it holds at exit
        # is not a leak of the program, whose own leaks are still reported.
        with open(os.path.join(hooks_dir, "lsan.supp"), "w") as out:
            out.write("leak:libpython3\n")
        hook_env = dict(env, LSAN_OPTIONS="suppressions=%s" % os.path.join(hooks_dir, "lsan.supp"))
        check(run(["zorva3d", "-batch", "hooks.txt"], hooks_dir, hook_env) == 0, "a user extension file loads")
        found = os.path.join(hooks_dir, "trivex_path.txt")
        imported = open(found).read() if os.path.isfile(found) else ""
        check(bool(imported) and len(modules) == 1 and os.path.samefile(imported, modules[0]),
              "the user extension imports the installed Trivex (%s)" % imported)
    for failure in failures:
        print("FAILED: %s" % failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
