"""Checks of the user's guide's Python user models, in the working directory
where docs_blocks.py has just played the guide (its blocks wrote the hook
files and scripts of docs/examples/user_models and ran them):

- the Paris hook's step takes the cycles of the built-in Paris law with the
  same constants on the same crack, and gives every point the same
  extension (both to 1e-6);
- the kink hook's angles are the maximum tangential stress angles of the
  points' K_I and K_II, and the grown front is turned by them (2 %);
- the rate hook is told that no temperature applies (-10000) on the
  example's constant-amplitude schedule;
- each failure the guide describes ends its run with exit 5, ERROR_STATUS and
  the guide's message in the status file; the threshold ends the step with
  the guide's words, and a rate hook left out of the flags with the guide's
  warning.

Each failing run reuses the analysed crack: no solver runs here."""
import math
import os
import re
import subprocess

HEADING = "## Your own growth law and kink criterion in Python"
RUN_TIMEOUT = 600
RELATIVE = 1e-6
TURN_TOLERANCE = 0.02
BUILT_IN_PARIS = ("SetGrowthParams(fcg_model_flags=[PARIS], fcg_model_props=[3.16e-13, 3, 30, 3000], "
                  "fcg_model_units=METRIC, load_model=CONST_GIVEN_R, constant_amp_R=0.1, kink_angle_strategy=MTS)")
ANALYSED = ["cracked.zdb", "cracked_mesh.inp", "cracked.dtp", "block.inp"]
EXAMPLES = ["paris_rate.py", "paris.txt", "mts_kink.py", "kink.txt"]


def section_text(guide):
    """The guide's user-model section, up to the next section."""
    with open(guide) as f:
        text = f.read()
    start = text.find("\n" + HEADING + "\n")
    if start < 0:
        return ""
    end = text.find("\n## ", start + len(HEADING) + 2)
    return text[start:end if end >= 0 else len(text)]


def growth_steps(path):
    """The crack steps of a model database's growth data: per step a list of
    points, each a dict of Coord, Axes, Ks (load step 1), KAng, Ext."""
    with open(path) as f:
        text = f.read()
    if "CRACK_GROWTH_DATA" not in text:
        return []
    steps = []
    for chunk in text.split("CRACK_GROWTH_DATA", 1)[1].split("ENDCS")[:-1]:
        points, point = [], {}
        for line in chunk.splitlines():
            key, _, rest = line.strip().partition(":")
            values = rest.split()
            if key in ("Coord", "Axes", "Ks"):
                point[key] = [float(v) for v in values]
            elif key in ("KAng", "Ext"):
                point[key] = float(values[0])
            elif key == "ENDFP":
                points.append(point)
                point = {}
        steps.append(points)
    return steps


def end_cycle(path):
    with open(path) as f:
        found = re.search(r"^END_CYCLE: (\S+)$", f.read(), re.M)
    return float(found.group(1)) if found else None


def run(exe, directory, script, env):
    """Runs the script; (exit code, status file lines, its output)."""
    result = subprocess.run([exe, "-batch", script], cwd=directory, env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, errors="replace", timeout=RUN_TIMEOUT)
    status = []
    for line in open(os.path.join(directory, script)):
        found = re.match(r"SetStatusFile\(file_name='([^']+)'\)", line)
        if found and os.path.exists(os.path.join(directory, found.group(1))):
            with open(os.path.join(directory, found.group(1))) as f:
                status = [entry.strip() for entry in f]
    return result.returncode, status, result.stdout


def variant(work, name, files):
    """A directory beside the guide's files with the analysed crack linked in,
    the examples copied and the given files written over them: {name: text}."""
    directory = os.path.join(work, "variant_" + name)
    os.makedirs(directory, exist_ok=True)
    for analysed in ANALYSED:
        target = os.path.join(directory, analysed)
        if not os.path.lexists(target):
            os.symlink(os.path.join(work, analysed), target)
    files = dict({name: read(work, name) for name in EXAMPLES}, **files)
    for file_name, text in files.items():
        with open(os.path.join(directory, file_name), "w") as out:
            out.write(text)
    return directory


