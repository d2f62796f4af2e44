/*
 * Carries local coordinate systems between the deck and the model: orientations that sections
 * refer to, and transforms that turn the axes of a node set. Reading reduces an orientation it can
 * compute to two vectors and keeps other forms as text in the attributes orient_first_line and
 * orient_data, which the writer repeats. A transform becomes a system flagged NodalTransform, and
 * its set name is noted until ApplyTransforms puts the system's id on the nodes, so the sets must
 * be filled by then. Writing goes back from the ids on the nodes to a node set.
 */
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusReadSupport.h"
#include "solvers/abaqus/AbaqusDeckWriter.h"
#include "solvers/abaqus/AbaqusWriteSupport.h"

#include "base/NumberText.h"

namespace ZTools {

using namespace AbaqusSupport;

namespace {

// The lines from the current one up to the next keyword line, which is pushed back.
List<String> LinesUpToKeyword(AbaqusFileStack& input)
{
    List<String> lines;
    // A line without fields ends the run too, as does the end of the input. PushBack follows in
    // each of these cases, so a caller must not push back again.
    for (; !input.AtEnd() && input.FieldCount() > 0 && !IsKeywordLine(input.Line()); input.Advance())
        lines.Append(String(input.Line()));
    input.PushBack();
    return lines;
}

String PointsLine(const Trivex& a, const Trivex& b)
{
    // The order matches what FieldPoint reads at fields 0 and 3, so a written line gives the same
    // two points when read again.
    const double values[6] = {a.x, a.y, a.z, b.x, b.y, b.z};
    String line;
    for (int i = 0; i < 6; ++i) {
        if (i > 0)
            line += ", ";
        line += AbaqusDeckWriter::Real(values[i]);
    }
    return line;
}

} // namespace

// ---------------------------------------------------------------------------
// Reading

void AbaqusDeckTranslator::ReadOrientation()
{
    // The two arrays run in parallel, and the count passed to Declare is their common length: a
    // new parameter needs an entry in both.
    static const char* const names[] = {"NAME", "DEFINITION", "SYSTEM"};
    static const bool normalise[] = {false, true, true};
    params.Declare(names, normalise, 3);
    params.Parse(*input, true);
    WarnIgnoredParameters("*ORIENTATION");
    const String name = params.Value("NAME");
    const String system = params.Has("SYSTEM") ? params.Value("SYSTEM").Upper() : String("RECTANGULAR");
    const String definition = params.Has("DEFINITION") ? params.Value("DEFINITION").Upper() : String("COORDINATES");
    // Copied before Advance, after which Line() gives the first data line instead.
    const String keywordLine = input->Line();

    input->Advance();
    const bool knownSystem =
        system == "RECTANGULAR" || system == "Z RECTANGULAR" || system == "CYLINDRICAL" || system == "SPHERICAL";
    // A coordinate may start with a sign or a point ("-1.", ".5"): that is a
    // number as much as a digit-led one.
    const bool computed = definition == "COORDINATES" && knownSystem &&
                          (input->FieldCount() == 0 || StartsWithNumber(input->Field(0)));
    // The input already stands on the first data line here, so LinesUpToKeyword starts with it and
    // also does the push-back.
    if (!computed) {
        // Kept as the deck gave it (another definition, a system the program
        // does not compute, or a data line it cannot read).
        FemModel::CoordSys& cs = currentModel->AddCoordSys(name);
        FemModel::AttrTable& attrs = cs.attrs.Ensure();
        attrs.SetString("orient_first_line", keywordLine);
        attrs.SetStringList("orient_data", LinesUpToKeyword(*input));
        return;
    }
    Trivex a = FieldPoint(*input, 0);
    Trivex b = FieldPoint(*input, 3);
    if (system == "RECTANGULAR" || system == "Z RECTANGULAR") {
        // A third point is the origin, and the first two become directions from it: a = (2,1,0)
        // with c = (1,1,0) gives (1,0,0). With fewer than nine fields the points count from the
        // global origin.
        if (input->FieldCount() >= 9) {
            const Trivex c = FieldPoint(*input, 6);
            a = a - c;
            b = b - c;
        }
        a = a.Normalized();
        b = b.Normalized();
        // Two equal directions span no plane and their cross product would be zero, so b is
        // replaced by a coordinate axis. For a = (1,0,0) both comparisons fail and b becomes
        // (0,0,1); for a = (0,0,1) the second holds and b becomes (0,1,0).
        if (a == b) {
            if (a.y > a.x && a.z > a.x)
                b = Trivex(1, 0, 0);
            else if (!(a.y > a.x) && a.z > a.y)
                b = Trivex(0, 1, 0);
            else
                b = Trivex(0, 0, 1);
        }
        if (system == "RECTANGULAR") {
            // Here a is the local x axis and b only has to lie in the x-y plane; the second cross
            // product makes y square to x. With a = (1,0,0) and b along (1,1,0), z is (0,0,1) and
            // the stored y is (0,1,0).
            const Trivex z = a.Cross(b).Normalized();
            currentModel->AddCoordSys(name, a, z.Cross(a).Normalized());
        } else {
            // Here a is the local z axis, so the stored pair is worked out as x and y. With a =
            // (0,0,1) and b = (1,0,0), n is (0,1,0) and n x a is (1,0,0). The writer can therefore
            // put such a system out as plain RECTANGULAR.
            const Trivex n = a.Cross(b).Normalized();
            currentModel->AddCoordSys(name, n.Cross(a).Normalized(), n);
        }
    } else {
        // Both points are stored as read, neither shifted nor normalised, since for these systems
        // they are positions and not just directions.
        FemModel::CoordSys& cs = currentModel->AddCoordSys(name, a, b);
        cs.flags |= system == "CYLINDRICAL" ? FemModel::CoordSys::Cylindrical : FemModel::CoordSys::Spherical;
    }
    input->Advance();
    if (input->AtEnd() || IsKeywordLine(input->Line())) {
        input->PushBack();
        return;
    }
    // Further data (an additional rotation) is kept, not applied.
    const List<String> extra = LinesUpToKeyword(*input);
    // Without orient_first_line beside it, orient_data makes the writer put these lines after the
    // points it computes itself, not after a kept keyword line.
    currentModel->AddCoordSys(name).attrs.Ensure().SetStringList("orient_data", extra);
}

void AbaqusDeckTranslator::ReadTransform()
{
    static const char* const names[] = {"NSET", "TYPE"};
    static const bool normalise[] = {true, true};
    params.Declare(names, normalise, 2);
    params.Parse(*input, true);
    const String setName = FlatName(params.Value("NSET"));
    const String type = params.Value("TYPE").Upper();
    input->Advance();
    const Trivex a = FieldPoint(*input, 0);
    const Trivex b = FieldPoint(*input, 3);
    // The name carries the set: WriteNodeTransforms takes the prefix off again to find the set
    // this system came from.
    FemModel::CoordSys& cs = currentModel->AddCoordSys(String("transform_") + setName, a, b);
    // The flag keeps the system out of WriteOrientations. A type other than C or S, or none, adds
    // no further flag and so stays rectangular.
    cs.flags |= FemModel::CoordSys::NodalTransform;
    if (type == "C")
        cs.flags |= FemModel::CoordSys::Cylindrical;
    else if (type == "S")
        cs.flags |= FemModel::CoordSys::Spherical;
    // Inside a part the system and the set are the part's: each instance
    // gives its nodes its own copy.
    if (currentModel == &model)
        transformSets.Set(cs.id, setName);
    else
        partTransforms.push_back(PartTransform{cs.id, setName, currentModel});
}

void AbaqusDeckTranslator::ApplyTransforms()
{
    // Each entry maps a system id to a set name. A name without a set is passed over, and where
    // two sets share a node the entry met later decides its system.
    for (auto entry : transformSets) {
        const int* setId = currentModel->nodeSetIds.Find(entry.value);
        if (!setId)
            continue;
        List<int> ids;
        currentModel->nodeSets.Get(*setId).GetData(ids, true);
        for (int i = 0; i < ids.Count(); ++i) {
            // The native table is asked only for ids that the ordinary node table does not hold.
            if (FemModel::Node* node = currentModel->nodes.Find(ids[i]))
                node->coordSys = entry.key;
            else if (FemModel::Node* native = currentModel->nativeNodes.Find(ids[i]))
                native->coordSys = entry.key;
        }
    }
}

// ---------------------------------------------------------------------------
// Writing

void AbaqusDeckWriter::WriteOrientations()
{
    for (const int id : AbaqusSupport::SortedKeys(model.coordSystems)) {
        const FemModel::CoordSys& cs = model.coordSystems.Get(id);
        // Ids below 1 are not orientations of the deck, and nodal transforms are written as
        // *TRANSFORM instead.
        if (id < 1 || (cs.flags & FemModel::CoordSys::NodalTransform))
            continue;
        const FemModel::AttrTable* attrs = cs.attrs.get();
        if (attrs && attrs->Has("orient_first_line")) {
            Line(attrs->GetString("orient_first_line"));
        } else {
            const char* system = (cs.flags & FemModel::CoordSys::Cylindrical)  ? "CYLINDRICAL"
                                 : (cs.flags & FemModel::CoordSys::Spherical) ? "SPHERICAL"
                                                                              : "RECTANGULAR";
            Line(String("*Orientation, name=") + cs.name + ", definition=COORDINATES, system=" + system);
            Line(PointsLine(cs.firstVector, cs.secondVector));
        }
        // For a kept orientation these are all its data lines; for a computed one they are only
        // those that followed the points.
        if (attrs && attrs->Has("orient_data")) {
            const List<String>& lines = attrs->GetStringList("orient_data");
            for (int i = 0; i < lines.Count(); ++i)
                Line(lines[i]);
        }
    }
}

void AbaqusDeckWriter::WriteTransform(const String& name, const String& type, const Trivex& a, const Trivex& b)
{
    // An empty type leaves TYPE out altogether.
    Line(String("*TRANSFORM, NSET=") + name + (type.IsEmpty() ? String() : String(", TYPE=") + type));
    Line(PointsLine(a, b));
}

void AbaqusDeckWriter::WriteSetTransform(const FemModel::Set& set)
{
    const FemModel::AttrTable* attrs = set.attrs.get();
    // The presence of transform_type alone marks a set as transformed: an empty value still writes
    // the keyword, and a missing point is written as a default Trivex.
    if (!attrs || !attrs->Has("transform_type"))
        return;
    WriteTransform(set.name, attrs->GetString("transform_type"),
                   attrs->Has("transform_a") ? attrs->GetTrivex("transform_a") : Trivex(),
                   attrs->Has("transform_b") ? attrs->GetTrivex("transform_b") : Trivex());
}

void AbaqusDeckWriter::WriteNodeTransforms()
{
    // Only the nodes of a system the model holds are written, and the base
    // system (key 0) is not one: without any other there is nothing to walk
    // the node tables for.
    bool anySystem = false;
    for (auto entry : model.coordSystems)
        anySystem = anySystem || entry.key != 0;
    if (!anySystem)
        return;
    // System id to the nodes that carry it. The inner table serves as a set of node ids, and its
    // values are unused.
    Dict<int, Dict<int, int>> groups;
    // In iteration order, the walk's cache misses overlapping: the node
    // table of a large model is walked whole for the few transformed nodes.
    for (const Dict<int, FemModel::Node>* table : {&model.nodes, &model.nativeNodes}) {
        table->WalkAhead([](int, const FemModel::Node&) {},
                         [&](int id, const FemModel::Node& node) {
                             const int system = node.coordSys;
                             if (system == 0)
                                 return;
                             if (!groups.Contains(system))
                                 groups.Set(system, Dict<int, int>());
                             groups.Get(system).Set(id, 0);
                         });
    }
    for (auto group : groups) {
        const FemModel::CoordSys* cs = model.coordSystems.Find(group.key);
        if (!cs)
            continue;
        const Dict<int, int>& nodes = group.value;
        String name;
        // Recovers the set name that ReadTransform put into the system's name. In the quoted form
        // the quote stands before the prefix and is put back: "transform_My set" gives "My set",
        // quotes included.
        if (cs->name.Substring(0, 10) == "transform_")
            name = cs->name.Substring(10);
        else if (cs->name.Substring(0, 11) == "\"transform_")
            name = String("\"") + cs->name.Substring(11);
        bool usable = false;
        if (!name.IsEmpty()) {
            if (const int* setId = model.nodeSetIds.Find(name)) {
                const FemModel::Set& set = model.nodeSets.Get(*setId);
                Dict<int, int> members;
                set.GetData(members, true);
                // Ids are distinct on both sides, so equal counts and every member found mean the
                // same nodes. A set {1,2,3} against nodes {1,2,4} passes the count but fails on 3.
                // With unequal counts only a set flagged Nested is still used.
                if (members.Count() == nodes.Count()) {
                    usable = true;
                    for (auto member : members)
                        usable = usable && nodes.Contains(member.key);
                } else {
                    usable = (set.flags & FemModel::Set::Nested) != 0;
                }
            }
        }
        // The nodes no longer match a named set, so they get one of their own, transform_7 for
        // system 7, written before the *TRANSFORM line that names it.
        if (!usable) {
            name = String("transform_") + String(group.key);
            WriteNodeSetKeys(name, nodes, false);
        }
        const char* type = (cs->flags & FemModel::CoordSys::Cylindrical) ? ", TYPE=C"
                           : (cs->flags & FemModel::CoordSys::Spherical) ? ", TYPE=S"
                                                                        : "";
        Line(String("*TRANSFORM, NSET=") + name + type);
        Line(PointsLine(cs->firstVector, cs->secondVector));
    }
}

} // namespace ZTools
