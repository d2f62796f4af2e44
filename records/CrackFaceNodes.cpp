/*
 * Moves a model's crack-face record between three forms: a text section, the mesher's pair records
 * and the named sets of a FemModel. Reading runs from ReadFrom through ReadInPlace, which hands
 * versions below 3 to ReadLegacy, while Write puts out version 3. ApplyToModel and
 * SetFromMesherPairs both end in CreateSets, which turns the members into model sets;
 * BuildFromModel goes the opposite way. A legacy record has its node pairs completed against the
 * model first, so CompleteLegacy must run before CreateSets. In node_pairs the value -1 marks a
 * node that is its own mate, a rule shared by the readers, MateOf and the pairing code.
 */
#include "records/CrackFaceNodes.h"

#include "base/NumberText.h"
#include "base/ReadAllOrNothing.h"
#include "femodel/FemModel.h"

#include <cstring>

using ZTools::HouseFormat::Line;
using ZTools::Dict;
using ZTools::FemModel;
using ZTools::FileIterator;
using ZTools::List;
using ZTools::String;

namespace ZTools {

namespace {

using FaceNodesFormat = CrackFaceNodes::FormatException;

int FieldInt(FileIterator& in, int index)
{
    return ZTools::LeadingInt(in.Field(index));
}

// An empty table writes no block at all, which the reader takes as an empty table. Otherwise the
// count equals the number of lines that follow, and ReadPairBlock relies on that. A mate of -1 is
// written as it stands.
void WritePairBlock(std::ostream& out, const char* keyword, const Dict<int, int>& pairs)
{
    if (pairs.Count() == 0)
        return;
    Line(keyword).Add(pairs.Count()).WriteTo(out);
    for (auto entry : pairs) {
        Line line("");
        line.Append(std::to_string(entry.key).c_str()).Add(entry.value).WriteTo(out);
    }
}

// Puts the ids out ten to a line; the values of the dictionary carry nothing and are dropped. 23
// ids give lines of 10, 10 and 3.
void WriteIdSetBlock(std::ostream& out, const char* keyword, const Dict<int, int>& ids)
{
    if (ids.Count() == 0)
        return;
    Line(keyword).Add(ids.Count()).WriteTo(out);
    std::string text;
    int onLine = 0;
    for (auto entry : ids) {
        if (onLine > 0)
            text += ' ';
        text += std::to_string(entry.key);
        if (++onLine == 10) {
            HouseFormat::WriteLine(out, text.c_str());
            text.clear();
            onLine = 0;
        }
    }
    // Writes the unfinished last line. With exactly 20 ids onLine is back at 0 here, so no blank
    // line follows the block.
    if (onLine > 0)
        HouseFormat::WriteLine(out, text.c_str());
}

// Takes one pair from each line and ignores further fields. A node listed twice keeps the mate of
// its last line.
void ReadPairBlock(FileIterator& in, int count, Dict<int, int>& pairs)
{
    for (int i = 0; i < count; ++i) {
        HouseFormat::NextLine<FaceNodesFormat>(in);
        if (in.Peek() < 2)
            HouseFormat::Fail<FaceNodesFormat>(in);
        pairs.Set(FieldInt(in, 0), FieldInt(in, 1));
    }
}

// Reads lines until the set holds count ids; the end of the input throws.
void ReadIdSetBlock(FileIterator& in, int count, Dict<int, int>& ids)
{
    // The count is compared with the distinct ids in the set, not with the fields read, so the
    // line breaks may fall anywhere.
    while (ids.Count() < count) {
        HouseFormat::NextLine<FaceNodesFormat>(in);
        for (int i = 0; i < in.Peek(); ++i)
            ids.Set(FieldInt(in, i), 0);
    }
}

// Reads count ids, ten a line.
void ReadTenPerLine(FileIterator& in, int count, List<int>& ids)
{
    int left = count;
    while (left > 0) {
        HouseFormat::NextLine<FaceNodesFormat>(in);
        // Only the fields still due are taken: for 23 ids the three passes read 10, 10 and 3.
        const int onLine = left < 10 ? left : 10;
        for (int i = 0; i < onLine; ++i)
            ids.Append(FieldInt(in, i));
        left -= onLine;
    }
}

// Goes from name to id to set, and gives null when either step finds nothing, so callers need one
// test only.
const FemModel::Set* FindSurfSetByName(const FemModel& model, const char* name)
{
    const int* id = model.surfSetIds.Find(String(name));
    return id ? model.surfSets.Find(*id) : nullptr;
}

// Gives the node itself when it has no pair or its mate is -1. With the pairs 1 to 11 and 3 to -1,
// node 1 gives 11 and node 3 gives 3.
int MateOf(const Dict<int, int>& pairs, int node)
{
    const int* mate = pairs.Find(node);
    return mate == nullptr || *mate == -1 ? node : *mate;
}

const int kMidsideMates6[3][3] = {{5, 3, 4}, {4, 5, 3}, {3, 4, 5}};
const int kMidsideMates8[4][4] = {{7, 4, 5, 6}, {6, 7, 4, 5}, {5, 6, 7, 4}, {4, 5, 6, 7}};

} // namespace

void CrackFaceNodes::ReadCrackFaceNodesSection(std::istream& in)
{
    FileIterator lines(in);
    ReadFrom(lines);
}

// ReadInPlace works on the record passed to the lambda, not on this one directly, because a
// failure midway leaves its target half-read.
void CrackFaceNodes::ReadFrom(FileIterator& in)
{
    ZTools::ReadAllOrNothing(*this, [&in](CrackFaceNodes& read) { read.ReadInPlace(in); });
}

void CrackFaceNodes::ReadInPlace(FileIterator& in)
{
    node_pairs.Clear();
    face_pairs.Clear();
    fronts.Clear();
    void_nodes.Clear();
    void_faces.Clear();
    legacy = false;

    HouseFormat::NextLine<FormatException>(in);
    // The name line is optional here, since a caller may already have consumed it. The line after
    // it, the opening brace, is stepped over without a check.
    if (in.Field(0) == "CRACKFACENODES")
        HouseFormat::NextLine<FormatException>(in);
    HouseFormat::NextLine<FormatException>(in);
    HouseFormat::ExpectKeyword<FormatException>(in, "VERSION:", 1);
    const int version = FieldInt(in, 1);
    if (version > 3)
        HouseFormat::Fail<VersionException>(in);
    // Lower versions have a fixed order of blocks instead of the keyword loop below, and
    // ReadLegacy consumes the closing brace itself.
    if (version < 3) {
        ReadLegacy(in, version);
        return;
    }

    HouseFormat::NextLine<FormatException>(in);
    // At the top of each pass the current line is a keyword line or the closing brace. Every
    // branch must stop on the last line of its own block, because the NextLine at the bottom moves
    // on to the next keyword. Blocks may therefore come in any order or be absent.
    while (in.Field(0) != "}") {
        if (in.Peek() < 2)
            HouseFormat::Fail<FormatException>(in);
        const String keyword = in.Field(0);
        const int count = FieldInt(in, 1);
        if (keyword == "CRACK_NODE_PAIRS:") {
            ReadPairBlock(in, count, node_pairs);
        } else if (keyword == "CRACK_FACE_PAIRS:") {
            ReadPairBlock(in, count, face_pairs);
        } else if (keyword == "CRACK_FRONTS:") {
            for (int f = 0; f < count; ++f) {
                HouseFormat::NextLine<FormatException>(in);
                if (in.Peek() < 2)
                    HouseFormat::Fail<FormatException>(in);
                fronts.AppendDefault();
                Front& front = fronts[-1];
                front.id = FieldInt(in, 0);
                const int nodeCount = FieldInt(in, 1);
                // The closed flag is optional; a line with only id and node count gives an open
                // front. Nodes start at the fourth field.
                front.closed = in.Peek() > 2 && FieldInt(in, 2) == 1;
                for (int i = 3; i < in.Peek(); ++i)
                    front.nodes.Append(FieldInt(in, i));
                // Continuation lines carry nodes only, so their fields count from 0. A front of 12
                // nodes, as Write lays it out, has 7 on its first line and 5 on the next.
                while (front.nodes.Count() < nodeCount) {
                    HouseFormat::NextLine<FormatException>(in);
                    for (int i = 0; i < in.Peek(); ++i)
                        front.nodes.Append(FieldInt(in, i));
                }
            }
        } else if (keyword == "VOID_NODES:") {
            ReadIdSetBlock(in, count, void_nodes);
        } else if (keyword == "VOID_FACES:") {
            ReadIdSetBlock(in, count, void_faces);
        } else if (keyword == "SURFACE_COORDS:" || keyword == "SURFACE_ELEMS:") {
            // The surface tables are stepped over, one line for each counted entry, and not
            // stored. The lines must still be consumed, or the first of them would be taken for a
            // keyword.
            for (int i = 0; i < count; ++i)
                HouseFormat::NextLine<FormatException>(in);
        } else {
            HouseFormat::Fail<FormatException>(in);
        }
        HouseFormat::NextLine<FormatException>(in);
    }
}

// Goes on from the version line with blocks in fixed order: pairs, coordinates, elements, fronts.
// It sets the legacy mark, which makes ApplyToModel complete the pairs later.
void CrackFaceNodes::ReadLegacy(FileIterator& in, int version)
{
    legacy_faces.Clear();
    legacy = true;
    HouseFormat::NextLine<FormatException>(in);
    if (in.Field(0) != "NUM_PAIRS:" && in.Field(0) != "NODE_PAIRS:")
        HouseFormat::Fail<FormatException>(in);
    const int pairCount = FieldInt(in, 1);
    for (int i = 0; i < pairCount; ++i) {
        HouseFormat::NextLine<FormatException>(in);
        node_pairs.Set(FieldInt(in, 0), FieldInt(in, 1));
    }

    HouseFormat::NextLine<FormatException>(in);
    // A section that ends after the pairs has no front block, so the fronts and sides come from
    // the pairs. Nodes with mate -1 form one closed front with id 0; the others fill the side
    // sets. The pairs 5 to 9 and 7 to -1 give front node 7, main side node 5 and mate side node 9.
    if (in.Field(0) == "}") {
        main_side_nodes.Clear();
        mate_side_nodes.Clear();
        fronts.Clear();
        fronts.AppendDefault();
        Front& front = fronts[-1];
        front.id = 0;
        front.closed = true;
        for (auto entry : node_pairs) {
            if (entry.value == -1) {
                fronts[0].nodes.Append(entry.key);
            } else {
                main_side_nodes.Set(entry.key, 0);
                mate_side_nodes.Set(entry.value, 0);
            }
        }
        return;
    }

    HouseFormat::ExpectKeyword<FormatException>(in, "NUM_COORDS:", 1);
    const int coordCount = FieldInt(in, 1);
    // Coordinates are skipped, since the model supplies the nodes. The faces after them are kept
    // because CompleteLegacy looks them up by their node ids.
    for (int i = 0; i < coordCount; ++i)
        HouseFormat::NextLine<FormatException>(in);
    HouseFormat::NextLine<FormatException>(in);
    HouseFormat::ExpectKeyword<FormatException>(in, "NUM_ELEMS:", 1);
    const int elemCount = FieldInt(in, 1);
    for (int i = 0; i < elemCount; ++i) {
        HouseFormat::NextLine<FormatException>(in);
        legacy_faces.AppendDefault();
        List<int>& face = legacy_faces[-1];
        for (int k = 0; k < in.Peek(); ++k)
            face.Append(FieldInt(in, k));
    }

    HouseFormat::NextLine<FormatException>(in);
    HouseFormat::ExpectKeyword<FormatException>(in, "NUM_FRONTS:", 1);
    const int frontCount = FieldInt(in, 1);
    for (int f = 0; f < frontCount; ++f) {
        HouseFormat::NextLine<FormatException>(in);
        const int nodeCount = FieldInt(in, 0);
        fronts.AppendDefault();
        Front& front = fronts[-1];
        front.id = f;
        // No closed flag is read in this layout, so the parity of the node count decides: 8 nodes
        // make a closed front, 9 an open one.
        front.closed = nodeCount % 2 == 0;
        // Version 1 has the nodes on the count line, after field 0; version 2 has them on lines of
        // their own, ten to a line.
        if (version == 1) {
            for (int i = 1; i <= nodeCount; ++i)
                front.nodes.Append(FieldInt(in, i));
        } else if (version == 2) {
            ReadTenPerLine(in, nodeCount, front.nodes);
        }
    }
    HouseFormat::NextLine<FormatException>(in);
    HouseFormat::ExpectKeyword<FormatException>(in, "}", 1);
}

void CrackFaceNodes::Write(std::ostream& out) const
{
    // The surface tables alone do not bring out a section. The side sets and the legacy faces are
    // not written in any case, so they are lost on a round trip through version 3.
    if (node_pairs.Count() == 0 && face_pairs.Count() == 0 && fronts.Count() == 0 && void_nodes.Count() == 0
        && void_faces.Count() == 0)
        return;
    HouseFormat::WriteLine(out, "CRACKFACENODES");
    HouseFormat::WriteLine(out, "{");
    HouseFormat::WriteLine(out, "VERSION: 3");
    WritePairBlock(out, "CRACK_NODE_PAIRS:", node_pairs);
    WritePairBlock(out, "CRACK_FACE_PAIRS:", face_pairs);
    if (fronts.Count() > 0) {
        Line("CRACK_FRONTS:").Add(fronts.Count()).WriteTo(out);
        for (int f = 0; f < fronts.Count(); ++f) {
            const Front& front = fronts[f];
            Line line("");
            line.Append(std::to_string(front.id).c_str()).Add(front.nodes.Count()).Add(front.closed ? 1 : 0);
            for (int j = 0; j < front.nodes.Count(); ++j) {
                // Keeps ten numbers to a line. The first line already holds id, count and closed
                // flag, so it breaks before node index 7, and later lines break before 17, 27 and
                // so on.
                if (j > 0 && (j + 3) % 10 == 0) {
                    line.WriteTo(out);
                    line = Line("");
                }
                line.Add(front.nodes[j]);
            }
            line.WriteTo(out);
        }
    }
    WriteIdSetBlock(out, "VOID_NODES:", void_nodes);
    WriteIdSetBlock(out, "VOID_FACES:", void_faces);
    if (surface_coords.Count() > 0) {
        Line("SURFACE_COORDS:").Add(surface_coords.Count()).WriteTo(out);
        for (auto entry : surface_coords) {
            Line line("");
            line.Append(std::to_string(entry.key).c_str())
                .AddReal(entry.value.x)
                .AddReal(entry.value.y)
                .AddReal(entry.value.z)
                .WriteTo(out);
        }
    }
    if (surface_elems.Count() > 0) {
        Line("SURFACE_ELEMS:").Add(surface_elems.Count()).WriteTo(out);
        for (int i = 0; i < surface_elems.Count(); ++i) {
            Line line("");
            for (int k = 0; k < surface_elems[i].Count(); ++k)
                line.Add(surface_elems[i][k]);
            line.WriteTo(out);
        }
    }
    HouseFormat::WriteLine(out, "}");
}

// Expects a fresh record: fronts and surface elements are appended to what is there, not replaced.
void CrackFaceNodes::BuildFromModel(const FemModel& model)
{
    for (auto entry : model.nodeSets) {
        const FemModel::Set& set = entry.value;
        const String& name = set.name;
        if (name == "all_crack_node_pairs") {
            set.GetData(node_pairs, true);
        } else if (name == "all_main_side_nodes") {
            main_side_nodes.Clear();
            set.MergeInto(main_side_nodes, true);
        } else if (name == "all_mate_side_nodes") {
            mate_side_nodes.Clear();
            set.MergeInto(mate_side_nodes, true);
        } else if (name == "all_void_nodes") {
            void_nodes.Clear();
            set.MergeInto(void_nodes, true);
        } else if (std::strncmp(name.CStr(), "front_nodes_", 12) == 0) {
            fronts.AppendDefault();
            Front& front = fronts[-1];
            // The prefix has 12 characters, so "front_nodes_3" gives id 3. CreateSets builds the
            // names in the same form, and the two must be kept in step.
            front.id = ZTools::LeadingInt(name.CStr() + 12);
            // A set without attributes, or without the "closed" entry, counts as an open front.
            front.closed = set.attrs && set.attrs->Has("closed") && set.attrs->GetInt("closed") == 1;
            set.GetData(front.nodes, true);
        }
    }
    if (const FemModel::Set* faces = FindSurfSetByName(model, "all_crack_faces"))
        faces->GetData(face_pairs, true);
    if (const FemModel::Set* faces = FindSurfSetByName(model, "all_void_faces")) {
        void_faces.Clear();
        faces->MergeInto(void_faces, true);
    }
    for (auto entry : model.crackFaces) {
        const List<int>& nodes = entry.value.nodes;
        surface_elems.AppendDefault();
        List<int>& corners = surface_elems[-1];
        // A quadratic face lists its mid-side nodes after its corners.
        const int cornerCount = nodes.Count() >= 5 ? nodes.Count() / 2 : nodes.Count();
        for (int i = 0; i < cornerCount; ++i)
            corners.Append(nodes[i]);
        // Coordinates are keyed by node id, so a corner shared by several faces is stored once. A
        // corner the model does not know gets no coordinates but stays in its face.
        for (int i = 0; i < corners.Count(); ++i) {
            if (const FemModel::Node* node = model.nodes.Find(corners[i]))
                surface_coords.Set(corners[i], node->position);
        }
    }
}

// The completion changes node_pairs, and CreateSets then stores the completed table in the model;
// the other order would leave the added pairs out.
void CrackFaceNodes::ApplyToModel(FemModel& model)
{
    if (legacy)
        CompleteLegacy(model);
    CreateSets(model);
}

void CrackFaceNodes::CompleteLegacy(FemModel& model)
{
    // The pairs have to be in the model before BuildCrackFaces runs, because that call receives
    // nothing from this record.
    model.NodeSet("all_crack_node_pairs").AddMembers(node_pairs, true);
    if (fronts.Count() > 0)
        model.NodeSet("all_front_nodes").AddMembers(fronts[0].nodes, false);
    // Without "all_crack_faces" the crack-face table pairs the faces through
    // the node pairs.
    model.BuildCrackFaces();

    // Each legacy face is used to find a face and its opposite in the model, and from these the
    // mid-side nodes are paired. A face that fails a test is left out, and the rest go on.
    for (int f = 0; f < legacy_faces.Count(); ++f) {
        const List<int>& face = legacy_faces[f];
        if (face.Count() < 3)
            continue;
        List<int> corners;
        corners.Append(face[0]);
        corners.Append(face[1]);
        corners.Append(face[2]);
        const FemModel::CrackFace* mainFace = model.FindCrackFace(corners);
        if (mainFace == nullptr)
            continue;
        // A copy, so the second lookup below cannot affect it.
        const List<int> main = mainFace->nodes;
        List<int> mirrored;
        // The opposite face is looked up with the mates in reverse order, as it faces the other
        // way. Face 1, 2, 3 with mates 11, 12 and -1 is looked up as 3, 12, 11.
        mirrored.Append(MateOf(node_pairs, face[2]));
        mirrored.Append(MateOf(node_pairs, face[1]));
        mirrored.Append(MateOf(node_pairs, face[0]));
        const FemModel::CrackFace* mateFace = model.FindCrackFace(mirrored);
        // Faces of up to four nodes have corners only, so there is nothing to pair.
        if (mateFace == nullptr || mateFace->nodes.Count() <= 4)
            continue;
        const List<int>& mate = mateFace->nodes;
        // The two faces may start their node lists at different corners. The position of the first
        // corner's mate, searched among the corners in the first half of the list, tells how they
        // are turned against each other.
        const int first = MateOf(node_pairs, main[0]);
        int position = -1;
        for (int i = 0; i < mate.Count() / 2 && position < 0; ++i) {
            if (mate[i] == first)
                position = i;
        }
        if (position < 0)
            continue;
        const bool triangle = mate.Count() == 6;
        const int midsides = triangle ? 3 : 4;
        // Both faces must carry their mid-side nodes before they are paired.
        if (mate.Count() != 2 * midsides || main.Count() < 2 * midsides || position >= midsides)
            continue;
        for (int j = 0; j < midsides; ++j) {
            const int node = main[midsides + j];
            const int other = mate[triangle ? kMidsideMates6[position][j] : kMidsideMates8[position][j]];
            // A mid-side node common to both faces is stored as -1, the same mark as for corners,
            // and not as a pair with itself.
            node_pairs.Set(node, node == other ? -1 : other);
        }
    }
}

// Empty members are skipped, so a set of that name already in the model is not touched for them.
void CrackFaceNodes::CreateSets(FemModel& model) const
{
    if (node_pairs.Count() > 0) {
        FemModel::Set& pairs = model.NodeSet("all_crack_node_pairs");
        // CompleteLegacy may already have filled this set, so it is emptied before the full table
        // goes in.
        pairs.Clear();
        pairs.AddMembers(node_pairs, true);
    }
    if (face_pairs.Count() > 0)
        model.AddSurfSet("all_crack_faces").AddMembers(face_pairs, true);
    if (main_side_nodes.Count() > 0)
        model.NodeSet("all_main_side_nodes").AddMembers(main_side_nodes);
    if (mate_side_nodes.Count() > 0)
        model.NodeSet("all_mate_side_nodes").AddMembers(mate_side_nodes);
    if (void_nodes.Count() > 0)
        model.NodeSet("all_void_nodes").AddMembers(void_nodes);
    if (void_faces.Count() > 0)
        model.AddSurfSet("all_void_faces").AddMembers(void_faces);

    // Collects the nodes of the fronts in a dictionary, so a node on two fronts is entered once.
    Dict<int, int> frontNodes;
    if (fronts.Count() > 0) {
        for (int f = 0; f < fronts.Count(); ++f) {
            const Front& front = fronts[f];
            // The id alone makes the name, so ids must differ between fronts.
            FemModel::Set& set = model.NodeSet(String::Format("front_nodes_%d", front.id));
            set.Clear();
            set.AddMembers(front.nodes, true);
            // A new attribute table replaces the old one, so only "closed" remains on the set.
            set.attrs = ZTools::ClonePtr<FemModel::AttrTable>(std::make_unique<FemModel::AttrTable>());
            set.attrs->SetInt("closed", front.closed ? 1 : 0);
            for (int i = 0; i < front.nodes.Count(); ++i)
                frontNodes.Set(front.nodes[i], 0);
        }
    } else if (node_pairs.Count() > 0) {
        // With pairs but no fronts the model derives the front sets from its crack faces. This has
        // to come after the pairs and faces were stored above. The result goes into the model
        // only; this const method leaves the fronts member empty.
        const List<String> names = model.FrontNodeSetsFromCrackFaces();
        for (int i = 0; i < names.Count(); ++i)
            model.NodeSet(names[i]).MergeInto(frontNodes, false);
    }
    if (frontNodes.Count() > 0)
        model.NodeSet("all_front_nodes").AddMembers(frontNodes);
}

void CrackFaceNodes::SetFromMesherPairs(const Dict<int, MesherPair>& pairRecords, const Dict<int, int>& mesherFacePairs,
                                        const Dict<int, int>& mainSide, const Dict<int, int>& mateSide,
                                        const List<Front>& mesherFronts, const Dict<int, int>& voidNodeSet,
                                        const Dict<int, int>& voidFaceSet, FemModel& model)
{
    // Without pair records the present node_pairs stay, while the other members are still replaced
    // below.
    if (pairRecords.Count() > 0) {
        node_pairs.Clear();
        for (auto entry : pairRecords) {
            const int node = entry.key;
            const int mate = entry.value.mate;
            const int third = entry.value.third;
            // A plain pair is entered from its main side only, so it appears once: for 5 and 9
            // with 5 on the main side, the record of 5 sets 5 to 9 and that of 9 is passed over. A
            // node that is its own mate becomes -1.
            if (third == -1) {
                if (mainSide.Contains(node))
                    node_pairs.Set(node, mate == node ? -1 : mate);
            } else if (!node_pairs.Contains(node)) {
                // Three coincident nodes form a ring: node 5 with mate 9 and third 14 gives 5 to
                // 9, 9 to 14 and 14 to 5. Records of nodes already entered are skipped, which
                // keeps the ring from being rewritten in another order.
                node_pairs.Set(node, mate);
                node_pairs.Set(mate, third);
                node_pairs.Set(third, node);
            }
        }
    }
    face_pairs = mesherFacePairs;
    main_side_nodes = mainSide;
    mate_side_nodes = mateSide;
    fronts = mesherFronts;
    void_nodes = voidNodeSet;
    void_faces = voidFaceSet;
    // CreateSets reads the members, so it comes after all the assignments.
    CreateSets(model);
}

// The lists follow the order of fronts; an index here is a position, not a front id. The ids and
// closed flags are not passed on.
List<List<int>> CrackFaceNodes::FrontNodeLists() const
{
    List<List<int>> lists;
    for (int f = 0; f < fronts.Count(); ++f)
        lists.Append(fronts[f].nodes);
    return lists;
}

} // namespace ZTools
