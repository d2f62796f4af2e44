#!/bin/bash
# One array task per case directory made by make_cases.py: each runs its own
# batch script in its own directory. The solver's own parallel options go on
# its command line in the script (cpus=2 there), so ask for as many CPUs.
# One task per case: 1-2 for the two cases of the guide's example; for N
# cases give --array=1-N (on the sbatch line it overrides this one).
#SBATCH --job-name=zorva3d-study
#SBATCH --array=1-2
#SBATCH --cpus-per-task=2
#SBATCH --output=slurm-%A_%a.out
set -euo pipefail
case_dir=$(printf "case_%02d" "$SLURM_ARRAY_TASK_ID")
cd "$case_dir"
zorva3d -batch case.txt
