#!/usr/bin/env python3
"""The real program's window as a new user meets it, driven from outside as
gui_e2e.py does (its helpers, the same X display, a fresh HOME per run):

- the analysis with a solver that takes its time (the ABAQUS stand-in told
  to wait by ZSTANDIN_SLEEP): the "Solver Status" box shows and keeps
  changing (the elapsed time), the window where the wizard stood is
  painted anew while the solver runs, and the box's Cancel stops the solver
  (its processes end), says the run was cancelled and leaves the model open
  with its title, without results;
- the import the wizard recommends, "Import and divide into global and
  local models", with nothing cropped: refused on its crop page with the
  reason, and no file of a division written; and with the local model
  cropped around the crack: the crack inserted into it, the analysis run
  on the merged global/local deck, K_I within 3 % of the penny crack's;
- every window of the menus at 1280 x 1024, with no model, with an
  imported one, and with the cropped division's crack analysed and its SIFs
  computed: it lies on the screen, has a title and closes by Escape;
- the flaw wizard finished at the place its placement page offers (the
  centre of the block's highest face, the crack's plane in that face): the
  "ZORVA3D Error" box gives the core's reason under its message;
- the cropped division's crack grown one step with the view's Mesh and
  Fronts ticked: the picture of the grown model shows both overlays, as it
  does when they are ticked anew;
- the guide's own recipe on the guide's block (docs/examples/block.inp):
  Help / User's Guide and Reference hand the build's pages to the browser (a
  stand-in xdg-open records them), then the surface crack of the guide's
  section 2 in the side face y = 0, its plane across the pull, analysed:
  K_I at the deepest point within 10 % of Newman and Raju's; then Save As,
  Close and Open of the saved database, whose results Save As wrote, the
  session log so far replayed by -batch to the same SIFs, and after one
  Grow Crack step with its analysis and SIFs the fatigue life window
  computing a life;
- the window's third pass (see "the third pass" below): Cancel on the
  analysis wizard's file page, the crack-growth page's estimate of a long
  life, File / Close of the unsaved grown model, and the flaw wizard again
  after a refused insertion.

Usage: gui_e2e_new_user.py <zorva3d program>
"""
import ctypes
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import batch_e2e
import e2e_common
import gui_e2e
import install_e2e
import surface_crack_e2e
from gui_e2e import Dialog, SessionError, check, click, wait_for, window_named

SCREEN = (1280, 1024)
SOLVER_WAIT = 120       # seconds the stand-in would wait; Cancel must end it long before


def rect(dialog):
    return dialog.x, dialog.y, dialog.width, dialog.height


STRIDE = 3              # pictures compared here are read at every third pixel each way


def capture(x, y, width, height):
    """The screen rectangle read from outside, every STRIDE-th pixel each
    way: rows of 0xRRGGBB."""
    lib = gui_e2e.x11()
    display = lib.XOpenDisplay(None)
    image = lib.XGetImage(display, lib.XDefaultRootWindow(display), x, y, width, height, 0xffffffff, 2)
    rows = []
    for j in range(0, height, STRIDE):
        rows.append([lib.XGetPixel(image, i, j) & 0xffffff for i in range(0, width, STRIDE)])
    lib.XDestroyImage(image)
    lib.XCloseDisplay(display)
    return rows


