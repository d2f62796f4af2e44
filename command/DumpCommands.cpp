/*
 * Lets a command statement dump parts of the current model for inspection. A constructor declares
 * and binds whatever parameters its command has and builds the index last; Execute then looks at
 * what the core holds and leaves the writing to it. The two test dumps turn a missing model into
 * error 144 and a false result from the dump call into error 101, both thrown as ExceptBase.
 * WriteInternal makes no such checks itself and hands its request and file name straight to the
 * core.
 */
#include "command/DumpCommands.h"

#include "base/ExceptBase.h"
#include "command/KeywordTables.h"
#include "command/ZclPrint.h"
#include "core/Z3DCore.h"
#include "femodel/FemModel.h"
#include "solvers/wrappers/ErrorMessageTable.h"
#include "topology/GeomRecon.h"

namespace {

// Sections of the FE model dump, OR-ed together.
const ZclKeyword kTestDumpFlags[] = {{1, "NODES"},    {2, "ELEMS"},   {4, "MATS"},     {8, "BCS"},
                                     {16, "GROUPS"},  {32, "SURFS"},  {64, "SECTIONS"}, {128, "TIES"},
                                     {256, "CRDSYS"}, {512, "CPDOF"}, {1024, "CONEQN"}, {-1, nullptr}};
// Serves both as the error number and as the "not found" result of the word lookup in Execute.
// That works because the section codes are single bits and 211 is not a power of two, so no table
// row can collide with it; a new section code must keep to that.
constexpr int kDumpUnknownFlag = 211;
constexpr int kDumpNoMeshData = 144;
constexpr int kDumpCannotOpenFile = 101;

/// An unknown dump word, with the table's message for its code.
class UnknownDumpFlag : public ZTools::ExceptBase {
public:
    explicit UnknownDumpFlag(const ZTools::String& word)
        : ExceptBase(kDumpUnknownFlag, word,
                     ZCore::ErrorMessageTable::Instance().Format(kDumpUnknownFlag, word).CStr())
    {
    }
};

} // namespace

PCmdTestDumpFemModel::PCmdTestDumpFemModel(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("TestDumpFemModel", logStream), core(coreObject)
{
    Declare(ZclParamDesc::ListOf("flags", ZclStringList, true, ZclMemberTextList, &flags).Taking(kTestDumpFlags));
    Bind("flags", flags);
    BuildParamIndex();
}

void PCmdTestDumpFemModel::Execute()
{
    int sections = 0;
    for (const ZTools::String& word : flags) {
        const int code = KeywordCodeOr(kTestDumpFlags, word, kDumpUnknownFlag);
        if (code == kDumpUnknownFlag)
            throw UnknownDumpFlag(word);
        // NODES, ELEMS and BCS give 1 | 2 | 8 = 11. A repeated word sets the same bit again and
        // changes nothing.
        sections |= code;
    }
    if (!core->femModel)
        throw ZTools::ExceptBase(kDumpNoMeshData, name);
    // The file name here is just text for the error. TestDump is not given it, so the two must be
    // kept in step by hand.
    if (!core->femModel->TestDump(sections))
        throw ZTools::ExceptBase(kDumpCannotOpenFile, "test_model.mdl");
}

void PCmdTestDumpFemModel::Print(std::ostream& out)
{
    out << "executing a TestDumpFemModel command\n";
    PrintLine(out, "    flags   : ", flags);
    out.flush();
}

void PCmdTestDumpFemModel::ResetParams()
{
    flags.Clear();
}

PCmdTestDumpReconGroups::PCmdTestDumpReconGroups(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("TestDumpReconGroups", logStream), core(coreObject)
{
    BuildParamIndex();
}

void PCmdTestDumpReconGroups::Execute()
{
    // The core may hold an empty reconstruction without a model, or a model
    // not yet reconstructed: neither has groups to dump.
    if (!core->femModel || !core->geomRecon || !core->geomRecon->recon)
        throw ZTools::ExceptBase(kDumpNoMeshData, name);
    if (!core->geomRecon->DumpGroups())
        throw ZTools::ExceptBase(kDumpCannotOpenFile, "test_grp.grp");
}

void PCmdTestDumpReconGroups::Print(std::ostream& out)
{
    out << "executing a TestDumpReconGroups command\n";
    out.flush();
}

PCmdWriteInternal::PCmdWriteInternal(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("WriteInternal", logStream), core(coreObject)
{
    // Built as a named variable, since followedBy has to be set before the descriptor goes to
    // Declare.
    ZclParamDesc requestParam =
        ZclParamDesc::Text("request", ZclString, true, ZclMemberText, "").Taking({"material matrices"});
    requestParam.followedBy = "a temperature";
    Declare(requestParam);
    Declare(ZclParamDesc::Path("file_name", true).Written());
    Bind("request", request);
    Bind("file_name", fileName);
    BuildParamIndex();
}

void PCmdWriteInternal::Execute()
{
    core->WriteInternal(request, ZTools::FileName(fileName));
}

void PCmdWriteInternal::Print(std::ostream& out)
{
    out << "executing a WriteInternal command\n";
    PrintLine(out, "    request: ", request);
    PrintLine(out, "    file_name: ", fileName);
    out.flush();
}
