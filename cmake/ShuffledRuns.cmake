# Test executables run once more in one process, shuffled and twice, so that
# a test that leans on what another left in a static fails here. The seed is
# fixed so that a failure here is the same order on every machine and can be
# run again as it was. They are CTest entries, so that they run beside the
# other tests rather than before them.
if(NOT ZORVA3D_TESTS)
    return()
endif()

set(ZORVA3D_SHUFFLED_ARGS --gtest_shuffle --gtest_random_seed=5 --gtest_repeat=2 --gtest_brief=1)

# The core tests. The suites of whole insertions and growth runs (over 2 s a
# test) are left out: with them the run would cost ten times as much.
if(TARGET core_tests)
    add_test(NAME core_tests.shuffled
             COMMAND core_tests ${ZORVA3D_SHUFFLED_ARGS}
                     "--gtest_filter=-JitterDraws/*:AutoGrowth.*:InsertParamFlaw.*:ComputeJRings.*:OutsideMeshing.*:ComputeSif.*:Remesh.*:InsertFileFlaw.*:CheckFit.*:GrowCrackFromFile.*:GrowCrack.*"
             WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/core)
    set_tests_properties(core_tests.shuffled PROPERTIES TIMEOUT 900)
endif()

# The GUI dialogs' and task commands' tests the same way, on an X server of
# their own and through the launcher that gives every GUI test its
# environment (each test still starts with a fresh HOME and an empty settings
# store). The dialogs' suites with a test over 1.2 s (whole wizards and
# viewers over a model) are left out, as in the core run.
set(ZORVA3D_GUI_SHUFFLED_STATE ${PROJECT_BINARY_DIR}/gui-test-shuffled)
string(CONCAT dialog_filter
    "-NucleationWizard.*:LifeWindow.*:ReadDisplay.*:ShapePages.*:EditGeomDialogTest.*:FlawTemplatePage.*:"
    "GrowNow.*:GrowMergePage.*:TemplatePanels.*:ModelFileWizards.*:FlawOrientPage.*:CropPanelTest.*:"
    "SymOrientPage.*:ViewerTest.*:SeveralFlaws.*:ResolvedBase.*:FlawWizardRun.*:GrowMerge.*:"
    "UserPointsPage.*:KsGrowthDialogTest.*:AnimationWindow.*:SurfaceEditHandlersTest.*:EditorFilesTest.*:"
    "ModelToolsTest.*:TemplatePage.*:ReadWizard.*:SelectSurfaceView.*:ViewBCsView.*:FileFlawWizards.*:"
    "RetainedWizards.*:TemplateGroup.*:UserMeshPages.*:AdvGeometry.*:BdryRefine.*:TractionWizards.*:"
    "FlawDisplay.*")
foreach(run IN ITEMS "gui_dialogs_tests;--gtest_filter=${dialog_filter}" gui_commands_tests)
    list(POP_FRONT run target)
    if(NOT TARGET ${target})
        continue()
    endif()
    zorva_x_server(zorva_display_shuffled ${ZORVA3D_GUI_SHUFFLED_STATE} gui_shuffled.xvfb)
    add_test(NAME ${target}.shuffled
             COMMAND ${PROJECT_SOURCE_DIR}/cmake/gui-test-launcher.sh ${ZORVA3D_GUI_SHUFFLED_STATE}
                     $<TARGET_FILE:${target}> ${ZORVA3D_SHUFFLED_ARGS} ${run}
             WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>)
    set_tests_properties(${target}.shuffled PROPERTIES
        TIMEOUT 900
        FIXTURES_REQUIRED zorva_display_shuffled
        RESOURCE_LOCK zorva_display_shuffled
        ENVIRONMENT "ZORVA3D_DISPLAY_FILE=${ZORVA3D_GUI_SHUFFLED_STATE}/display")
endforeach()