def outside(area, hole):
    """The places (i, j) of a capture of the area (x, y, w, h) that the hole does not cover."""
    x, y, w, h = area
    hx, hy, hw, hh = hole
    return [(i // STRIDE, j // STRIDE) for j in range(0, h, STRIDE) for i in range(0, w, STRIDE)
            if not (hx <= x + i < hx + hw and hy <= y + j < hy + hh)]


def standin_processes(job):
    """The pids of the running stand-in processes of the job."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                words = f.read().split(b"\0")
            with open("/proc/%s/stat" % entry) as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            continue
        if state != "Z" and b"job=" + job.encode() in words:
            found.append(int(entry))
    return found


def in_window(program, root, name, steps, env=None, block_cells=2):
    """A start with the block deck (block_cells bricks along each edge) in
    the working directory and the solver on PATH; steps(run, window, work) drives it, then Ctl-Q ends it. A step
    that fails ends the run with the screen kept as failure_screen.png."""
    run, home, work = gui_e2e.start(program, root, name,
                                    "[SETTINGS]\ndirectory=%s\n\n" % os.path.join(root, name, "work"),
                                    env=env or e2e_common.solver_env(), args=["-glv1"])
    deck, _ = batch_e2e.block_deck(10.0, block_cells, e2e_common.top_pull(batch_e2e.SIGMA, False))
    with open(os.path.join(work, "block.inp"), "w") as f:
        f.write(deck)
    window = gui_e2e.shown_window(run, name)
    if window is None:
        return
    try:
        steps(run, window, work)
    except SessionError as error:
        check(False, "%s: %s" % (name, error))
        gui_e2e.screen_capture(os.path.join(work, "failure_screen.png"))
        print("the screen at the failure: %s" % os.path.join(work, "failure_screen.png"))
        print(run.errors()[-4000:])
        run.process.kill()
        run.wait()
        return
    code = gui_e2e.quit_program(run, window)
    check(code == 0, "%s: Ctl-Q ends the program with exit code 0, got %s" % (name, code))


# ------------------------------------------------------------------ the solver's status box and Cancel

def status_box_and_cancel(program, root):
    in_window(program, root, "status_box", watched_run, dict(e2e_common.solver_env(), ZSTANDIN_SLEEP=str(SOLVER_WAIT)))


def watched_run(run, window, work):
    titles = [gui_e2e.window_name(window)]
    gui_e2e.import_block(run, window)
    gui_e2e.wait_title(run, r"^ZORVA3D: block$", 120, titles)
    gui_e2e.menu_item(window, 4, 0)
    wizard = Dialog("^Static analysis$")
    gui_e2e.analysis_file_page(run, wizard, "block_run")
    wizard_area = rect(wizard)
    wizard_image = capture(*wizard_area)
    wizard.at(773, 595)               # Finish on the ABAQUS options page
    started = time.monotonic()
    box = Dialog("^Solver Status$", 120)
    box_area = rect(box)
    check(wait_for(lambda: standin_processes("block_run"), 30) is not None,
          "status box: the stand-in solver runs while the box shows")
    # The box lives: its elapsed time changes from one second to the next.
    first = capture(*box_area)
    check(wait_for(lambda: capture(*box_area) != first, 10) is not None,
          "status box: the box's lines change while the solver runs (the elapsed time)")
    # Where the wizard stood, the main window is painted again.
    during = capture(*wizard_area)
    uncovered = outside(wizard_area, box_area)
    repainted = sum(1 for i, j in uncovered if during[j][i] != wizard_image[j][i])
    check(repainted > len(uncovered) // 4,
          "status box: the closed wizard's place is painted anew during the run (%d of %d pixels differ)"
          % (repainted, len(uncovered)))
    # Cancel: the box's only button, at the middle of its bottom row.
    box.at(box.width // 2, box.height - 22)
    check(box.gone(30), "status box: Cancel takes the box down")
    check(wait_for(lambda: not standin_processes("block_run"), 15) is not None,
          "status box: Cancel ends the stand-in solver")
    check(time.monotonic() - started < SOLVER_WAIT / 2, "status box: the run ends long before the solver would have")
    done = wait_for(lambda: window_named("^Analysis Cancelled$"), 30)
    check(done is not None, "status box: the box \"Analysis Cancelled\" reports the run")
    if done is not None:
        gui_e2e.dismiss("Analysis Cancelled", "status box")
    name = gui_e2e.wait_title(run, r"^ZORVA3D: block$", 20, titles)
    check(name == "ZORVA3D: block", "status box: the title names the open model again")
    check(not os.path.exists(os.path.join(work, "block_run.dtp")), "status box: no results file of the cancelled run")
    left = sorted(f for f in os.listdir(work) if f.startswith("block_run"))
    check(left == [], "status box: no file of the cancelled run is left (%s)" % left)
    left = gui_e2e.unexpected_box()
    check(left is None, "status box: no other box is left (%s)" % left)


# ------------------------------------------------------------------ the divide import with nothing cropped

def wizard_next(dialog):
    """A wizard's Next (or Finish): the bottom row's right-hand button."""
    dialog.at(dialog.width - 58, dialog.height - 26)


def crop_page(run, window):
    """File / Import with the type the wizard recommends (the divide) on
    block.inp, up to its crop page."""
    gui_e2e.menu_item(window, 0, gui_e2e.FILE_ITEMS.index("Import..."))
    kind = Dialog("^Select Type of Import$")
    kind.at(383, 176)     # Next: the divide is the default choice
    deck = Dialog("^Select Input Mesh File$")
    deck.at(270, 164)     # block.inp
    deck.at(794, 632)     # Next
    crop = Dialog("^Define a Local Submodel$", 120)
    gui_e2e.settle(run)
    return crop


def division_files(work):
    return sorted(f for f in os.listdir(work) if re.search(r"_(GLOBAL|LOCAL)\.inp$|_RETAINED_ELEMS\.txt$", f))


def divide_without_crop(program, root):
    in_window(program, root, "divide", refused_division)


def refused_division(run, window, work):
    """The import type the wizard recommends, with Next pressed on the crop
    page and nothing cropped: the box "Nothing Cropped" says why, the page
    stays, Escape ends the wizard, and no file of a division is written."""
    crop = crop_page(run, window)
    wizard_next(crop)
    refused = wait_for(lambda: window_named("^Nothing Cropped$"), 30)
    check(refused is not None, "divide: Next with nothing cropped shows the box \"Nothing Cropped\"")
    if refused is not None:
        gui_e2e.dismiss("Nothing Cropped", "divide")
    check(window_named("^Define a Local Submodel$") is not None, "divide: the crop page stays after the refusal")
    check(close_by_escape(crop.id), "divide: Escape ends the import wizard")
    check(division_files(work) == [], "divide: no file of a division is written (found %s)" % division_files(work))
    check(re.match(gui_e2e.TITLE, gui_e2e.window_name(window)) is not None,
          "divide: the window still has no model (%s)" % gui_e2e.window_name(window))


def divide_with_crop(program, root):
    in_window(program, root, "cropped", cropped_division, block_cells=7)


def cropped_division(run, window, work):
    cropped_analysis(run, window, work)
    cancel_on_the_file_page(run, window, work)
    # The items that only a crack, results and SIFs enable. Those that need
    # a second crack step (the SIF paths, the growth history, the life) or
    # growth parameters in the model are still disabled here: the growth
    # step comes after the walk.
    seen = set()
    open_every_window(run, window, "analysed", seen, set(WALKED))
    print("windows opened: %s" % sorted(seen))
    shown = {}
    overlays_after_growth(run, window, lambda run, page: shown.update(text=estimate_shown(run, page)))
    close_asks(run, window)
    saved_estimate(run, window, work, shown.get("text"))


# ------------------------------------------------------------------ the overlays after a growth step

# The side panel's Mesh and Fronts switches, and the 3-D view, in the main window.
MESH_SWITCH = (802, 199)
FRONTS_SWITCH = (802, 222)
VIEW_AREA = (10, 35, 755, 600)


def view_picture(run, window):
    gui_e2e.settle(run)
    main = Dialog("^" + re.escape(gui_e2e.window_name(window)) + "$")
    x, y, w, h = VIEW_AREA
    return capture(main.x + x, main.y + y, w, h)


def tick_overlays(run, window):
    main = Dialog("^" + re.escape(gui_e2e.window_name(window)) + "$")
    for switch in (MESH_SWITCH, FRONTS_SWITCH):
        main.at(*switch)
        gui_e2e.settle(run)


def overlays_after_growth(run, window, on_page=None):
    """Mesh and Fronts ticked, then one Grow Crack step (a long life: Paris'
    C a tenth of the batch test's, on_page sees the crack-growth page): the
    grown model's picture differs from the one with both unticked, and
    equals the one with both ticked again."""
    tick_overlays(run, window)
    gui_e2e.grow_one_step(run, window, paris_c="3.16e-14", on_page=on_page)
    grown = view_picture(run, window)
    tick_overlays(run, window)      # off
    bare = view_picture(run, window)
    tick_overlays(run, window)      # on again
    again = view_picture(run, window)
    # From above, the block's mesh and its solid differ by the solid's
    # corner markers; a stale view draws the grown model as if both were off.
    changed = sum(1 for a, b in zip(grown, bare) for p, q in zip(a, b) if p != q)
    check(changed > 0, "growth: the grown model is drawn with the mesh and fronts overlays (%d pixels differ from "
          "the picture without them)" % changed)
    check(grown == again, "growth: the picture after the step is the one with the overlays ticked anew")


# ------------------------------------------------------------------ the flaw wizard's default place

def text_lines(rows, left):
    """The lines of black text in the picture (rows of (r, g, b)) right of
    the column left, above the button row: (first row, last row, first
    column, last column) each."""
    lines = []
    for j, row in enumerate(rows[:len(rows) - 50]):
        dark = [i for i, p in enumerate(row) if i >= left and max(p) < 80]
        if not dark:
            continue
        if lines and lines[-1][1] >= j - 1:
            first, _, low, high = lines[-1]
            lines[-1] = (first, j, min(low, dark[0]), max(high, dark[-1]))
        else:
            lines.append((j, j, dark[0], dark[-1]))
    return lines


def default_place_insertion(run, window, work):
    """The flaw wizard with an ellipse 1 x 1 finished at the place it
    offers, the centre of the block's highest face with the crack's plane in
    that face: the "ZORVA3D Error" box shows the message, and under it the
    core's reason (a third line, the widest), which is the refusal the
    mesher's journal ends with; the model stays uncracked."""
    titles = [gui_e2e.window_name(window)]
    wizard = ellipse_wizard(run, window, 1, 1)
    for _ in range(2):                # the placement page as it comes, the template page
        wizard.at(843, 557)
        gui_e2e.settle(run)
    wizard.at(843, 557)               # Finish
    box = Dialog("^ZORVA3D Error$", gui_e2e.INSERT_TIMEOUT)
    gui_e2e.settle(run)
    _, _, rows = gui_e2e.screen_capture(os.path.join(work, "refused_box.png"), box.x, box.y, box.width, box.height)
    lines = text_lines(rows, 50)
    journal = ""
    if os.path.isfile(os.path.join(work, "debug.tst")):
        with open(os.path.join(work, "debug.tst")) as f:
            journal = f.read()
    reason = "the crack surface lies in the model's surface: in face "
    check(reason in journal and "in the plane z = 10; the crack must cross the body" in journal,
          "default place: the insertion is refused as a crack lying in the block's face z = 10 (journal: %s)"
          % journal.strip().splitlines()[-1:])
    # The reason wraps: its lines come under the message, the widest of them
    # wider than the message, and the box lies on the screen.
    widths = [high - low for _, _, low, high in lines]
    check(len(lines) >= 3 and max(widths[2:]) > widths[1],
          "default place: the box's text is \"Error:\", the message and under it the reason, the widest line "
          "(text lines %s, picture refused_box.png)" % lines)
    check(box.x >= 0 and box.y >= 0 and box.x + box.width <= SCREEN[0] and box.y + box.height <= SCREEN[1]
          and box.width <= SCREEN[0] // 2 + 200,
          "default place: the error box (%dx%d at %d,%d) wraps its reason to half the screen and lies on the "
          "%dx%d screen" % (box.width, box.height, box.x, box.y, *SCREEN))
    gui_e2e.dismiss("ZORVA3D Error", "default place")
    second_try(run, work, reason)
    name = gui_e2e.wait_title(run, r"^ZORVA3D: block$", 20, titles)
    check(name == "ZORVA3D: block", "default place: the title names the uncracked model")


def cropped_analysis(run, window, work):
    """The same import with the local model cropped below the plane z = 7
    (the crack's region; the rest becomes the global model): the crack
    inserted into the local model, the analysis runs on the merged deck,
    and the viewer's K_I is the penny crack's within 3 %."""
    titles = [gui_e2e.window_name(window)]
    crop = crop_page(run, window)
    crop.at(47, 109)      # relative to the principal plane XY
    gui_e2e.settle(run)
    crop.field(248, 110, "7")
    gui_e2e.settle(run)
    crop.at(31, 479)      # Crop
    gui_e2e.settle(run)
    wizard_next(crop)
    wizard_next(Dialog("^Save the Files$"))
    Dialog("^Select Retained BC Surfaces$").at(652, 496)
    units = Dialog("^Specify the units used in FEM model$")
    # The page is shown before the program has laid it out: a click sent
    # while it is busy lands on what was under the pointer before.
    gui_e2e.settle(run)
    for y in (69, 92, 115):   # mm, MPa, C
        units.at(157, y)
    gui_e2e.settle(run)
    units.at(300, 318)    # Finish
    gui_e2e.wait_title(run, r"^ZORVA3D: block_LOCAL$", 120, titles)
    check(division_files(work) == ["block_GLOBAL.inp", "block_LOCAL.inp", "block_RETAINED_ELEMS.txt"],
          "cropped: the division writes the global, local and retained files (%s)" % division_files(work))
    gui_e2e.flaw_wizard(run, window)
    gui_e2e.wait_idle(run, gui_e2e.INSERT_TIMEOUT)
    gui_e2e.menu_item(window, 4, 0)
    wizard = Dialog("^Static analysis$")
    gui_e2e.analysis_file_page(run, wizard, "block_crack")
    wizard.at(773, 595)   # Next on the ABAQUS options page
    gui_e2e.settle(run)
    # The connection page: the cut surface and the global one ticked, nodes merged.
    connection = Dialog("^Static analysis$")
    connection.at(connection.width - 46, connection.height - 26)   # Finish
    check(wait_for(lambda: window_named("^Solver Status$"), 60) is not None,
          "cropped: the solver runs under its status box")
    gui_e2e.wait_title(run, r"^ZORVA3D: block_crack\.zdb/block_crack_full\.dtp$", gui_e2e.SOLVE_TIMEOUT, titles)
    check(os.path.isfile(os.path.join(work, "block_crack_full.inp")),
          "cropped: the analysis ran on the merged deck block_crack_full.inp")
    gui_e2e.export_sifs(run, window, "crack_gui.sif")
    rows = e2e_common.read_table(os.path.join(work, "crack_gui.sif"))
    expected = batch_e2e.penny_k(batch_e2e.RADIUS)
    worst = max((abs(r["KI"] - expected) / expected for r in rows), default=1.0)
    check(len(rows) > 0 and worst <= 0.03, "cropped: K_I is within 3 %% of %.2f at all %d front points (worst %.2f %%)"
          % (expected, len(rows), 100 * worst))


# ------------------------------------------------------------------ the third pass

def primary_selection(limit=5):
    """The text of the X primary selection as its owner hands it over; None
    when none comes."""
    lib = gui_e2e.x11()
    lib.XCreateSimpleWindow.restype = ctypes.c_ulong
    lib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 4 + \
        [ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    lib.XConvertSelection.argtypes = [ctypes.c_void_p] + [ctypes.c_ulong] * 4 + [ctypes.c_ulong]
    lib.XCheckTypedWindowEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_void_p]
    lib.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                       ctypes.c_long, ctypes.c_int, ctypes.c_ulong] + [ctypes.c_void_p] * 5
    lib.XFree.argtypes = [ctypes.c_void_p]
    lib.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    display = lib.XOpenDisplay(None)
    own = lib.XCreateSimpleWindow(display, lib.XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)
    prop = lib.XInternAtom(display, b"ZORVA3D_E2E_SELECTION", 0)
    lib.XConvertSelection(display, 1, 31, prop, own, 0)     # PRIMARY as STRING, at CurrentTime
    lib.XFlush(display)
    event = gui_e2e.XEvent()
    text = None
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        if lib.XCheckTypedWindowEvent(display, own, 31, ctypes.byref(event)):    # SelectionNotify
            kind, size, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
            data = ctypes.c_void_p()
            lib.XGetWindowProperty(display, own, prop, 0, 4096, 1, 0, ctypes.byref(kind), ctypes.byref(size),
                                   ctypes.byref(count), ctypes.byref(after), ctypes.byref(data))
            if data.value:
                text = ctypes.string_at(data.value, count.value).decode("latin-1")
                lib.XFree(data)
            break
        time.sleep(0.05)
    lib.XDestroyWindow(display, own)
    lib.XCloseDisplay(display)
    return text


def field_text(run, dialog, dx, dy):
    """The whole text of the field at that place, read back: the field
    clicked, all its text selected (Ctrl-A), the primary selection asked for."""
    dialog.at(dx, dy)
    gui_e2e.settle(run)
    subprocess.run(["xdotool", "key", "ctrl+a"], check=True)
    gui_e2e.settle(run)
    return primary_selection()


def cancel_on_the_file_page(run, window, work):
    """Static Crack Analysis on the name of the database the run wrote, then
    Cancel: no question about replacing files (leaving the name field for
    the button used to ask it), the wizard closes, the files are unchanged."""
    made = {f: os.stat(os.path.join(work, f)) for f in os.listdir(work) if f.startswith("block_crack")}
    gui_e2e.menu_item(window, 4, 0)
    wizard = Dialog("^Static analysis$")
    wizard.field(292, 544, "block_crack")
    gui_e2e.settle(run)
    wizard.at(wizard.width - 270, wizard.height - 26)     # Cancel
    asked = wait_for(lambda: window_named("^File Exists$"), 3)
    check(asked is None, "cancel: Cancel on the file page asks nothing about replacing files")
    if asked is not None:
        close_by_escape(asked)
    check(wizard.gone(10), "cancel: Cancel closes the analysis wizard")
    after = {f: os.stat(os.path.join(work, f)) for f in os.listdir(work) if f.startswith("block_crack")}
    check(sorted(after) == sorted(made) and all(after[f].st_mtime_ns == made[f].st_mtime_ns and
                                                after[f].st_size == made[f].st_size for f in made),
          "cancel: the run's files are as they were (%s)" % sorted(set(after) ^ set(made)))


ESTIMATED_CYCLES = (197, 195)     # the page's "estimated cycles:" field


def estimate_shown(run, page):
    """The crack-growth page's estimated cycles as its field holds them."""
    text = field_text(run, page, *ESTIMATED_CYCLES)
    print("the page's estimated cycles: %r" % text)
    return text


def saved_estimate(run, window, work, shown):
    """The grown model saved as grown.zdb: the growth step's cycles there
    (its end cycle less its start) are the number the page showed whole."""
    gui_e2e.menu_item(window, 0, gui_e2e.FILE_ITEMS.index("Save As..."))
    gui_e2e.save_file_as("grown")
    warning = wait_for(lambda: window_named("^Save As\\.\\.\\. Warning$"), 10)
    if warning is not None:
        gui_e2e.dismiss("Save As... Warning", "estimate")
    saved = os.path.join(work, "grown.zdb")
    check(wait_for(lambda: os.path.isfile(saved), 60) is not None, "estimate: the grown model is saved")
    gui_e2e.settle(run)
    values = {}
    if os.path.isfile(saved):
        with open(saved) as f:
            for line in f:
                words = line.split()
                if len(words) == 2 and words[0] in ("START_CYCLE:", "END_CYCLE:"):
                    values[words[0]] = float(words[1])
    cycles = values.get("END_CYCLE:", -1.0) - values.get("START_CYCLE:", 0.0)
    try:
        read = float(shown)
    except (TypeError, ValueError):
        read = None
    check(cycles >= 1e6 and read is not None and read == float("%g" % cycles),
          "estimate: the page shows the step's %.0f cycles whole (its field holds %r)" % (cycles, shown))


def close_asks(run, window):
    """File / Close with the grown crack and its results unsaved: the
    question "Save Model Warning" comes; its Cancel keeps the model."""
    name = gui_e2e.window_name(window)
    gui_e2e.menu_item(window, 0, gui_e2e.FILE_ITEMS.index("Close"))
    asked = wait_for(lambda: window_named("^Save Model Warning$"), 10)
    check(asked is not None, "close: File / Close of the unsaved grown model asks \"Save Model Warning\"")
    if asked is not None:
        check(close_by_escape(asked), "close: the question's Cancel (Escape) closes it")
    gui_e2e.settle(run)
    check(gui_e2e.window_name(window) == name, "close: the model stays open after Cancel (%s)"
          % gui_e2e.window_name(window))


def second_try(run, work, reason):
    """After the refusal the flaw wizard opens again with the values given:
    its shape page holds a = b = 1 (the page's own default is 0); Escape
    ends it. The refusal is in the warning log."""
    wizard = Dialog("^Flaw insertion$", 30)
    gui_e2e.settle(run)
    for _ in range(2):                # the kind page, the type page (the ellipse chosen)
        wizard.at(843, 557)
        gui_e2e.settle(run)
    values = [field_text(run, wizard, 84, y) for y in (47, 75)]
    check(values == ["1", "1"], "second try: the wizard opens again with a and b as typed (%s)" % values)
    check(close_by_escape(wizard.id), "second try: Escape ends the wizard")
    log = os.path.join(work, "z3d_warn_err.txt")
    text = ""
    if os.path.isfile(log):
        with open(log, errors="replace") as f:
            text = f.read()
    check(reason in text, "second try: the refusal is in the warning log %s" % log)


# ------------------------------------------------------------------ every window of the menus

# The items the walk leaves out, and why: none of them opens a window of the
# program's own.
NOT_OPENED = {
    "Quit": "ends the program",
    "Close": "ends the model, whose state the walk goes on in",
    "ZORVA3D Website": "hands the address to the browser",
    "Reference": "hands the build's page to the browser (the guide's recipe checks it)",
    "User's Guide": "hands the build's page to the browser (the guide's recipe checks it)",
    "Commands/Python": "hands the guide's part on Python hooks to the browser",
    "Tutorial for ANSYS Users": "hands the guide's session to the browser",
    "Tutorial for ABAQUS Users": "hands the guide's session to the browser",
    "Tutorial for NASTRAN Users": "hands the guide's session to the browser",
    "Benchmark Examples": "hands the guide's checks against handbook solutions to the browser",
}
# The items opened so far, in any state. The analysed crack's walk opens only
# the items that no earlier state enabled (the others had their checks
# there), so that it stays short.
WALKED = set()
MENU_COUNT = 9


def top_windows():
    """The shown top-level windows that are not menus or tips (those are
    override-redirect): {id: (name, x, y, width, height)}."""
    out = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True).stdout
    found = {}
    for match in re.finditer(r"^\s+(0x[0-9a-f]+) (\(has no name\)|\"(.*?)\"):.*?(\d+)x(\d+)[+-]-?\d+[+-]-?\d+"
                             r"\s+\+(-?\d+)\+(-?\d+)\s*$", out, re.M):
        window = match.group(1)
        info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
        if "IsViewable" not in info or re.search(r"Override Redirect State: yes", info):
            continue
        found[window] = (match.group(3) or "", int(match.group(6)), int(match.group(7)), int(match.group(4)),
                         int(match.group(5)))
    return found


