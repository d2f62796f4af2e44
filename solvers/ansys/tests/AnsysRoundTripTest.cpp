#include "solvers/ansys/tests/AnsysShapeDeck.h"
#include "solvers/ansys/tests/AnsysTestSupport.h"

#include "solvers/ansys/AnsysDeckWriter.h"
#include "solvers/ansys/AnsysTranslation.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace ZTools;
using namespace ZTools::AnsysTest;

namespace {

// The ANSYS decks kept in the tree (the fuzz seeds of the deck reader, the
// test data when there is any) and the deck of every solid shape. Three seeds
// have no round trip: one cut off inside a block, one of load lines only, and
// one whose runs of loads come back as other conditions of the same loads
// (what they apply is compared command by command in AnsysDeckLoadsTest).
std::vector<std::pair<std::string, std::string>> Decks()
{
    std::vector<std::pair<std::string, std::string>> decks;
    for (const auto& directory :
         {std::filesystem::path(ZORVA3D_SOURCE_ROOT) / "fuzz/corpus/AnsysDeck",
          std::filesystem::path(ZORVA3D_TEST_DATA)}) {
        if (!std::filesystem::is_directory(directory))
            continue;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(directory)) {
            if (entry.is_regular_file() && entry.path().filename() != "truncated.cdb" &&
                entry.path().filename() != "load-runs.cdb" && entry.path().filename() != "load-forms.cdb")
                files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        for (const auto& file : files)
            decks.emplace_back(file.filename().string(), FileText(file));
    }
    DeckWriter shapes;
    decks.emplace_back("solid shapes", ShapeDeck(shapes));
    return decks;
}

// A value per node (displacements and forces of types 1 and 4) and one
// value for all (2 and 5) are the same load at each node: a run of lines
// is read as the one, a line alone as the other.
int UniformType(int type)
{
    return type == 1 || type == 4 ? type + 1 : type;
}

// The conditions of every load step, one line per node a condition on a
// node set holds ("step type components node value"), sorted; other targets
// by kind and name. Set names and condition ids may differ between reads.
std::vector<std::string> ConditionsByNode(const FemModel& model)
{
    std::vector<std::string> lines;
    for (int step = 0; step < model.loadSteps.Count(); ++step) {
        const FemModel::LoadStep& loadStep = model.loadSteps[step];
        for (int i = 0; i < loadStep.bcIds.Count(); ++i) {
            const FemModel::BoundCond* c = model.boundConds.Find(loadStep.bcIds[i]);
            if (!c)
                continue;
            const std::string head = std::to_string(step) + " " + std::to_string(UniformType(c->type)) + " " +
                                     std::to_string(c->components) + " ";
            const FemModel::Set* set =
                c->targetKind == FemModel::BoundCond::NodeSetTarget ? model.nodeSets.Find(c->targetId) : nullptr;
            if (!set) {
                // Faces and elements by their codes and ids; a set of none holds nothing.
                const FemModel::Set* members = c->targetKind == FemModel::BoundCond::SurfSetTarget
                                                   ? model.surfSets.Find(c->targetId)
                                               : c->targetKind == FemModel::BoundCond::ElemSetTarget
                                                   ? model.elemSets.Find(c->targetId)
                                                   : nullptr;
                List<int> ids;
                if (members)
                    members->GetData(ids, true);
                else
                    ids.Append(c->targetId);
                for (const int id : ids)
                    lines.push_back(head + "kind " + std::to_string(c->targetKind) + " " + std::to_string(id) +
                                    String::Format(" %.9g", c->value).CStr());
                continue;
            }
            if (c->fromSetValues && c->setValueList >= 0 && c->setValueList < set->distributions.Count()) {
                for (auto entry : set->distributions[c->setValueList])
                    lines.push_back(head + std::to_string(entry.key) + String::Format(" %.9g", entry.value).CStr());
                continue;
            }
            List<int> members;
            set->GetData(members, true);
            for (const int node : members)
                lines.push_back(head + std::to_string(node) + String::Format(" %.9g", c->value).CStr());
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

void Translate(FemModel& model, const std::string& path)
{
    std::istringstream unused;
    ASSERT_TRUE(TranslateAnsysDeck(unused, model, path.c_str(), 0, 0, false));
}

} // namespace

// Every deck read, written and read again: the same nodes where they were,
// the same elements of the same shape on the same nodes in order, the same
// sections on the same materials with the same constants, each condition on
// the same nodes with the same values.
TEST(AnsysRoundTrip, DecksOfTheTreeReadBackTheSame)
{
    for (const auto& [title, text] : Decks()) {
        SCOPED_TRACE(title);
        DeckDirectory directory;
        FemModel first;
        ASSERT_NO_FATAL_FAILURE(Translate(first, directory.Write("deck.cdb", text)));
        const FemModel original = first;
        AnsysOutOptions options;
        std::ostringstream out;
        ASSERT_TRUE(WriteAnsysDeck(out, first, options, AnsysDeckWriter::FurtherProcessing, ""));
        FemModel second;
        ASSERT_NO_FATAL_FAILURE(Translate(second, directory.Write("written.cdb", out.str()))) << out.str();

        ASSERT_EQ(second.nodes.Count(), original.nodes.Count()) << out.str();
        for (const auto entry : original.nodes) {
            const FemModel::Node* node = second.nodes.Find(entry.key);
            ASSERT_NE(node, nullptr) << entry.key;
            EXPECT_NEAR((node->position - entry.value.position).Length(), 0.0,
                        1e-9 * std::max(1.0, entry.value.position.Length()))
                << entry.key;
        }
        ASSERT_EQ(second.elems.Count(), original.elems.Count()) << out.str();
        for (const auto entry : original.elems) {
            const FemModel::Elem* elem = second.elems.Find(entry.key);
            ASSERT_NE(elem, nullptr) << entry.key;
            EXPECT_EQ(elem->type, entry.value.type) << entry.key;
            EXPECT_EQ(Ids(elem->nodes), Ids(entry.value.nodes)) << entry.key;
        }
        ASSERT_EQ(second.sections.Count(), original.sections.Count()) << out.str();
        for (const auto entry : original.sections) {
            const FemModel::Section* section = second.sections.Find(entry.key);
            ASSERT_NE(section, nullptr) << entry.key;
            EXPECT_EQ(section->matId, entry.value.matId) << entry.key;
            EXPECT_EQ(section->kind, entry.value.kind) << entry.key;
        }
        ASSERT_EQ(second.materials.Count(), original.materials.Count()) << out.str();
        for (const auto entry : original.materials) {
            const auto* material = second.materials.Find(entry.key);
            ASSERT_NE(material, nullptr) << entry.key;
            EXPECT_TRUE(material->SameProperties(entry.value)) << entry.key << "\n" << out.str();
        }
        EXPECT_EQ(ConditionsByNode(second), ConditionsByNode(original)) << out.str();
    }
}