def read(work, name):
    with open(os.path.join(work, name)) as f:
        return f.read()


def mts_angle(k_one, k_two):
    """The maximum tangential stress angle in closed form."""
    if k_two == 0.0:
        return 0.0
    return 2.0 * math.atan((k_one - math.sqrt(k_one * k_one + 8.0 * k_two * k_two)) / (4.0 * k_two))


def front_turn(point, new_front):
    """The angle by which the new front stands turned at an old point: where
    the new front crosses the plane of the point's growth direction and
    normal, measured from the growth direction towards the normal."""
    origin, axes = point["Coord"], point["Axes"]
    growth, normal, tangent = axes[0:3], axes[3:6], axes[6:9]

    def along(vector, axis):
        return sum(vector[i] * axis[i] for i in range(3))

    nearest = None
    ring = new_front + new_front[:1]
    for a, b in zip(ring, ring[1:]):
        da = along([a["Coord"][i] - origin[i] for i in range(3)], tangent)
        db = along([b["Coord"][i] - origin[i] for i in range(3)], tangent)
        if da * db > 0.0 or da == db:
            continue
        t = da / (da - db)
        offset = [a["Coord"][i] + t * (b["Coord"][i] - a["Coord"][i]) - origin[i] for i in range(3)]
        if nearest is None or along(offset, offset) < along(nearest, nearest):
            nearest = offset
    if nearest is None:
        return None
    return math.atan2(along(nearest, normal), along(nearest, growth))


def check_paris(exe, work, env, section, failures):
    if flat(BUILT_IN_PARIS) not in flat(section):
        failures.append("the guide does not show the built-in Paris statement %s" % BUILT_IN_PARIS)
    paris = read(work, "paris.txt")
    built_in = [line for line in paris.splitlines() if not line.startswith("SetUserExtensionsFile")]
    built_in = [BUILT_IN_PARIS if line.startswith("SetGrowthParams") else line for line in built_in]
    directory = variant(work, "built_in", {"paris.txt": "\n".join(built_in) + "\n"})
    code, status, _ = run(exe, directory, "paris.txt", env)
    if code != 0:
        failures.append("the built-in Paris law's step: exit %s, status %s" % (code, status))
        return
    hook_cycles = end_cycle(os.path.join(work, "paris.zdb"))
    law_cycles = end_cycle(os.path.join(directory, "paris.zdb"))
    print("  cycles of the step: hook %s, built-in Paris law %s" % (hook_cycles, law_cycles))
    if not hook_cycles or not law_cycles or abs(hook_cycles - law_cycles) > RELATIVE * law_cycles:
        failures.append("the Paris hook's cycles %s are not the built-in law's %s" % (hook_cycles, law_cycles))
    if ("END_CYCLE: %d" % law_cycles if law_cycles else "?") not in section:
        failures.append("the guide does not give the step's cycles END_CYCLE: %s" % law_cycles)
    hook_points = growth_steps(os.path.join(work, "paris.zdb"))[0]
    law_points = growth_steps(os.path.join(directory, "paris.zdb"))[0]
    worst = max(abs(h["Ext"] - l["Ext"]) / l["Ext"] for h, l in zip(hook_points, law_points))
    print("  extensions of %d points: largest relative difference %.2g" % (len(law_points), worst))
    if len(hook_points) != len(law_points) or worst > RELATIVE:
        failures.append("the Paris hook's extensions differ from the built-in law's by %.2g" % worst)