# The items of the nine menus, in the menu table's order (separators left out).
MENU_ITEMS = [
    gui_e2e.FILE_ITEMS,
    ["Unit Conversion...", "Preferences..."],
    ["New Flaw Wizard...", "Flaw From Files...", "Multiple Flaw Insert...", "Compute SIF's...", "Grow Crack...",
     "Read Crack Growth...", "Grow/Merge Cracks...", "Edit Crack Geometry...", "SIF's Along a Path...",
     "SIF's For All Fronts...", "J's For All Rings..."],
    ["Crack Face Pressure/Traction...", "Show Boundary Conditions..."],
    ["Static Crack Analysis...", "Crack Growth Analysis..."],
    ["Fatigue Life Predictions...", "View/Edit Growth Parameters...", "Crack Front Fatigue Values...",
     "Growth Rate File..."],
    ["View Response...", "Create Animation..."],
    ["Edges Wizard...", "No Crack Regions...", "Display COD Data...", "Write Template Data...",
     "Create Growth History...", "Export Crack Data...", "Read User Extensions...", "Plot CFT Stress File...",
     "Edit Retained Nodes...", "Contour Integral Data..."],
    ["Reference", "Commands/Python", "Tutorial for ANSYS Users", "Tutorial for ABAQUS Users",
     "Tutorial for NASTRAN Users", "Tutorials #2-14", "Benchmark Examples", "User's Guide", "ZORVA3D Website",
     "About..."],
]


