/*
 * Turns the words, file names and ranges of one statement into a single call of the core. The
 * constructor declares each parameter with its checks and binds its name to a member, so Execute
 * and Print work on plain members. Execute translates the words into codes before it builds
 * anything, then gathers the extra files and the coordinate box, and adds a code for each axis
 * that has limits. The box and the code list belong together: the box alone does not show which
 * axes were given.
 */
#include "command/SubmodelerCommand.h"

#include "base/ExceptBase.h"
#include "command/KeywordTables.h"
#include "command/ZclPrint.h"
#include "core/Z3DCore.h"
#include "femodel/FemModel.h"

#include <memory>

namespace {

using ZTools::List;
using ZTools::String;

// Submodeler options in lookup order; error 128. The box codes 7, 8 and 9
// have no word: the command adds them for the ranges it is given.
const ZclKeyword kSubmodelerFlags[] = {{0, "INTERACTIVE"}, {1, "NATIVE"},      {2, "ABAQUS"},        {3, "ANSYS"},
                                       {6, "DARWIN"},      {4, "GLOBAL_ONLY"}, {5, "SUBMODEL_ONLY"}, {-1, nullptr}};
// Must stay equal to the code of INTERACTIVE in the table above, since Execute compares translated
// codes, not words.
constexpr int kSubmodelerInteractive = 0;
constexpr int kSubmodelerNoGui = 200;

} // namespace

PCmdSubmodeler::PCmdSubmodeler(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("Submodeler", logStream), core(coreObject)
{
    Declare(ZclParamDesc::ListOf("flags", ZclStringList, false, ZclMemberTextList, &flags).Taking(kSubmodelerFlags));
    Declare(ZclParamDesc::Text("model_type", ZclString, true, ZclMemberText, "").Taking(ModelTypeWords()));
    Declare(ZclParamDesc::Path("orig_file_name", true));
    Declare(ZclParamDesc::Path("elem_file_name", false));
    Declare(ZclParamDesc::Path("submodel_file_name", false).Written(ZclFileWrittenNewModel));
    Declare(ZclParamDesc::Path("global_file_name", false).Written(ZclFileWrittenNewModel));
    Declare(ZclParamDesc::ListOf("extra_files", ZclSingleQuotedStringList, false, ZclMemberPathList, &extraFiles));
    Declare(ZclParamDesc::ListOf("elem_groups", ZclStringList, false, ZclMemberTextList, &elemGroups));
    // Execute copies the two limits in the order given and does not sort them, so the ascending
    // rule here is what puts the lower limit first.
    Declare(ZclParamDesc::ListOf("x_range", ZclNumberList, false, ZclMemberRealList, &xRange)
                .Taking(ZclValueRule::Ascending()));
    Declare(ZclParamDesc::ListOf("y_range", ZclNumberList, false, ZclMemberRealList, &yRange)
                .Taking(ZclValueRule::Ascending()));
    Declare(ZclParamDesc::ListOf("z_range", ZclNumberList, false, ZclMemberRealList, &zRange)
                .Taking(ZclValueRule::Ascending()));
    // Each name must match a declared one. The overload of Bind chosen by the member's type
    // records the kind of value with the member's address, so this object must stay where it is
    // while the bindings are in use.
    Bind("flags", flags);
    Bind("model_type", modelType);
    Bind("orig_file_name", origFileName);
    Bind("elem_file_name", elemFileName);
    Bind("submodel_file_name", submodelFileName);
    Bind("global_file_name", globalFileName);
    Bind("extra_files", extraFiles);
    Bind("elem_groups", elemGroups);
    Bind("x_range", xRange);
    Bind("y_range", yRange);
    Bind("z_range", zRange);
    // Comes after the last Declare, because the index covers the names declared by the time it is
    // built.
    BuildParamIndex();
}

void PCmdSubmodeler::Execute()
{
    using Flag = ZCore::Z3DCore::SubmodelerFlags;
    List<Flag> codes = KeywordCodes<Flag>(kSubmodelerFlags, 128, flags);
    const int typeCode = ModelTypeFromName(modelType);
    for (const Flag code : codes)
        if (code == kSubmodelerInteractive)
            throw ZTools::ExceptBase(kSubmodelerNoGui);

    List<ZTools::FileName> extraNames;
    for (const String& file : extraFiles)
        extraNames.Append(ZTools::FileName(file));

    // The box as x, y and z limits; an axis counts only with both limits given.
    List<List<double>> box{{0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}};
    const List<double>* ranges[3] = {&xRange, &yRange, &zRange};
    for (int axis = 0; axis < 3; ++axis) {
        // A range with fewer than two numbers is treated as not given: no code is added and the
        // axis keeps its zeros.
        if (ranges[axis]->Count() < 2)
            continue;
        // Gives 7 for x, 8 for y and 9 for z. For example, x_range 0 2.5 and z_range 1 4 add 7 and
        // 9 and make the box {0, 2.5}, {0, 0}, {1, 4}; the absent 8 is what shows that y has no
        // limits.
        codes.Append(static_cast<Flag>(7 + axis));
        box[axis][0] = (*ranges[axis])[0];
        box[axis][1] = (*ranges[axis])[1];
    }
    // The last two arguments pass no object and an empty model pointer, so the model is identified
    // to the core by file name alone.
    core->Submodeler(codes, typeCode, origFileName, elemFileName, submodelFileName, globalFileName, extraNames,
                     elemGroups, box, nullptr, std::unique_ptr<ZTools::FemModel>());
}

void PCmdSubmodeler::Print(std::ostream& out)
{
    out << "executing a Submodeler command\n";
    PrintLine(out, "    flags              : ", flags);
    PrintLine(out, "    model_type         : ", modelType);
    PrintLine(out, "    orig_file_name     : ", origFileName);
    PrintLine(out, "    elem_file_name     : ", elemFileName);
    PrintLine(out, "    submodel_file_name : ", submodelFileName);
    PrintLine(out, "    global_file_name   : ", globalFileName);
    PrintLine(out, "    extra_files        : ", extraFiles);
    PrintLine(out, "    elem_groups        : ", elemGroups);
    PrintLine(out, "    x_range            : ", xRange);
    PrintLine(out, "    y_range            : ", yRange);
    PrintLine(out, "    z_range            : ", zRange);
    // Flushed so that the block does not sit in the stream's buffer while the command runs.
    out.flush();
}

void PCmdSubmodeler::ResetParams()
{
    flags.Clear();
    extraFiles.Clear();
    elemGroups.Clear();
    xRange.Clear();
    yRange.Clear();
    zRange.Clear();
}
