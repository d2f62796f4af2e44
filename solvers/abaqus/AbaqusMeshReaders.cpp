#include "solvers/abaqus/AbaqusDeckTranslator.h"

#include "base/NumberText.h"

#include <cmath>
#include <numbers>

namespace ZTools {

void AbaqusDeckTranslator::EnterDataLines(const String& inputFile)
{
    if (inputFile.IsEmpty())
        input->Advance();
    else
        input->Push(inputFile);
}

bool AbaqusDeckTranslator::AtDataLine()
{
    return !input->AtEnd() && input->FieldCount() > 0 && input->Line()[0] != '*';
}

void AbaqusDeckTranslator::ReadNode()
{
    static const char* const names[] = {"SYSTEM", "NSET", "INPUT"};
    static const bool normalise[] = {true, false, false};
    params.Declare(names, normalise, 3);
    params.Parse(*input, true);
    const String system = params.Has("SYSTEM") ? params.Value("SYSTEM").Upper() : String("R");
    // An NSET without a name makes no set: a nameless set could not be written back.
    const bool hasSet = !params.Value("NSET").IsEmpty();
    const String setName = FlatName(params.Value("NSET"));
    constexpr double degree = std::numbers::pi / 180.0;

    List<int> members;
    for (EnterDataLines(params.Value("INPUT")); AtDataLine(); input->Advance()) {
        const int fieldCount = input->FieldCount();
        if (fieldCount < 3)
            break;
        int id = LeadingInt(input->Field(0));
        const double c1 = LeadingDouble(input->Field(1));
        const double c2 = LeadingDouble(input->Field(2));
        const double c3 = fieldCount >= 4 ? LeadingDouble(input->Field(3)) : 0.0;
        Trivex position(c1, c2, c3);
        if (system == "C")
            position = Trivex(c1 * std::cos(c2 * degree), c1 * std::sin(c2 * degree), c3);
        else if (system == "S")
            position = Trivex(c1 * std::cos(c3 * degree) * std::cos(c2 * degree),
                              c1 * std::cos(c3 * degree) * std::sin(c2 * degree), c1 * std::sin(c3 * degree));
        if (systemActive) {
            const Trivex local = position;
            const double* column[3] = {systemAxes[0], systemAxes[1], systemAxes[2]};
            position = Trivex(systemOrigin.x + column[0][0] * local.x + column[0][1] * local.y + column[0][2] * local.z,
                              systemOrigin.y + column[1][0] * local.x + column[1][1] * local.y + column[1][2] * local.z,
                              systemOrigin.z + column[2][0] * local.x + column[2][1] * local.y + column[2][2] * local.z);
        }
        if (nesting == 3) {
            const int stored = currentModel->lastNodeId + 1;
            assemblyNodeMap.Set(id, stored);
            id = stored;
        }
        currentModel->AddNode(id, position, 0);
        if (hasSet)
            members.Append(id);
    }
    input->PushBack();
    if (hasSet)
        currentModel->NodeSet(setName).AddMembers(members, false);
}

} // namespace ZTools
