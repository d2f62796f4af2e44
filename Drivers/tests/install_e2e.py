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
  the build tree's;
- the guide and the command reference are installed as HTML pages beside
  the guide's pictures, and Help / User's Guide in the installed program's
  window (on the X display of DISPLAY, as gui_e2e.py drives it) hands the
  installed guide's file:// address to the browser (a stand-in xdg-open
  first on PATH records it).

Usage: install_e2e.py CMAKE BUILD_DIRECTORY README.md"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

import gui_e2e
from docs_blocks import runnable_blocks
from e2e_common import solver_env

HELP_MENU = 8
HELP_ITEMS = ["Reference", "Commands/Python", "Tutorial for ANSYS Users", "Tutorial for ABAQUS Users",
              "Tutorial for NASTRAN Users", "Tutorials #2-14", "Benchmark Examples", "User's Guide",
              "ZORVA3D Website", "About..."]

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


def stand_in_browser(folder):
    """A stand-in xdg-open in folder that appends each address it is given
    to folder/opened; the folder goes first on PATH."""
    os.makedirs(folder, exist_ok=True)
    script = os.path.join(folder, "xdg-open")
    with open(script, "w") as out:
        out.write("#!/bin/sh\nprintf '%%s\\n' \"$*\" >> '%s/opened'\n" % folder)
    os.chmod(script, 0o755)


def opened_addresses(folder):
    """The addresses the stand-in browser of the folder was given, in order."""
    path = os.path.join(folder, "opened")
    if not os.path.isfile(path):
        return []
    with open(path) as f:
        return f.read().splitlines()


def page_address(path):
    """The file:// address the program hands the browser for a page."""
    return "file://" + urllib.parse.quote(path, safe="/-._~:")


def help_page(window, item, browser, count, limit=30):
    """Help / item chosen in the main window; the count-th address the
    stand-in browser got, or None when none came."""
    gui_e2e.menu_item(window, HELP_MENU, HELP_ITEMS.index(item))
    if gui_e2e.wait_for(lambda: len(opened_addresses(browser)) >= count, limit) is None:
        return None
    return opened_addresses(browser)[count - 1]


def missing_pictures(page):
    """The pictures the HTML page names that do not lie where it points."""
    with open(page, encoding="utf-8") as f:
        sources = re.findall(r'<img [^>]*src="([^"]+)"', f.read())
    folder = os.path.dirname(page)
    return [s for s in sources if not os.path.isfile(os.path.join(folder, s))], len(sources)


def installed_guide_in_window(prefix, root, check):
    """The installed program's window: Help / User's Guide opens the
    installed guide's page in the stand-in browser."""
    if not os.environ.get("DISPLAY"):
        check(False, "DISPLAY is set for the window's check (run through ctest, which starts Xvfb)")
        return
    browser = os.path.join(root, "browser")
    stand_in_browser(browser)
    env = dict(os.environ, PATH=browser + os.pathsep + os.environ["PATH"])
    run, _, _ = gui_e2e.start(os.path.join(prefix, "bin", "zorva3d"), root, "window", env=env)
    window = gui_e2e.shown_window(run, "installed program")
    if window is None:
        check(False, "the installed program's window shows")
        return
    try:
        guide = os.path.join(prefix, "share", "doc", "zorva3d", "guide.html")
        address = help_page(window, "User's Guide", browser, 1)
        check(address == page_address(guide),
              "Help / User's Guide opens the installed guide %s (the browser got %s)" % (page_address(guide), address))
    except gui_e2e.SessionError as error:
        check(False, "Help / User's Guide: %s" % error)
    code = gui_e2e.quit_program(run, window)
    check(code == 0, "the installed program's window ends by Ctl-Q with exit code 0, got %s" % code)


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
                     "share/doc/zorva3d/guide.html", "share/doc/zorva3d/commands.html",
                     "share/doc/zorva3d/examples/block.inp"):
            check(os.path.isfile(os.path.join(prefix, path)), "installed %s" % path)
        page = os.path.join(share, "doc", "zorva3d", "guide.html")
        if os.path.isfile(page):
            missing, named = missing_pictures(page)
            check(named > 0 and not missing, "the installed guide's %d pictures lie where its page points (missing: %s)"
                  % (named, missing))
        installed_guide_in_window(prefix, root, check)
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
