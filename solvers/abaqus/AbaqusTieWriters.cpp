/*
 * Writes the constraints of the model as Abaqus keyword blocks: ties, cyclic symmetry, pre-tension
 * sections, rigid bodies, couplings and multi-point constraints. Each method walks its own part of
 * model, passes over entries it cannot express as a complete block, and sends finished lines to
 * Line. The methods do not depend on one another. Text kept from a deck, such as tie_data and
 * coupling_data, is repeated as it stands.
 */
#include "solvers/abaqus/AbaqusDeckWriter.h"

#include "base/NumberText.h"

namespace ZTools {

void AbaqusDeckWriter::WriteTies()
{
    for (auto entry : model.ties) {
        const FemModel::SurfPairDef& tie = entry.value;
        // The lists are written pair by pair with a common index, so different lengths would leave
        // a surface without its partner.
        if (tie.firstSurfaces.Count() != tie.secondSurfaces.Count())
            continue;
        // A tie whose surfaces all left the model leaves the deck too.
        bool known = false;
        // One name that is still a surface or a surface set is enough to keep the tie with all its
        // pairs.
        for (const List<String>* names : {&tie.secondSurfaces, &tie.firstSurfaces}) {
            for (int i = 0; i < names->Count() && !known; ++i)
                known = model.surfaceIds.Contains((*names)[i]) || model.surfSetIds.Contains((*names)[i]);
        }
        if (!known)
            continue;
        Line("** tie master/slave surfaces");
        // The keyword line has three sources: a tie without attributes gets a fixed tolerance of
        // 0.01, one read from a deck repeats its stored line, and any other is built from ADJUST
        // and POSITION_TOL. A stored line wins, so those two attributes have no effect beside it.
        if (!tie.attrs) {
            Line(String("*TIE, NAME=") + tie.name + " , POSITION TOLERANCE=0.01");
        } else if (tie.attrs->Has("tie_data")) {
            Line(tie.attrs->GetString("tie_data"));
        } else {
            String line = String("*TIE, NAME=") + tie.name;
            if (tie.attrs->Has("ADJUST"))
                line += String(" , adjust=") + tie.attrs->GetString("ADJUST");
            if (tie.attrs->Has("POSITION_TOL"))
                line += String(" , POSITION TOLERANCE=") + Real(tie.attrs->GetFloat("POSITION_TOL"));
            Line(line);
        }
        for (int i = 0; i < tie.firstSurfaces.Count(); ++i)
            Line(tie.firstSurfaces[i] + ", " + tie.secondSurfaces[i]);
    }
}

void AbaqusDeckWriter::WriteCyclicSymmetry()
{
    if (!model.attrs.Has("cyclic symmetry"))
        return;
    const List<double>& values = model.attrs.GetFloatList("cyclic symmetry");
    // The first value is the N of the keyword line and the rest form the data line: four values
    // give N and a line of three. With a single value there would be no data line, so nothing is
    // written.
    if (values.Count() < 2)
        return;
    Line(String::Format("*Cyclic symmetry model, N=%d", static_cast<int>(values[0])));
    String line;
    for (int i = 1; i < values.Count(); ++i)
        line += (i > 1 ? "," : "") + Real(values[i]);
    Line(line);
}

void AbaqusDeckWriter::WritePreTensions()
{
    for (auto entry : model.pretensionSections) {
        const FemModel::PretensionSection& section = entry.value;
        if (section.node.IsEmpty() || (section.surface.IsEmpty() && section.element.IsEmpty()))
            continue;
        // A section on a single element is written only while that element is among the native
        // ones; its number is kept as text and converted here.
        if (section.byElement && !model.nativeElems.Contains(LeadingInt(section.element)))
            continue;
        String line = String("*Pre-tension Section, node=") + section.node;
        line += section.surface.IsEmpty() ? String(", element=") + section.element
                                          : String(", surface=") + section.surface;
        Line(line);
        // The normal is written as three fields, the form in which ReadPreTension recognises it.
        if (section.hasNormal)
            Line(Real(section.normal.x) + ", " + Real(section.normal.y) + ", " + Real(section.normal.z));
    }
}

void AbaqusDeckWriter::WriteRigidBodies()
{
    for (auto entry : model.rigidBodies) {
        const FemModel::RigidBody& body = entry.value;
        String line = String("*Rigid Body, ref node=") + body.refNode;
        // With a reference node and an analytical surface, the pin, tie and element sets are not
        // written, even if the body has them.
        if (!body.refNode.IsEmpty() && !body.analyticalSurface.IsEmpty()) {
            line += String(", analytical surface=") + body.analyticalSurface;
        } else {
            if (!body.pinNodeSet.IsEmpty())
                line += String(", pin nset=") + body.pinNodeSet;
            if (!body.tieNodeSet.IsEmpty())
                line += String(", tie nset=") + body.tieNodeSet;
            if (!body.elemSet.IsEmpty())
                line += String(", elset=") + body.elemSet;
        }
        Line(line);
    }
}

void AbaqusDeckWriter::WriteCouplings()
{
    for (auto entry : model.couplings) {
        const FemModel::Coupling& coupling = entry.value;
        String line = String("*Coupling, constraint name=") + coupling.name + ", ref node=" + coupling.refNode +
                      ", surface=" + coupling.surface;
        if (!coupling.orientation.IsEmpty())
            line += String(", orientation=") + coupling.orientation;
        Line(line);
        // The stored list starts with the sub-block's keyword line and has to follow *Coupling
        // directly, because ReadCoupling takes the next line as the kind.
        if (coupling.attrs && coupling.attrs->Has("coupling_data")) {
            const List<String>& lines = coupling.attrs->GetStringList("coupling_data");
            for (int i = 0; i < lines.Count(); ++i)
                Line(lines[i]);
        }
    }
}

} // namespace ZTools

namespace ZTools {

void AbaqusDeckWriter::WriteMpcs()
{
    static const char* const words[] = {"BEAM", "LINEAR", "QUADRATIC", "BILINEAR", "C BIQUAD"};
    // Number of nodes after the first, indexed like words by type - 3: type 7 gives index 4, "C
    // BIQUAD" with 8. The 0 for BEAM is not used, as beams are written before the lookup.
    static const int otherCounts[] = {0, 2, 3, 4, 8};
    bool any = false;
    // Looks for a type from 3 to 7 first, so that a model without one gets no *MPC line.
    for (auto entry : model.mpcs)
        any = any || (entry.value.type >= 3 && entry.value.type <= 7);
    if (!any)
        return;
    Line("*MPC");
    for (auto entry : model.mpcs) {
        const FemModel::Mpc& mpc = entry.value;
        if (mpc.type < 3 || mpc.type > 7)
            continue;
        if (mpc.type == 3) {
            const auto text = [&mpc](const char* key) {
                return mpc.attrs && mpc.attrs->Has(key) ? mpc.attrs->GetString(key) : String();
            };
            Line(String("BEAM, ") + text("CouplingSurface") + ", " + text("RefNode"));
            continue;
        }
        // Keeps the field count that ReadMpcLines expects: for "C BIQUAD" the word, 1 node and 8
        // others make 10 fields. Constraints with other counts are left out.
        if (mpc.nodes.Count() != 1 || mpc.refNodes.Count() != otherCounts[mpc.type - 3])
            continue;
        String line = String(words[mpc.type - 3]) + ", " + String(mpc.nodes[0]);
        for (int i = 0; i < mpc.refNodes.Count(); ++i)
            line += String(", ") + String(mpc.refNodes[i]);
        Line(line);
    }
}

} // namespace ZTools