# A posted pane maps as its title takes the click; a title that took the
# click as the menu before it was closing shows nothing, and is clicked again
# after this wait.
POST_WAIT = 2


def menu_states(window, menu):
    """item_states, with the menu posted again when it did not post (its
    title clicked as the menu before it was closing)."""
    for _ in range(3):
        found = gui_e2e.item_states(window, menu, POST_WAIT)
        if found is not None:
            return found
        gui_e2e.close_menu()
        time.sleep(0.5)
    return None


def choose(window, menu, index):
    """The menu's index-th item clicked; a menu that did not post (a click
    that came as the last one closed) is posted again."""
    for _ in range(3):
        items = gui_e2e.open_menu(window, menu, POST_WAIT)
        if items is not None and index < len(items):
            x, y, w, h = items[index]
            click(x + w // 2, y + h // 2)
            return
        gui_e2e.close_menu()
        time.sleep(0.5)
    raise SessionError("menu %d did not show its item %d" % (menu, index))


def close_by_escape(window):
    """Escape to the window; True when it went away."""
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)
    time.sleep(0.2)
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    return wait_for(lambda: window not in top_windows(), 10) is not None


def open_every_window(run, window, state, seen, skip=frozenset()):
    """Every enabled item of every menu but those in skip: each window it
    opens lies on the screen, has a title and closes by Escape (a second
    window that comes after the first, such as a question, is checked and
    closed the same way)."""
    main = set(top_windows())
    for menu in range(MENU_COUNT):
        found = menu_states(window, menu)
        if found is None:
            check(False, "%s: menu %d shows" % (state, menu))
            continue
        states, _ = found
        labels = MENU_ITEMS[menu]
        check(len(states) == len(labels), "%s: menu %d has the %d items %s" % (state, menu, len(labels), labels))
        for label, enabled in zip(labels, states):
            if not enabled or label in NOT_OPENED or label in skip:
                continue
            WALKED.add(label)
            choose(window, menu, labels.index(label))
            opened = 0
            settled = False
            for _ in range(4):
                if opened == 0:
                    if not wait_for(lambda: set(top_windows()) - main, 10):
                        break
                else:
                    # A window that the last one's closing brings is shown by
                    # the time the program is idle again.
                    gui_e2e.settle(run, 60)
                    settled = True
                    if not set(top_windows()) - main:
                        break
                    settled = False
                # Measured once the program has done its layout: a window is
                # mapped before its first size is set.
                gui_e2e.settle(run, 60)
                new = {w: g for w, g in top_windows().items() if w not in main}
                for shown, (name, x, y, width, height) in new.items():
                    opened += 1
                    what = "%s: %s opens \"%s\"" % (state, label, name)
                    seen.add(name)
                    check(name != "", "%s: %s opens a window with a title (%dx%d at %d,%d)"
                          % (state, label, width, height, x, y))
                    check(x >= 0 and y >= 0 and x + width <= SCREEN[0] and y + height <= SCREEN[1],
                          "%s at %dx%d+%d+%d, on the %dx%d screen" % (what, width, height, x, y, *SCREEN))
                    if not check(close_by_escape(shown), "%s, which closes by Escape" % what):
                        # The walk goes on: the frame's close request, as a window manager sends it.
                        gui_e2e.close_by_frame(shown)
                        wait_for(lambda: shown not in top_windows(), 10)
            if opened == 0:
                print("note  %s: %s opened no window" % (state, label))
            if not settled:
                gui_e2e.settle(run, 60)
            check(run.process.poll() is None and set(top_windows()) == main,
                  "%s: after %s only the main window is left" % (state, label))
            if run.process.poll() is not None:
                raise SessionError("the program ended after %s" % label)


