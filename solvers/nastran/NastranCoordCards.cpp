#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/NastranFields.h"

namespace ZTools {

namespace {

void WarnCoordCard(const char* text)
{
    Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC(text));
}

// The fields of a card without the empty ones it ends in.
List<String> TrimmedFields(const List<String>& fields)
{
    List<String> trimmed = fields;
    while (trimmed.Count() > 0 && trimmed[-1].IsEmpty())
        trimmed.RemoveLast();
    return trimmed;
}

} // namespace

void NastranDeckTranslator::OnCoordCard()
{
    // Before BEGIN BULK the card is case-control text of an odd deck.
    if (hasBeginBulk && !inBulkData) {
        keepPassThrough = true;
        return;
    }
    inBulkData = true;
    ReadCoordCard(*deck);
}

void NastranDeckTranslator::ReadCoordCard(NastranFileStack& stack)
{
    NastranFileIterator& top = stack.Top();
    String name;
    top.BaseCardName(name);
    const List<String> fields = top.Fields(11);
    if (name == "CORD1C") {
        WarnCoordCard("CORD1C not implemented yet!");
    } else if (name == "CORD1R") {
        WarnCoordCard("CORD1R not implemented yet!");
    } else if (name != "CORD2C" && name != "CORD2R") {
        Logger::Instance().Warning(TextCatalog::Instance().TranslateC("%s not supported yet"), name.CStr());
    } else {
        const bool cylindrical = name == "CORD2C";
        const int id = IntField(stack, fields, 0, 0);
        if (IntField(stack, fields, 1, 0) != 0)
            WarnCoordCard(cylindrical ? "CORD2C with RID != 0 not implemented yet!"
                                      : "CORD2R with RID != 0 not implemented yet!");
        Trivex points[3];
        for (int p = 0; p < 3; ++p)
            points[p] = Trivex(RealField(stack, fields, 2 + 3 * p, 0.0), RealField(stack, fields, 3 + 3 * p, 0.0),
                               RealField(stack, fields, 4 + 3 * p, 0.0));
        const Trivex z = (points[1] - points[0]).Normalized();
        const Trivex c = (points[2] - points[0]).Normalized();
        const Trivex y = z.Cross(c).Normalized();
        const Trivex x = y.Cross(z);
        FemModel::CoordSys& system = model.AddCoordSys(id, String::Format("coord_sys_%d", id));
        system.firstVector = x;
        system.secondVector = y;
        system.origin = points[0];
        system.flags = cylindrical ? static_cast<std::uint32_t>(FemModel::CoordSys::CylindricalInput) : 0u;
    }
    // A stray large-field continuation after the card belongs to it.
    top.ReadCard();
    if (!stack.AtEnd() && top.Line()[0] != '*')
        stack.PushBackCurrentLine();
    passThroughKey = "CORD";
}

bool NastranDeckTranslator::MoveUnusedGridToPoints(int grid)
{
    if (model.nativeNodes.Contains(grid) || !model.nodes.Contains(grid))
        return false;
    model.BuildNodeElemMap();
    const auto* users = model.nodeElemMap.Find(grid);
    if (users && *users && (*users)->Count() > 0)
        return false;
    for (const auto elem : model.nativeElems) {
        for (int node : elem.value.nodes) {
            if (node == grid)
                return false;
        }
    }
    const Trivex position = model.nodes.Get(grid).position;
    model.RemoveNode(grid);
    model.AddNativeNode(grid, position);
    return true;
}

void NastranDeckTranslator::ReadRigidElementCard()
{
    NastranFileStack& stack = *deck;
    String name;
    stack.Top().BaseCardName(name);
    if (name == "RBE1") {
        passThroughKey = "RBE";
        keepPassThrough = true;
        return;
    }
    passThroughKey = "BULKDATA";
    const List<String> fields = TrimmedFields(stack.Top().Fields(-1));
    if (fields.Count() <= 1)
        return;
    const bool rbe3 = name == "RBE3";
    const int elemId = IntField(stack, fields, 0, 0);
    const int refGrid = IntField(stack, fields, rbe3 ? 2 : 1, 0);
    List<int> grids;
    int extraGrid = 0;
    double alpha = 0.0;
    if (!rbe3) {
        for (int i = 3; i + 1 < fields.Count(); ++i) {
            const int grid = IntField(stack, fields, i, 0);
            if (grid > 0)
                grids.Append(grid);
        }
        if (fields.Count() > 3) {
            if (fields[-1].Find('.') >= 0)
                alpha = RealField(stack, fields, fields.Count() - 1, 0.0);
            else
                extraGrid = IntField(stack, fields, fields.Count() - 1, 0);
        }
    } else {
        // One weight group is kept: its grids end at the first field that is
        // no whole number, the weight of the next group (or UM, ALPHA).
        for (int i = 6; i < fields.Count(); ++i) {
            if (fields[i].IsEmpty())
                continue;
            int grid = 0;
            if (!ParseNastranInt(fields[i].CStr(), grid)) {
                Logger::Instance().Warning(
                    TextCatalog::Instance().TranslateC("RBE3 %d: weight groups after the first are not kept"),
                    elemId);
                break;
            }
            if (grid > 0)
                grids.Append(grid);
        }
    }

    const int number = model.mpcs.Count() + 1;
    FemModel::Mpc& body = model.AddMpc(number, rbe3 ? 1 : 0);
    body.elemId = elemId;
    body.refNodes.Append(refGrid);
    if (model.nodes.Contains(refGrid)) {
        body.refPositions.Set(refGrid, model.nodes.Get(refGrid).position);
        if (rbe3)
            body.refCoordSys = model.nodes.Get(refGrid).coordSys;
        MoveUnusedGridToPoints(refGrid);
    }
    body.components1 = fields.Count() > (rbe3 ? 3 : 2) ? fields[rbe3 ? 3 : 2] : String();
    if (rbe3) {
        body.weight = RealField(stack, fields, 4, 0.0);
        body.components2 = fields.Count() > 5 ? fields[5] : String();
    }
    body.nodes = grids;
    if (extraGrid > 0 && model.nodes.Contains(extraGrid))
        body.nodes.Append(extraGrid);
    if (!rbe3 && alpha != 0.0)
        body.attrs.Ensure().SetFloat("alpha", alpha);

    List<int> reference;
    reference.Append(refGrid);
    model.NodeSet(String::Format("rigid_body_%d_ref_node", number)).AddMembers(reference, false);
    model.NodeSet(String::Format("rigid_body_%d_grid_nodes", number)).AddMembers(grids, false);
}

} // namespace ZTools
