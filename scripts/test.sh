#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (sanitizers on) and
# runs every test. Usage: bash scripts/test.sh [extra ctest arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"

build="${ZORVA3D_TEST_BUILD:-$root/build-test}"
jobs=$(nproc)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Test -DZORVA3D_TESTS=ON
cmake --build "$build" -j "$jobs"
# The fuzzers are built with clang: its front end goes over the same units, so
# a form only g++ takes fails here and not in the next fuzz run.
python3 "$root/scripts/clang-check.py" "$build" "$jobs"
# The core tests once more in one process, shuffled and twice, so that a test
# that leans on what another left in a static fails here. The suites of whole
# insertions and growth runs (over 2 s a test) are left out: with them the run
# would cost ten times as much. The seed is fixed so that a failure here is
# the same order on every machine and can be run again as it was.
"$build/core/core_tests" --gtest_shuffle --gtest_random_seed=5 --gtest_repeat=2 --gtest_brief=1 \
    --gtest_filter='-JitterDraws/*:AutoGrowth.*:InsertParamFlaw.*:ComputeJRings.*:OutsideMeshing.*:ComputeSif.*:Remesh.*:InsertFileFlaw.*:CheckFit.*:GrowCrackFromFile.*:GrowCrack.*'
# The GUI dialogs' and task commands' tests the same way, on an X server of
# their own and through the launcher that gives every GUI test its
# environment (each test still starts with a fresh HOME and an empty settings
# store). The dialogs' suites with a test over 1.2 s (whole wizards and
# viewers over a model) are left out, as in the core run.
dialog_filter='-NucleationWizard.*:LifeWindow.*:ReadDisplay.*:ShapePages.*:EditGeomDialogTest.*:FlawTemplatePage.*:'\
'GrowNow.*:GrowMergePage.*:TemplatePanels.*:ModelFileWizards.*:FlawOrientPage.*:CropPanelTest.*:'\
'SymOrientPage.*:ViewerTest.*:SeveralFlaws.*:ResolvedBase.*:FlawWizardRun.*:GrowMerge.*:'\
'UserPointsPage.*:KsGrowthDialogTest.*:AnimationWindow.*:SurfaceEditHandlersTest.*:EditorFilesTest.*:'\
'ModelToolsTest.*:TemplatePage.*:ReadWizard.*:SelectSurfaceView.*:ViewBCsView.*:FileFlawWizards.*:'\
'RetainedWizards.*:TemplateGroup.*:UserMeshPages.*:AdvGeometry.*:BdryRefine.*:TractionWizards.*:'\
'FlawDisplay.*'
gui_state="$build/gui-test-shuffled"
shuffled_gui_run() {
    local binary="$1"
    shift
    (cd "$build/$(dirname "$binary")" &&
        ZORVA3D_DISPLAY_FILE="$gui_state/display" sh "$root/cmake/gui-test-launcher.sh" "$gui_state" \
            "$build/$binary" --gtest_shuffle --gtest_random_seed=5 --gtest_repeat=2 --gtest_brief=1 "$@")
}
sh "$root/cmake/xvfb-fixture.sh" start "$gui_state"
gui_status=0
shuffled_gui_run gui/dialogs/gui_dialogs_tests --gtest_filter="$dialog_filter" || gui_status=1
shuffled_gui_run gui/commands/gui_commands_tests || gui_status=1
sh "$root/cmake/xvfb-fixture.sh" stop "$gui_state"
[ "$gui_status" -eq 0 ]
cd "$build"
ctest --output-on-failure -j "$jobs" "$@"
