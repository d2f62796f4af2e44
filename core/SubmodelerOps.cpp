// The submodeler: cuts a local submodel out of a global model, writes both as
// solver decks and opens the submodel as the current model.
#include "core/Z3DCore.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "core/crop/CropModel.h"
#include "core/crop/RangeCropper.h"
#include "femodel/FemModel.h"
#include "records/CrackFrontIds.h"
#include "solvers/wrappers/CodeWrapper.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/StreamedSaves.h"
#include "transforms/MeshTools.h"
#include "transforms/SubmodelMerger.h"

#include <fstream>
#include <future>
#include <memory>

namespace ZCore {

namespace {

const char* const kRangeNames[] = {"x_range", "y_range", "z_range"};

const char* const kSubmodelerWords[] = {"INTERACTIVE", "NATIVE", "ABAQUS", "ANSYS",
                                        "GLOBAL_ONLY", "SUBMODEL_ONLY", "DARWIN"};

bool HasFlag(const ZTools::List<Z3DCore::SubmodelerFlags>& flags, int value)
{
    for (const Z3DCore::SubmodelerFlags flag : flags)
        if (flag == value)
            return true;
    return false;
}

/// The range of an axis as [minimum, maximum]; [0, 0] when it is not given.
void RangeOf(const ZTools::List<ZTools::List<double>>& ranges, int axis, double (&range)[2])
{
    range[0] = range[1] = 0.0;
    if (axis < ranges.Count() && ranges[axis].Count() >= 2) {
        range[0] = ranges[axis][0];
        range[1] = ranges[axis][1];
    }
}

} // namespace

void Z3DCore::Submodeler(const ZTools::List<Z3DCore::SubmodelerFlags>& flags, int modelType,
                         const ZTools::String& origFileName, const ZTools::String& elemFileName,
                         const ZTools::String& submodelFileName, const ZTools::String& globalFileName,
                         const ZTools::List<ZTools::FileName>& extraFiles,
                         const ZTools::List<ZTools::String>& elemGroups,
                         const ZTools::List<ZTools::List<double>>& ranges, SubmodelSelector* selector,
                         std::unique_ptr<ZTools::FemModel> model)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger& log = ZTools::Logger::Instance();
    log.Info("Submodeler");
    ZTools::String formatWord = "NATIVE";
    for (const SubmodelerFlags flag : flags)
        if (flag == 1 || flag == 2 || flag == 3 || flag == 6)
            formatWord = kSubmodelerWords[flag];
    const bool interactive = HasFlag(flags, 0);
    const bool globalOnly = HasFlag(flags, 4);
    const bool submodelOnly = HasFlag(flags, 5);
    const bool applies[3] = {HasFlag(flags, 7), HasFlag(flags, 8), HasFlag(flags, 9)};
    double axisRanges[3][2];
    for (int axis = 0; axis < 3; ++axis)
        RangeOf(ranges, axis, axisRanges[axis]);

    if (recording) {
        recorder.Begin("Submodeler");
        ZTools::List<ZTools::String> words;
        for (const SubmodelerFlags flag : flags)
            if (flag >= 0 && flag <= 6)
                words.Append(kSubmodelerWords[flag]);
        if (flags.Count() > 0)
            recorder.AddStringList("flags", words);
        RecordModelType(modelType);
        recorder.AddString("orig_file_name", origFileName);
        if (!submodelFileName.IsEmpty())
            recorder.AddString("submodel_file_name", submodelFileName);
        if (!globalFileName.IsEmpty())
            recorder.AddString("global_file_name", globalFileName);
        if (!elemFileName.IsEmpty())
            recorder.AddString("elem_file_name", elemFileName);
        if (extraFiles.Count() > 0) {
            ZTools::List<ZTools::String> names;
            for (const ZTools::FileName& name : extraFiles)
                names.Append(name);
            recorder.AddFileNameList("extra_files", names);
        }
        if (elemGroups.Count() > 0)
            recorder.AddStringList("elem_groups", elemGroups);
        for (int axis = 0; axis < 3; ++axis)
            if (applies[axis])
                recorder.AddDoubleList(kRangeNames[axis], {axisRanges[axis][0], axisRanges[axis][1]});
        recorder.Write();
    }

    auto outputName = [this](const ZTools::String& name) {
        return name.PathDirectory() == workingDirectory ? name.PathFileName() : name;
    };
    const ZTools::String submodelName = outputName(submodelFileName);
    const ZTools::String globalName = outputName(globalFileName);

    const std::unique_ptr<CodeWrapper> wrapper = MakeWrapper(modelType);
    if (!wrapper)
        throw ExceptionBase(141, origFileName);
    {
        // The cut replaces the open model, whose files it no longer needs;
        // its own input it reads again at the next cut.
        const bool writeSubmodel = submodelOnly || !globalOnly;
        const bool writeGlobal = globalOnly || !submodelOnly;
        ZTools::List<FileTarget> inputs = {FileTarget {"orig_file_name", model ? ZTools::String() : origFileName},
                                           FileTarget {"elem_file_name", elemFileName}};
        for (const ZTools::FileName& extra : extraFiles)
            inputs.Append(FileTarget {"extra_files", extra});
        RefuseFileTargets({FileTarget {"submodel_file_name", writeSubmodel ? submodelFileName : ZTools::String()},
                           FileTarget {"global_file_name", writeGlobal ? globalFileName : ZTools::String()}},
                          inputs, false);
    }