def every_window_of_the_menus(program, root):
    in_window(program, root, "windows", windows_of_the_menus)


def windows_of_the_menus(run, window, work):
    seen = set()
    titles = [gui_e2e.window_name(window)]
    open_every_window(run, window, "no model", seen)
    gui_e2e.import_block(run, window)
    gui_e2e.wait_title(run, r"^ZORVA3D: block$", 120, titles)
    open_every_window(run, window, "a model", seen)
    print("windows opened: %s" % sorted(seen))
    default_place_insertion(run, window, work)


# ------------------------------------------------------------------ the guide's recipe on the guide's block

GUIDE_BLOCK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "examples", "block.inp")
# The guide's surface crack: a semicircle of radius 2 centred on the side face
# y = 0 of the 10 mm block at mid-height, its plane z = 5 across the pull of
# 100 MPa on the top face.
SURFACE_CRACK = {"a": 2.0, "b": 2.0, "centre": (5.0, 0.0, 5.0)}
BLOCK_SIZE, BLOCK_PULL = 10.0, 100.0
NEWMAN_RAJU_TOLERANCE = 0.10


def guide_recipe(program, root):
    browser = os.path.join(root, "guide_browser")
    install_e2e.stand_in_browser(browser)
    env = e2e_common.solver_env()
    env["PATH"] = browser + os.pathsep + env["PATH"]
    in_window(program, root, "guide", lambda run, window, work: guide_steps(program, browser, run, window, work),
              env=env, block_cells=6)