def check_temperature(exe, work, env, failures):
    """The example's schedule names no temperature source: the hook must get
    -10000, and the step the cycles of the guide's example."""
    paris_rate = read(work, "paris_rate.py")
    told = paris_rate.replace('    if dk < DK_THRESHOLD:',
                              '    if t != -10000:\n        raise ValueError("temperature %r" % t)\n'
                              '    if dk < DK_THRESHOLD:')
    if told == paris_rate:
        failures.append("paris_rate.py has no threshold test to put the temperature check before")
        return
    directory = variant(work, "temperature", {"paris_rate.py": told})
    code, status, _ = run(exe, directory, "paris.txt", env)
    print("  temperature: exit %s, %s" % (code, " / ".join(status)))
    if code != 0:
        failures.append("the rate hook was not told that no temperature applies: exit %s, status %s"
                        % (code, status))
        return
    if end_cycle(os.path.join(directory, "paris.zdb")) != end_cycle(os.path.join(work, "paris.zdb")):
        failures.append("the hook that checks its temperature gives other cycles than the example")


def check_kink(work, failures):
    steps = growth_steps(os.path.join(work, "kink.zdb"))
    if len(steps) < 2:
        failures.append("kink.zdb holds no grown crack step")
        return
    old, new = steps[0], steps[1]
    formula = max(abs(p["KAng"] - mts_angle(p["Ks"][0], p["Ks"][1])) for p in old)
    turns = [(front_turn(p, new), p["KAng"]) for p in old]
    if any(turn is None for turn, _ in turns):
        failures.append("the grown front does not pass every old point's plane")
        return
    largest = max(abs(angle) for _, angle in turns)
    slope = sum(turn * angle for turn, angle in turns) / sum(angle * angle for _, angle in turns)
    print("  kink angles up to %.1f degrees, %.2g rad from the closed form; the front turns by %.4f of them"
          % (math.degrees(largest), formula, slope))
    if formula > RELATIVE:
        failures.append("the kink hook's angles are not the maximum tangential stress angles (%.2g rad)" % formula)
    if largest < math.radians(20.0):
        failures.append("the example crack hardly kinks (%.1f degrees)" % math.degrees(largest))
    if abs(slope - 1.0) > TURN_TOLERANCE:
        failures.append("the grown front turns by %.4f of the hook's angles, not within 2 %%" % slope)