    if (model) {
        femModel = std::move(model);
    } else {
        std::ifstream in;
        OpenInputFile(in, origFileName);
        ZTools::List<ZTools::FileName> includes = extraFiles;
        std::unique_ptr<ZTools::FemModel> read = wrapper->TranslateDeck(origFileName, in, &includes, 1, 0);
        if (!read)
            throw FileReadError(origFileName);
        femModel = std::move(read);
    }

    std::unique_ptr<CropModel> crop;
    if (interactive) {
        if (!selector)
            return;
        selector->Start(0, formatWord);
        crop = selector->TakeCropModel();
        if (!crop)
            return;
    } else {
        // The model stays unchanged while the crop selects its elements.
        crop = std::make_unique<CropModel>(*femModel, CropModel::Viewing());
        if (applies[0] || applies[1] || applies[2]) {
            crop->Crop(RangeCropper(applies[0], axisRanges[0], applies[1], axisRanges[1], applies[2],
                                    axisRanges[2]));
        } else {
            bool selected = false;
            bool fileOpened = false;
            if (!elemFileName.IsEmpty()) {
                std::ifstream in(elemFileName.CStr());
                fileOpened = in.is_open();
                if (fileOpened) {
                    crop->ReadElemFile(in, elemFileName);
                    ZTools::List<int> ids;
                    crop->GetRetainedElems(ids);
                    selected = ids.Count() > 0;
                }
            }
            if (!selected && elemGroups.Count() > 0) {
                crop->RetainSets(elemGroups);
                SaveStreamed(elemFileName, [&](std::ostream& out) { crop->WriteElemFile(out); });
            } else if (!selected && !elemFileName.IsEmpty() && !fileOpened) {
                throw BadFilename(elemFileName);
            }
        }
    }

    ZTools::List<int> selectedElems;
    crop->GetRetainedElems(selectedElems);
    // The selection is all the cut needs of the crop; its tables over the
    // whole model are freed before the two models are built.
    crop.reset();
    if (selectedElems.Count() == 0) {
        log.Warning("%s", ZTools::TextCatalog::Instance().TranslateC("No elems in local selection"));
        // A cut chosen in the viewer and left empty is the user's to make
        // again; a script's selection of nothing would write no deck and
        // go on as if it had.
        if (interactive)
            return;
        ZTools::String chosen;
        for (int axis = 0; axis < 3; ++axis)
            if (applies[axis])
                chosen += ZTools::String(chosen.IsEmpty() ? "" : ", ")
                          + ZTools::String::Format("%s=[%g, %g]", kRangeNames[axis], axisRanges[axis][0],
                                                   axisRanges[axis][1]);
        if (chosen.IsEmpty())
            chosen = elemGroups.Count() > 0 ? ZTools::String("elem_groups") : "elem_file_name='" + elemFileName + "'";
        throw ExceptionBase(144, "Submodeler: no element of " + origFileName + " in " + chosen);
    }

    const bool writeSubmodel = submodelOnly || !globalOnly;
    const bool writeGlobal = globalOnly || !submodelOnly;
    {
        // The two models live only while their decks are written. Each
        // element is in one of them, which holds the whole model's node list
        // and attributes of it on loan instead of a copy; the loan ends
        // first, on every path out, and the whole model is as before.
        auto submodel = std::make_unique<ZTools::FemModel>();
        auto global = std::make_unique<ZTools::FemModel>();
        ZTools::SubmodelMerger splitter;
        ZTools::SubmodelMerger::ElemLoan loan;
        splitter.CutSubmodel(*femModel, selectedElems, *submodel, *global, loan);

        // Both decks go into their places only once both are written: a
        // failed cut leaves the decks of an earlier cut whole and a pair.
        StreamedSaves saves;
        std::ostream* submodelOut = writeSubmodel ? &saves.Open(submodelName) : nullptr;
        if (writeGlobal)
            wrapper->WriteModel(globalName, saves.Open(globalName), global.get(), nullptr, *this, 2);
        if (submodelOut)
            wrapper->WriteModel(submodelName, *submodelOut, submodel.get(), nullptr, *this, 0);
        // The decks are formatted: the loan ends and the two models are
        // freed on a thread of their own while the decks are synced and put
        // in place, which waits on the disk. A failed commit waits for it
        // too, on leaving the block; without a thread the block's end frees
        // them as before.
        std::future<void> freed =
            std::async(std::launch::async | std::launch::deferred, [&loan, &submodel, &global]() noexcept {
                loan.Return();
                submodel.reset();
                global.reset();
            });
        saves.Commit();
        freed.wait();
    }
    if (!writeSubmodel || !writeGlobal)
        return;

    // The reset frees the whole model too: its memory goes to the submodel's read.
    ResetAnalysisState();
    std::ifstream in;
    OpenInputFile(in, submodelName);
    const std::unique_ptr<CodeWrapper> reader = MakeWrapper(modelType);
    ZTools::List<ZTools::FileName> noIncludes;
    femModel = reader->TranslateDeck(submodelName, in, &noIncludes, 3, 0);
    if (!femModel)
        throw FileReadError(submodelName);
    this->modelType = modelType;
    origModelType = modelType;
    modelFileName = submodelName.PathBaseName();
    origModelName = submodelName;
    KeepUncrackedModel();
}

} // namespace ZCore
