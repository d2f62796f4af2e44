/*
 * Writes a complete ANSYS deck in one pass: WriteAnsysDeck prepares the writer and WriteDeck calls
 * the section writers in deck order. The model set-up comes first, then the solution part, where a
 * loop gives each load step its clears, loads and solve or modal blocks. The sections share state
 * through writer members: loadStep tells the load writers which step they serve, and flags such as
 * finishWritten, connectionsWritten and zeroCteWritten carry what one section wrote to those after
 * it. Entry 0 of the load steps holds model-level conditions and is not solved.
 */
#include "solvers/ansys/AnsysDeckWriter.h"

#include "femodel/FemWarning.h"

#include <iostream>
#include <ostream>

namespace ZTools {

bool WriteAnsysDeck(std::ostream& stream, FemModel& model, AnsysOutOptions& options, int writeMode,
                    const String& deckPath)
{
    // Everything set on the writer here must be in place before WriteDeck runs: the constructor
    // writes nothing, and the sections read the omitted nodes, template maps and path as they go.
    AnsysDeckWriter writer(stream, model, options, writeMode);
    if (options.element_order == 1)
        model.CollectMidsideNodes(writer.omittedNodes);
    // The template look-up gathers the element lists of the nodes it asks
    // about: the node-to-element map of the whole model is not built for it.
    model.TemplateNodesAndElems(writer.templateNodes, writer.templateElems, writer.ringElementSets, options.contours);
    writer.deckPath = deckPath;
    return writer.WriteDeck();
}

bool AnsysDeckWriter::WriteDeck()
{
    // The deck names its directory and job in quoted arguments: names that
    // would end the quote are refused before anything is written.
    if (!deckPath.IsEmpty()) {
        // A path equal to its own file name has no directory part, so a bare "run.dat" gives an
        // empty directory here and no /CWD line in the header.
        const String directory = deckPath.PathFileName() == deckPath ? String() : deckPath.PathDirectory();
        if (!SafeDeckText(directory) || !SafeDeckText(deckPath.PathBaseName())) {
            FemWarning("Deck path not usable in ANSYS commands: %s", deckPath.CStr());
            return false;
        }
    }
    std::ostream& out = *deck;
    if (options->contour_integral)
        CollectJintFrames();
    // These flags describe one deck, so they are cleared before the first section; a value left
    // from an earlier call would suppress or add commands.
    zeroCteWritten = false;
    connectionsWritten = false;
    nsubstGiven = false;
    finishWritten = false;
    modalAnalysis = model->attrs.Has("modal_analysis");
    // The id ranges are brought up to date before the room check, which can throw. Both stand
    // ahead of WriteHeader so that a refusal leaves the stream untouched.
    model->UpdateIdRanges();
    RequireRoomForMovedIds();
    model->WarnOfConditionsInNoLoadStep();

    WriteHeader();
    if (mode == Analysis || mode == Submodel)
        WritePrep7Block();
    else if (mode == FurtherProcessing)
        WriteTableDefinitions();
    WriteElementTypes();
    WriteLocalSystems();
    if (mode == Analysis || mode == Submodel)
        WritePassThroughBlock("PRE_NODE");
    WriteNodeBlock();
    WriteElementBlock();
    WriteComponents();
    WriteMaterials();
    // A volume-mesh deck ends here: it gets no couplings, connections, load steps or solves.
    if (mode == VolumeMesh) {
        WriteVolumeMeshMacro();
        return true;
    }
    if (mode == Analysis || mode == Submodel)
        WritePassThroughBlock("PRE_SOLU");
    WriteCouplings();
    if (options->contour_integral)
        WriteJIntegralMacro();
    WriteLocalMergeConnection();
    WriteLocalGlobalConnection();
    WriteCrackFaceContact();
    WriteConnections();

    const int count = model->loadSteps.Count();
    int firstModal = FirstModalLoadStep();
    // With no modal step the index becomes the count, one past the last step. With a count of 4,
    // steps 1 to 3 then all pass i < firstModal and are solved as static, and no modal branch is
    // taken.
    if (firstModal < 0)
        firstModal = count;
    if (mode == Analysis && options->initial_strain) {
        out << "! \n";
        WritePostPrep7Block();
        WriteInitialStrainMacro();
    } else {
        out << "finish \n! \n";
        WritePostPrep7Block();
        out << "/solu \n";
    }
    if (mode == Analysis && firstModal < count - 1)
        out << "! for static + modal, rescontrol might be needed \n! rescontrol,LINEAR,all,last,0 \n";
    WritePreBcdataBlock();
    WriteReferenceTemperatureAndTime();

    for (int i = 1; i < count; ++i) {
        if (mode == Analysis) {
            if (i == firstModal) {
                // The flag still tells what the previous step left, because it is cleared only
                // further down, after this step's loads. Clearing it earlier would give a second
                // "finish".
                if (!finishWritten)
                    out << "finish \n";
                out << "! start of modal analysis \n/solu \n";
            } else if (i > firstModal) {
                out << "! next modal load step \n/solu \n";
            }
        } else if (mode == Submodel && i >= firstModal) {
            out << (finishWritten ? "/solu \n" : "finish \n/solu \n");
        }
        out << "_LSNUM= " << i << "\n";
        const FemModel::LoadStep& step = model->loadSteps[i];
        const FemModel::AttrTable* attrs = step.attrs.get();
        if (attrs && attrs->Has("time"))
            out << "TIME, " << attrs->GetFloat("time") << "\n";
        // Set before the next two calls: the clears use it as the step number and the loads use it
        // as an index. The clears must come first, or they would delete the loads just written.
        loadStep = i;
        WriteLoadStepClears(step);
        WriteLoadStepLoads();
        finishWritten = false;
        if (i < firstModal) {
            // The step's output controls and kept text go ahead of the solve so that they apply to
            // it.
            WriteLoadStepBlocks(i);
            WriteSolve(i);
        } else {
            WriteModalBcBlocks(i);
        }
        if (mode == Analysis && zeroCteWritten) {
            // The zeroed expansion stays only into a next traction step that forbids it as well.
            const FemModel::AttrTable* next = i + 1 < count ? model->loadSteps[i + 1].attrs.get() : nullptr;
            const bool keepZero = next && next->Has("CFT_new_load_step") && next->Has("CFT_allow_therm_expan")
                                  && next->GetInt("CFT_allow_therm_expan") == 0;
            // Runs after the step's solve, so the zeroed expansion still holds for that solve.
            // After the last step there is no next one, so the true tables always return.
            if (!keepZero)
                RestoreExpansion();
        }
        WriteLoadStepEnd(i);
    }
    if (mode == Analysis) {
        WriteResultsExtraction();
        out << "FINISH\n/EXIT,nosav\n";
    }
    out << std::flush;
    return true;
}

void AnsysDeckWriter::WriteHeader()
{
    std::ostream& out = *deck;
    if (!deckPath.IsEmpty()) {
        out << "/BATCH,LIST\n";
        const String directory = deckPath.PathFileName() == deckPath ? String() : deckPath.PathDirectory();
        if (!directory.IsEmpty() && !options->only_write_files)
            out << "/CWD,'" << directory.CStr() << "'\n";
        jobBaseName = deckPath.PathBaseName();
        // A base name of 31 characters is kept whole, while one of 32 or more loses its tail; 40
        // characters become the first 31.
        if (jobBaseName.Length() >= 32)
            jobBaseName = jobBaseName.Substring(0, 31);
        out << "/FILNAME,'" << jobBaseName.CStr() << "',1\n/CONFIG,NOELDBW,1\n/NERR,10,99999999,,0,0\n";
    }
    out << "/COM, generated by ZORVA3D\n/PREP7\nSHPP,OFF\n/NOPR\n";
    if (model->attrs.Has("title"))
        out << "/TITLE," << model->attrs.GetString("title").CStr() << "\n";
    else
        out << "/TITLE, title\n";
    WritePassThroughBlock("ANS_TITLE");
}

void AnsysDeckWriter::WriteLoadStepLoads()
{
    std::ostream& out = *deck;
    if (mode == Analysis)
        out << "/NOPR\n";
    const FemModel::LoadStep& step = model->loadSteps[loadStep];
    // The model-level supports (an ABAQUS deck's *Boundary before its first
    // step) hold in every step: each step, which begins by deleting what the
    // step before held, writes them again.
    for (int id : model->loadSteps[0].bcIds) {
        const FemModel::BoundCond* condition = model->boundConds.Find(id);
        // Only displacement types are repeated from entry 0; a condition of another type listed
        // there writes nothing here.
        if (condition && condition->type >= 1 && condition->type <= 3)
            WriteDisplacements(*condition);
    }
    // Must run before the loop, since WriteForces needs to know which entries to leave out. For
    // example, FX values of 10 and 5 on one node are skipped in the loop and written once as 15 by
    // WriteSharedForces.
    CollectSharedForces(step);
    for (int id : step.bcIds) {
        const FemModel::BoundCond* condition = model->boundConds.Find(id);
        if (!condition)
            continue;
        switch (condition->type) {
        case 1: case 2: case 3: WriteDisplacements(*condition); break;
        case 4: case 5: case 6: WriteForces(*condition); break;
        case 7: case 8: case 9: WriteMoments(*condition); break;
        case 10: case 11: case 12: case 13: case 14: WriteFacePressure(*condition); break;
        case 16: case 18: WriteTemperatures(*condition); break;
        case 17: WriteUniformTemperature(*condition); break;
        case 23: case 24: case 25: case 26: ReportBodyForce(*condition); break;
        // A type without a case, such as 15, is passed over silently.
        default: break;
        }
    }
    WriteSharedForces();
    if (const List<FemModel::NativePress>* pressures = model->nativePressures.Find(loadStep))
        WriteNativePressures(*pressures);
    if (mode == Analysis)
        out << "/GOPR\n";
    out << std::flush;
}

void AnsysDeckWriter::WriteSolve(int index)
{
    // Index 0 is refused because it holds the model-level conditions, not a step to solve.
    if (mode == FurtherProcessing || mode == Submodel || index <= 0 || !IsLoadStep(index))
        return;
    std::ostream& out = *deck;
    if (const FemModel::AttrTable* attrs = LoadStepAttrs(index)) {
        // Substeps given by the first load step set nsubstGiven, which also keeps this default out
        // of the later steps that have attributes.
        if (connectionsWritten && !nsubstGiven && !attrs->Has("ansys_nsubst"))
            out << "nsubst,4,10,1\n";
        if (attrs->Has("ansys_solve"))
            return;
    } else if (connectionsWritten) {
        out << "nsubst,10,100,5\n";
    }
    out << "solve\n" << std::flush;
}

} // namespace ZTools
