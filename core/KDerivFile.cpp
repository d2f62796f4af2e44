// The K-derivative data file: the cracked model and its displacement
// solution as one text file for an outside program that differentiates
// stress intensities.
#include "core/Z3DCore.h"

#include "base/NumberText.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "records/AnalysisMeta.h"
#include "records/AnalysisOptions.h"
#include "solvers/wrappers/CodeWrapper.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <cstring>
#include <fstream>

namespace ZCore {

namespace {

using ZTools::FemModel;
using ZTools::List;
using ZTools::String;

/// A real with 17 significant digits, whatever the user's locale.
std::string Real(double value)
{
    // Seventeen significant digits are enough for a double to be read back as exactly the same
    // value, so the outside program works with the numbers held here.
    return ZTools::GeneralText(value, 17).CStr();
}

// Each word carries its own blanks, so it can stand directly between an element's id and its
// material. A null return marks a type the file cannot express, and WriteKDerivFile refuses the
// model on it.
const char* TypeWord(int type)
{
    switch (type) {
    case 1: return " TET ";
    case 3: return " PYR ";
    case 5: return " WDG ";
    case 7: return " BRK ";
    default: return nullptr;
    }
}

// Indexed by a mask of constrained components: 1 sets the first flag, 2 the second and 4 the
// third, so 5 = 1 + 4 gives " 1 0 1".
const char* const kDirectionFlags[8] = {"", " 1 0 0", " 0 1 0", " 1 1 0", " 0 0 1", " 1 0 1", " 0 1 1", " 1 1 1"};

const FemModel::Set* NamedNodeSet(const FemModel& model, const String& name)
{
    const int* id = model.nodeSetIds.Find(name);
    return id ? model.nodeSets.Find(*id) : nullptr;
}

/// The displacement of a node at the final sub-step of load step 1; zero
/// when the results hold none for it.
ZTools::Trivex Displacement(const ZTools::FemResults& results, int node)
{
    const ZTools::ResultsId step{1, -1};
    // A LookupError from either call counts as no value, so one node without a result does not
    // stop the file.
    try {
        if (results.HasValue(node, 0, ZTools::FemResults::Displacement, step))
            return results.VectorValue(node, 0, ZTools::FemResults::Displacement, step);
    } catch (const ZTools::LookupError&) {
    }
    return ZTools::Trivex();
}

} // namespace

// The checks of results, model and element types come before the first write, so these refusals
// leave the stream untouched.
void Z3DCore::WriteKDerivFile(std::ostream& out)
{
    RequireCurrentResults(145, 0);
    if (!femModel)
        throw ExceptionBase(147, String());

    // A submodel is written merged into its global model.
    std::unique_ptr<FemModel> merged;
    if (analysisMeta && !analysisMeta->globalFile.IsEmpty()) {
        const String& globalName = analysisMeta->globalFile;
        std::ifstream in(globalName.CStr());
        if (!in.is_open())
            throw BadFilename(globalName);
        std::unique_ptr<CodeWrapper> wrapper = CodeWrapper::Create(modelType);
        List<ZTools::FileName> extraFiles;
        std::unique_ptr<FemModel> global = wrapper ? wrapper->TranslateDeck(globalName, in, &extraFiles, 4, 0)
                                                   : nullptr;
        if (global) {
            ZTools::AnalysisOptions options;
            merged = wrapper->MergeModels(femModel.get(), global.get(), options, *this);
        }
        // A model type without a wrapper, a deck that yields no model and a merge that yields none
        // all end here. A global file that cannot be opened was reported earlier as a bad file
        // name.
        if (!merged)
            throw FileReadError(globalName);
        merged->PrepareCftLoadSteps();
    }
    // The sections below read through this one reference. `merged` owns the combined model and
    // must live until the last section is written.
    FemModel& model = merged ? *merged : *femModel;

    // The element section streams TypeWord without testing for null, so every type has to be
    // checked first.
    for (const auto entry : model.elems)
        if (!TypeWord(entry.value.type))
            throw ExceptionBase(147, String::Format("element %d", entry.key));

    out << "begin nodes " << model.nodes.Count() << '\n';
    for (const auto entry : model.nodes) {
        const ZTools::Trivex& p = entry.value.position;
        out << entry.key << ' ' << Real(p.x) << ' ' << Real(p.y) << ' ' << Real(p.z) << '\n';
    }
    out << "end nodes\n";

    out << "begin displacements " << model.nodes.Count() << '\n';
    for (const auto entry : model.nodes) {
        const ZTools::Trivex u = Displacement(*femResults, entry.key);
        out << entry.key << ' ' << Real(u.x) << ' ' << Real(u.y) << ' ' << Real(u.z) << '\n';
    }
    out << "end displacements\n";

    out << "begin materials " << model.materials.Count() << '\n';
    for (auto entry : model.materials)
        out << entry.key << " iso " << Real(entry.value.Value(ZTools::Fem::MatProps::ElasticModulus, 0, 0.0)) << ' '
            << Real(entry.value.Value(ZTools::Fem::MatProps::MajorPoisson, 0, 0.0)) << '\n';
    out << "end materials\n";

    // An element names its section, while the file wants the material, so the sections are first
    // turned into a table from section id to material id. An element whose section is not in it is
    // written with material 0.
    ZTools::Dict<int, int> sectionMaterials;
    for (const auto entry : model.sections)
        sectionMaterials.Set(entry.key, entry.value.matId);
    out << "begin elements " << model.elems.Count() << '\n';
    for (const auto entry : model.elems) {
        const int* material = sectionMaterials.Find(entry.value.propId);
        out << entry.key << TypeWord(entry.value.type) << (material ? *material : 0);
        for (int node : entry.value.nodes)
            out << ' ' << node;
        out << '\n';
    }
    out << "end elements\n";

    // Keyed by node, so a node that lies in several constrained sets is counted and written once.
    ZTools::Dict<int, int> constrained;
    for (const auto entry : model.boundConds) {
        const FemModel::BoundCond& condition = entry.value;
        if (entry.key < 1 || (condition.type != 1 && condition.type != 2)
            || condition.targetKind != FemModel::BoundCond::NodeSetTarget)
            continue;
        const FemModel::Set* nodes = model.nodeSets.Find(condition.targetId);
        if (!nodes)
            continue;
        List<int> members;
        nodes->GetData(members, true);
        for (int node : members)
            constrained.Set(node, static_cast<int>(condition.components));
    }
    out << "begin prescribed disp " << constrained.Count() << '\n';
    for (const auto entry : constrained) {
        out << entry.key;
        // A mask outside 1 to 7 would index past the table or has no direction to name; such a
        // node is written as its id alone.
        if (entry.value >= 1 && entry.value <= 7)
            out << kDirectionFlags[entry.value];
        out << '\n';
    }
    out << "end prescribed disp " << constrained.Count() << '\n';

    static const char prefix[] = "front_temp_nodes_";
    // sizeof counts the terminating zero, so 18 bytes give a prefix length of 17.
    constexpr int prefixLength = sizeof(prefix) - 1;
    int candidate = -1;
    for (const auto entry : model.nodeSets) {
        const FemModel::Set& templateSet = entry.value;
        if (std::strncmp(templateSet.name.CStr(), prefix, prefixLength) != 0)
            continue;
        // Counted before the checks below, so a skipped set still uses up a number: if the first
        // template is unusable, the next one is written as crack 1.
        ++candidate;
        // The number after the prefix ties the two sets of a front together: "front_temp_nodes_12"
        // needs a non-empty "front_nodes_12".
        const int front = ZTools::LeadingInt(templateSet.name.CStr() + prefixLength);
        const FemModel::Set* frontSet = NamedNodeSet(model, String::Format("front_nodes_%d", front));
        if (!frontSet || frontSet->Size() == 0 || templateSet.Size() == 0 || !templateSet.attrs)
            continue;
        const FemModel::AttrTable& attrs = *templateSet.attrs;
        bool usable = true;
        for (const char* name : {"num_layers", "num_rings", "num_circ", "closed", "symmetric"})
            usable = usable && attrs.Has(name);
        if (!usable)
            continue;
        List<int> members;
        templateSet.GetData(members, true);
        out << "begin crack " << candidate << ' ' << attrs.GetInt("num_layers") << ' ' << attrs.GetInt("num_rings")
            << ' ' << attrs.GetInt("num_circ") << ' ' << (attrs.GetInt("closed") != 0 ? 1 : 0) << ' '
            << (attrs.GetInt("symmetric") != 0 ? 1 : 0) << ' ' << members.Count() << '\n';
        for (int i = 0; i < members.Count(); ++i) {
            // Ten ids go on a line. The break comes before the eleventh id, so exactly ten members
            // leave no blank line ahead of "end crack".
            if (i > 0 && i % 10 == 0)
                out << '\n';
            out << ' ' << members[i];
        }
        out << "\nend crack \n";
    }
}

} // namespace ZCore