def guide_steps(program, browser, run, window, work):
    """The build's pages from the Help menu, then the guide's surface crack."""
    pages = os.path.normpath(os.path.join(os.path.dirname(program), "..", "doc", "zorva3d"))
    for count, (item, page) in enumerate((("User's Guide", "guide.html"), ("Reference", "commands.html")), 1):
        address = install_e2e.help_page(window, item, browser, count)
        expected = install_e2e.page_address(os.path.join(pages, page))
        check(address == expected, "guide: Help / %s opens the build's page %s (the browser got %s)"
              % (item, expected, address))
    shutil.copyfile(GUIDE_BLOCK, os.path.join(work, "block.inp"))
    titles = [gui_e2e.window_name(window)]
    gui_e2e.import_block(run, window)
    gui_e2e.wait_title(run, r"^ZORVA3D: block$", 120, titles)
    guide_surface_crack(run, window)
    gui_e2e.wait_idle(run, gui_e2e.INSERT_TIMEOUT)
    box = gui_e2e.unexpected_box()
    if box is not None:
        raise SessionError("the box \"%s\" showed after the insertion" % box)
    gui_e2e.static_analysis(run, window, "surface")
    gui_e2e.wait_title(run, r"^ZORVA3D: surface\.zdb/", gui_e2e.SOLVE_TIMEOUT, titles)
    gui_e2e.export_sifs(run, window, "surface_gui.sif")
    rows = e2e_common.read_table(os.path.join(work, "surface_gui.sif"))
    if not check(len(rows) > 0, "guide: the SIF viewer exports the surface crack's front"):
        return
    # The deepest point lies farthest from the face y = 0.
    deepest = max(rows, key=lambda r: r["Y"])
    a = SURFACE_CRACK["b"]
    c = SURFACE_CRACK["a"]
    expected = (BLOCK_PULL / surface_crack_e2e.SIGMA
                * surface_crack_e2e.handbook_k(surface_crack_e2e.surface_crack_f(a / c, a / BLOCK_SIZE,
                                                                                  c / (0.5 * BLOCK_SIZE),
                                                                                  0.5 * math.pi), a, a / c))
    error = abs(deepest["KI"] - expected) / expected
    check(error <= NEWMAN_RAJU_TOLERANCE and abs(deepest["Y"] - a) < 0.05 * a,
          "guide: K_I at the deepest point (y = %.3f) is %.1f, within %d %% of Newman and Raju's %.1f (%.1f %%)"
          % (deepest["Y"], deepest["KI"], 100 * NEWMAN_RAJU_TOLERANCE, expected, 100 * error))
    saved_closed_opened(run, window, work, titles)
    gui_e2e.export_sifs(run, window, "bsaved_gui.sif")
    path = os.path.join(work, "bsaved_gui.sif")
    reopened = e2e_common.read_table(path) if os.path.isfile(path) else []
    gui_e2e.same_tables("guide: the reopened database's SIFs equal the window's", reopened, rows, 1e-6)
    # The log as it stands after the reopen and its SIFs (the replay's one
    # solve is the surface crack's): the replay reads the database its own
    # SaveZdbModel wrote.
    home = os.path.join(os.path.dirname(work), "home")
    replay = gui_e2e.replay_session_log(program, os.path.dirname(work), home, work,
                                        ("surface_gui.sif", "bsaved_gui.sif"), "guide replay")
    check(os.path.isfile(os.path.join(replay, "bsaved.dtp")),
          "guide replay: the log's SaveZdbModel writes bsaved.dtp, which its OpenZdbModel reads")
    life_after_grown_step(run, window, work, titles)


