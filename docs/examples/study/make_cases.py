#!/usr/bin/env python3
"""Writes one working directory per case of a parameter study: case_01,
case_02, ... each with a copy of the deck and its own batch script case.txt,
a penny crack of one of the radii given in the deck's block, analysed and its
SIFs written to crack.sif. The radius of each case goes into case.ini, which
collect_sifs.py reads back.

Usage: make_cases.py DECK RADIUS [RADIUS ...]"""
import os
import shutil
import sys

SCRIPT = """SetStatusFile(file_name='case.status')
SetUnits(model_length=MM, model_stress=MPA, temperature=C)
OpenMeshModel(model_type=ABAQUS, file_name='block.inp')
InsertParamFlaw(flaw_type=CRACK, crack_type=ELLIPSE, flaw_params=[{radius}, {radius}], translation=[5, 5, 5], \
local_x_axis=[1, 0, 0], local_y_axis=[0, 1, 0], radius=0.1, refinement_level=0, num_circ=6, num_rings=2)
RunAnalysis(model_type=ABAQUS, file_name='crack.inp', command='"abaqus" job=crack cpus=2 -interactive -analysis')
ComputeSif()
WriteSif(file_name='crack.sif', flags=[TAB, KI, KII, KIII, CRD])
"""


def main(args):
    if len(args) < 2:
        sys.stderr.write(__doc__)
        return 2
    deck, radii = args[0], [float(r) for r in args[1:]]
    for number, radius in enumerate(radii, 1):
        case = "case_%02d" % number
        os.makedirs(case, exist_ok=True)
        shutil.copyfile(deck, os.path.join(case, "block.inp"))
        with open(os.path.join(case, "case.txt"), "w") as out:
            out.write(SCRIPT.format(radius=repr(radius)))
        with open(os.path.join(case, "case.ini"), "w") as out:
            out.write("radius=%r\n" % radius)
        print("%s: radius %g" % (case, radius))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
