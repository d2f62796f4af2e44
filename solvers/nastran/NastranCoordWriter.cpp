/*
 * Writes the model's coordinate systems, rigid bodies and MPC equations to the deck stream as
 * NASTRAN cards, with 16-column fields for systems and restored grids and mostly 8-column fields
 * for the rest. A rigid body first goes through PrepareRigidElement, which filters its grids and
 * settles its element id, then through one loop shared by RBE2 and RBE3. The ids handed out are
 * remembered in writtenElemIds and model.maxElemIdInUse, so of two bodies with the same id the one
 * written first can keep it.
 */
#include "solvers/nastran/NastranDeckWriter.h"
#include "solvers/nastran/NastranFields.h"

namespace ZTools {

namespace {

String Real16(double value)
{
    return ScientificText(value, 7, 16);
}

// The three points of a CORD2 card: the origin, a point on the z axis and
// one in the xz plane. Systems defined by points (other deck kinds) keep
// their axis points; their angle reference is the one they compute.
void DefiningPoints(const FemModel::CoordSys& system, Trivex points[3])
{
    const bool byPoints = (system.flags & (FemModel::CoordSys::Cylindrical | FemModel::CoordSys::Spherical)) != 0;
    if (byPoints) {
        // In this form the two vectors are points, not directions, and the first is the origin.
        // The third point is therefore built by stepping from the origin along elements 0, 3 and 6
        // of the rotation taken there.
        const RotationMatrix m = system.RotationAt(system.firstVector);
        points[0] = system.firstVector;
        points[1] = system.secondVector;
        points[2] = system.firstVector + Trivex(m[0], m[3], m[6]);
        return;
    }
    // Here both vectors are directions from the origin, the first along x. With origin (5,0,0) and
    // vectors (1,0,0) and (0,1,0), z is (0,0,1) and the points are (5,0,0), (5,0,1) and (6,0,0).
    const Trivex z = system.firstVector.Cross(system.secondVector);
    points[0] = system.origin;
    points[1] = system.origin + z;
    points[2] = system.origin + system.firstVector;
}

const char* CoordCardName(const FemModel::CoordSys& system)
{
    if (system.flags & FemModel::CoordSys::Spherical)
        return "CORD2S* ";
    // A system flagged CylindricalInput alone is named cylindrical here, although DefiningPoints
    // treats its vectors as directions.
    if (system.flags & (FemModel::CoordSys::Cylindrical | FemModel::CoordSys::CylindricalInput))
        return "CORD2C* ";
    return "CORD2R* ";
}

} // namespace

void NastranDeckWriter::WriteCoordSystems()
{
    for (const auto entry : model.coordSystems) {
        const FemModel::CoordSys& system = entry.value;
        if (entry.key < 1 || (system.flags & FemModel::CoordSys::NodalTransform))
            continue;
        Trivex p[3];
        DefiningPoints(system, p);
        // The 0 after the id is the reference system, so all three points are given in basic
        // coordinates. The 8-column name and four 16-column fields fill the line to column 72.
        out << CoordCardName(system) << String::Format("%16d%16d", entry.key, 0).CStr() << Real16(p[0].x).CStr()
            << Real16(p[0].y).CStr() << '\n';
        out << "*       " << Real16(p[0].z).CStr() << Real16(p[1].x).CStr() << Real16(p[1].y).CStr()
            << Real16(p[1].z).CStr() << '\n';
        out << "*       " << Real16(p[2].x).CStr() << Real16(p[2].y).CStr() << Real16(p[2].z).CStr() << '\n';
    }
    WritePassThrough("CORD", 0);
}

// Fills grids with the body's writable nodes and returns the element id to use, or -1 when no node
// is left. It may write a whole GRID* card, so call it before starting the element's own card.
int NastranDeckWriter::PrepareRigidElement(const FemModel::Mpc& body, bool withCoordSys, List<int>& grids)
{
    grids.Clear();
    for (int node : body.nodes) {
        if (!model.nodes.Contains(node))
            continue;
        // withCoordSys is true for RBE3, whose midside nodes are left out unless the options ask
        // for them.
        if (withCoordSys && !options.rbe3_midsides && midsideNodes.Contains(node))
            continue;
        grids.Append(node);
    }
    const int reference = body.refNodes.Count() > 0 ? body.refNodes[0] : 0;
    const Trivex* position = body.refPositions.Find(reference);
    // A reference grid the cracked model lost is written from its recorded place.
    if (!model.nodes.Contains(reference) && !model.nativeNodes.Contains(reference) && position) {
        // The blank 16-column field after the id is the grid's input system, so the recorded
        // position is read as basic coordinates.
        out << String::Format("%-8s%16d%16s", "GRID*", reference, "").CStr() << Real16(position->x).CStr()
            << Real16(position->y).CStr() << '\n';
        out << "*       " << Real16(position->z).CStr();
        if (withCoordSys)
            out << Column8(body.refCoordSys).CStr();
        out << '\n';
    }
    if (grids.Count() == 0)
        return -1;
    // The body's own id is kept if neither a model element nor an earlier written one has it. If
    // two bodies carry id 50 and the model has no element 50, the first gets 50 and the second a
    // new id.
    if (!model.elems.Contains(body.elemId) && !writtenElemIds.Contains(body.elemId)) {
        writtenElemIds.Set(body.elemId, 0);
        return body.elemId;
    }
    int id = model.maxElemIdInUse = NextFreeId(model.maxElemIdInUse, "element");
    // Reserving a body's own id above does not raise maxElemIdInUse, so a new id can still meet
    // one already written and has to be checked.
    while (writtenElemIds.Contains(id))
        id = model.maxElemIdInUse = NextFreeId(model.maxElemIdInUse, "element");
    writtenElemIds.Set(id, 0);
    return id;
}

void NastranDeckWriter::WriteRbe2Elements()
{
    WriteRigidElements(0);
}

void NastranDeckWriter::WriteRbe3Elements()
{
    WriteRigidElements(1);
}

// The type is matched against body.type: 0 selects RBE2 and 1 selects RBE3.
void NastranDeckWriter::WriteRigidElements(int type)
{
    if (model.mpcs.Count() == 0)
        return;
    out << "$ rbe \n";
    const bool rbe3 = type == 1;
    // Grids on the first line: five after RBE2's fields, two after RBE3's.
    const int firstLine = rbe3 ? 2 : 5;
    List<int> grids;
    for (const auto entry : model.mpcs) {
        const FemModel::Mpc& body = entry.value;
        if (body.type != type)
            continue;
        const int elemId = PrepareRigidElement(body, rbe3, grids);
        if (elemId < 0)
            continue;
        const int reference = body.refNodes.Count() > 0 ? body.refNodes[0] : 0;
        out << (rbe3 ? "RBE3    " : "RBE2    ") << Column8(elemId).CStr();
        if (rbe3)
            out << "        ";
        out << Column8(reference).CStr() << String::Format("%8s", body.components1.CStr()).CStr();
        // One weight and one component list are written ahead of the grids, so they apply to all
        // of them.
        if (rbe3)
            out << String::Format("%8s", ScientificText(body.weight, 1, 8).CStr()).CStr()
                << String::Format("%8s", body.components2.CStr()).CStr();
        // An RBE2's expansion coefficient is the field after its last grid.
        const bool alpha = !rbe3 && body.attrs && body.attrs->Has("alpha") && body.attrs->GetFloat("alpha") != 0.0;
        // The extra pass writes alpha as if it were one more grid, so it follows the same line
        // breaks. An RBE2 with 13 grids puts 5 on the first line and 8 on the second, and alpha
        // opens a third.
        for (int i = 0; i < grids.Count() + (alpha ? 1 : 0); ++i) {
            if (i == firstLine && rbe3)
                out << "        ";
            if (i == firstLine || (i > firstLine && (i - firstLine) % 8 == 0))
                out << "\n        ";
            if (i < grids.Count())
                out << Column8(grids[i]).CStr();
            else
                out << String::Format("%8s", FormatSmallFieldReal(body.attrs->GetFloat("alpha")).CStr()).CStr();
        }
        out << '\n';
    }
}

void NastranDeckWriter::WriteMpcEquations()
{
    // The index of a name is its NASTRAN component number, so UX is 1 and RZ is 6.
    static const char* const kDofNames[] = {"NOBC", "UX", "UY", "UZ", "RX", "RY", "RZ"};
    for (const int id : SortedIds(model.equations)) {
        const FemModel::Equation& equation = model.equations.Get(id);
        const FemModel::AttrTable* attrs = equation.attrs.get();
        if (!attrs || !attrs->Has("nas_sid") || equation.nodes.Count() == 0)
            continue;
        const List<String> components =
            attrs->Has("nas_components") ? attrs->GetStringList("nas_components") : List<String>();
        out << "MPC     " << Column8(attrs->GetInt("nas_sid")).CStr();
        for (int i = 0; i < equation.nodes.Count(); ++i) {
            // Two terms on the first line, then two on each continuation
            // line after its blank second field.
            if (i >= 2 && i % 2 == 0)
                out << "\n                ";
            String component;
            // Stored component text takes precedence over the dof names, term by term. A dof that
            // matches none of the six names, NOBC included, leaves the field blank.
            if (i < components.Count()) {
                component = components[i];
            } else if (i < equation.dofs.Count()) {
                for (int dof = 1; dof <= 6; ++dof)
                    if (equation.dofs[i] == kDofNames[dof])
                        component = String(dof);
            }
            // The coefficient list may be shorter than the node list; a term without an entry is
            // written with 0.
            const double coefficient = i < equation.coefficients.Count() ? equation.coefficients[i] : 0.0;
            out << Column8(equation.nodes[i]).CStr() << String::Format("%8s", component.CStr()).CStr()
                << String::Format("%8s", FormatSmallFieldReal(coefficient).CStr()).CStr();
        }
        out << '\n';
    }
}

} // namespace ZTools