def saved_closed_opened(run, window, work, titles):
    """File / Save As bsaved, File / Close, File / Open of bsaved.zdb: the
    title names the database and the results Save As wrote, bsaved.dtp."""
    gui_e2e.menu_item(window, 0, gui_e2e.FILE_ITEMS.index("Save As..."))
    gui_e2e.save_file_as("bsaved")
    gui_e2e.wait_title(run, r"^ZORVA3D: bsaved\.zdb/", 120, titles)
    gui_e2e.settle(run)
    gui_e2e.menu_item(window, 0, gui_e2e.FILE_ITEMS.index("Close"))
    gui_e2e.wait_title(run, gui_e2e.TITLE, 60, titles)
    gui_e2e.settle(run)
    gui_e2e.menu_item(window, 0, gui_e2e.FILE_ITEMS.index("Open..."))
    if not gui_e2e.choose_file("Restart file", work, "bsaved.zdb", ".zdb"):
        raise SessionError("File / Open showed no \"Restart file\" dialog")
    name = gui_e2e.wait_title(run, r"^ZORVA3D: bsaved\.zdb", 300, titles)
    gui_e2e.settle(run)
    check(name == "ZORVA3D: bsaved.zdb/bsaved.dtp" and os.path.isfile(os.path.join(work, "bsaved.dtp")),
          "guide: File / Open of the saved database titles the window with it and the results Save As wrote, "
          "bsaved.dtp (title %r, bsaved.dtp %s)"
          % (name, "written" if os.path.isfile(os.path.join(work, "bsaved.dtp")) else "missing"))