def failure_cases(work):
    """(name, files, script, message in the status file, text the guide shows,
    warning the run writes)."""
    paris_rate, paris = read(work, "paris_rate.py"), read(work, "paris.txt")
    mts_kink, kink = read(work, "mts_kink.py"), read(work, "kink.txt")
    hoop_only = mts_kink.split("\ndef on_kink_angle")[0] + "\n"
    with_flags = paris.replace("flags=[USER_CYCLES_RATE]", "flags=[USER_CYCLES_RATE, USER_END_STEP]")
    initialized = paris.replace("flags=[USER_CYCLES_RATE]", "flags=[USER_INITIALIZE, USER_CYCLES_RATE]")
    without_file = "\n".join(line for line in kink.splitlines() if not line.startswith("SetUserExtensionsFile"))
    raising = "user hook on_cycles_growth_rate failed: ZeroDivisionError: float division by zero"
    kink_unflagged = kink.replace(", flags=[USER_KINK_ANG]", "")
    paris_unflagged = paris.replace(", flags=[USER_CYCLES_RATE]", "")
    critical = paris_rate.replace("    return PARIS_C * dk ** PARIS_M", "    raise KCritical()")
    uncalled = ("the user growth model is chosen but the user extensions file was loaded without USER_CYCLES_RATE: "
                "its on_cycles_growth_rate hook is not called, and its growth rate is 0")
    cases = [
        ("raises", {"paris_rate.py": paris_rate.replace("return PARIS_C * dk ** PARIS_M", "return dk / 0.0")},
         "paris.txt", raising, raising),
        ("no_number", {"mts_kink.py": mts_kink.replace("    return theta\n", "    return 'steep'\n")}, "kink.txt",
         "user hook on_kink_angle failed: RuntimeError: on_kink_angle should return a scalar", None),
        ("not_defined", {"mts_kink.py": hoop_only}, "kink.txt",
         "user hook on_kink_angle is not defined in mts_kink.py", None),
        ("no_file", {"kink.txt": without_file + "\n"}, "kink.txt",
         "user hook on_kink_angle cannot run: no user extensions file is loaded", None),
        ("initialize", {"paris_rate.py": paris_rate + "\n\ndef on_initialize():\n    raise ValueError('not ready')\n",
                        "paris.txt": initialized}, "paris.txt",
         "Python on_initialize Error: user hook on_initialize failed: ValueError: not ready",
         "Python on_initialize Error: user hook on_initialize failed: ValueError: "),
        ("import", {"paris_rate.py": paris_rate.replace("(dk, r, t):", "(dk, r, t)")}, "paris.txt",
         "Python Import Error: paris_rate.py: SyntaxError: expected ':' (paris_rate.py, line 13)", None),
        ("flag", {"paris.txt": paris.replace("USER_CYCLES_RATE", "USER_CYCLE_RATE")}, "paris.txt",
         "Invalid Parameter Word for: (flags)", None),
        ("end_step", {"paris_rate.py": paris_rate + "\n\ndef on_end_step():\n    raise ValueError('end of step')\n",
                      "paris.txt": with_flags}, "paris.txt",
         "user hook on_end_step failed: ValueError: end of step", "user hook on_end_step failed: ValueError: "),
        ("threshold", {"paris_rate.py": paris_rate.replace("DK_THRESHOLD = 30.0", "DK_THRESHOLD = 100.0")},
         "paris.txt", "No crack growth occurred", None),
        ("kink_flag", {"kink.txt": kink_unflagged}, "kink.txt",
         "the user kink-angle criterion is chosen but the user extensions file was loaded without USER_KINK_ANG: "
         "its on_kink_angle hook is not called", None),
        ("critical", {"paris_rate.py": critical}, "paris.txt", "Crack extension cannot be computed because K >= Kc",
         None),
    ]
    cases = [case + (None,) for case in cases]
    cases.append(("rate_flag", {"paris.txt": paris_unflagged}, "paris.txt", "No crack growth occurred", None,
                  uncalled))
    return cases


# The failure cases that end as a refused parameter rather than a failed command.
PARAMETER_ERRORS = {"flag"}


def flat(text):
    """The text with every run of white space made one blank (lines wrap)."""
    return " ".join(text.split())


def check_failures(exe, work, env, section, failures):
    for name, files, script, message, shown, warning in failure_cases(work):
        shown = shown or message
        for text in (shown, warning):
            if text and flat(text) not in flat(section):
                failures.append("%s: the guide does not show '%s'" % (name, text))
        code, status, output = run(exe, variant(work, name, files), script, env)
        print("  %s: exit %s, %s" % (name, code, " / ".join(status)))
        # A word its parameter does not take is refused as a parameter error.
        want_code, want_status = (3, "ERROR_PARAMETER") if name in PARAMETER_ERRORS else (5, "ERROR_STATUS")
        if code != want_code or status[:1] != [want_status] or not any(message in line for line in status):
            failures.append("%s: exit %d, %s and '%s' expected; exit %s, status %s"
                            % (name, want_code, want_status, message, code, status))
        if warning and flat(warning) not in flat(output):
            failures.append("%s: the run does not warn '%s'" % (name, warning))


def check(exe, work, env, guide):
    """The failures of the guide's user-model examples; empty when they hold."""
    section = section_text(guide)
    if not section:
        return ["%s has no section '%s'" % (guide, HEADING)]
    for name in ("paris.zdb", "kink.zdb"):
        if not os.path.exists(os.path.join(work, name)):
            return ["the guide's user-model examples wrote no %s" % name]
    failures = []
    check_paris(exe, work, env, section, failures)
    check_temperature(exe, work, env, failures)
    check_kink(work, failures)
    check_failures(exe, work, env, section, failures)
    return ["user models: %s" % failure for failure in failures]
