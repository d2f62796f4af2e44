#!/bin/bash
# One array task per case directory made by make_cases.py: each runs its own
# batch script in its own directory. The solver's own parallel options go on
# its command line in the script (cpus=2 there), so ask for as many CPUs.
#SBATCH --job-name=zorva3d-study
#SBATCH --array=1-3
#SBATCH --cpus-per-task=2
#SBATCH --output=slurm-%A_%a.out
set -euo pipefail
case_dir=$(printf "case_%02d" "$SLURM_ARRAY_TASK_ID")
cd "$case_dir"
zorva3d -batch case.txt