# The life window's summary box: the middle of the plot column's bottom,
# above the Dismiss row, from the window's bottom right corner.
LIFE_SUMMARY = (-276, -95)


def over(box, window):
    """Whether the box (x, y, w, h) is centred within the window's rectangle."""
    x, y, width, height = box
    wx, wy, ww, wh = window
    return wx <= x + width // 2 < wx + ww and wy <= y + height // 2 < wy + wh


def life_after_grown_step(run, window, work, titles):
    """One Grow Crack step with the schedule wizard's constant amplitude
    (one cycle, repeated), the grown step analysed and its SIFs computed
    (the analysis's question "Update .zdb" answered Yes):
    Fatigue / Fatigue Life Predictions opens "Fatigue life" on the screen,
    any box it brings lies over it (the one-cycle warning showed at the
    screen's corner), and its summary gives the life, not "Not able to
    compute life"; Escape closes it."""
    # The surface crack's front meets the block's face: the growth page
    # notes that its fit was switched and that the template's ends may fall
    # inside the body.
    gui_e2e.grow_one_step(run, window, notices=("Fit type switch", "Extrapolation warning"))
    gui_e2e.static_analysis(run, window, "bgrown")
    # The analysis of a grown crack ends asking whether to compute its SIFs
    # and update its database: Yes (the default button) gives the SIFs of
    # the second step.
    box = wait_for(gui_e2e.unexpected_box, gui_e2e.SOLVE_TIMEOUT)
    if box != "Update .zdb":
        raise SessionError("the analysis of the grown crack ended with the box %r, not \"Update .zdb\"" % box)
    gui_e2e.dismiss(box, "life")
    gui_e2e.settle(run, gui_e2e.SOLVE_TIMEOUT)
    gui_e2e.wait_title(run, r"^ZORVA3D: bgrown\.zdb/", 60, titles)
    main = set(top_windows())
    choose(window, 5, MENU_ITEMS[5].index("Fatigue Life Predictions..."))
    life = Dialog("^Fatigue life$", 120)
    gui_e2e.settle(run)
    new = {w: g for w, g in top_windows().items() if w not in main}
    for shown, (name, x, y, width, height) in new.items():
        check(x >= 0 and y >= 0 and x + width <= SCREEN[0] and y + height <= SCREEN[1] and (x, y) != (10, 10),
              "life: \"%s\" at %dx%d+%d+%d lies on the %dx%d screen, not at its corner"
              % (name, width, height, x, y, *SCREEN))
        if name != "Fatigue life":
            check(over((x, y, width, height), rect(life)), "life: the box \"%s\" (%dx%d+%d+%d) lies over the life "
                  "window (%dx%d+%d+%d)" % (name, width, height, x, y, life.width, life.height, life.x, life.y))
            check(close_by_escape(shown), "life: the box \"%s\" closes by Escape" % name)
    text = field_text(run, life, life.width + LIFE_SUMMARY[0], life.height + LIFE_SUMMARY[1]) or ""
    print("the life window's summary: %r" % text)
    check(text.startswith("Total Load Cycles") and "Not able to compute life" not in text,
          "life: after the grown step's SIFs the window computes the life (summary %r)" % text)
    check(close_by_escape(life.id), "life: Escape closes the life window")


def ellipse_wizard(run, window, a, b):
    """The flaw wizard up to its dimensions page with a crack, the ellipse
    and its semi-axes a and b typed; the wizard."""
    gui_e2e.menu_item(window, 2, 0)
    wizard = Dialog("^Flaw insertion$")
    wizard.at(843, 557)               # Next: a crack, not saved to a file
    gui_e2e.settle(run)
    wizard.at(87, 103)                # the ellipse
    gui_e2e.settle(run)
    wizard.at(843, 557)
    gui_e2e.settle(run)
    wizard.field(84, 47, "%g" % a)
    gui_e2e.settle(run)
    wizard.field(84, 75, "%g" % b)
    gui_e2e.settle(run)
    return wizard


def guide_surface_crack(run, window):
    """The flaw wizard as the guide's section 2 says for a surface crack in
    the side face y = 0: an ellipse a = b = 2 centred on the face, the
    rotations as the page offers them (none: the crack plane across the
    pull), the template as proposed, Finish."""
    wizard = ellipse_wizard(run, window, SURFACE_CRACK["a"], SURFACE_CRACK["b"])
    wizard.at(843, 557)
    gui_e2e.settle(run)
    for y, value in zip((71, 98, 125), SURFACE_CRACK["centre"]):
        wizard.field(90, y, "%g" % value)
        gui_e2e.settle(run)
    wizard.at(843, 557)               # the template page as it comes
    gui_e2e.settle(run)
    wizard.at(843, 557)               # Finish
    Dialog("^Flaw Insertion Status$")


def main():
    program, status = gui_e2e.program_from_arguments(__doc__)
    if program is None:
        return status
    with tempfile.TemporaryDirectory(prefix="zorva3d_gui_new_user_") as root:
        status_box_and_cancel(program, root)
        divide_without_crop(program, root)
        # The menus' walk without a crack first: the cracked model's walk
        # then opens only the items that were disabled before.
        every_window_of_the_menus(program, root)
        divide_with_crop(program, root)
        guide_recipe(program, root)
    print("%d failure(s)" % len(gui_e2e.failures))
    return 1 if gui_e2e.failures else 0


if __name__ == "__main__":
    sys.exit(main())
