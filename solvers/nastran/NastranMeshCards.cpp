/*
 * Turns grid, element and property cards into nodes, elements and sections of the model, and
 * matches the grids named on a card to an element face. The solid reader checks the grids, picks
 * the element type from their count and reorders them through elemNodeOrder, while line elements
 * and their properties are kept as attributes or text. MergeOmitPyramids replaces elements already
 * read, so face lists built before it would still name the removed tetrahedra. FindElementFace
 * builds those lists on demand and goes from grids to a face; Pload4CornerPair goes from a face
 * back to the corners that name it.
 */
#include "femodel/ElemClass.h"
#include "solvers/nastran/NastranDeckTranslator.h"

namespace ZTools {

namespace {

// Grids a solid card must give for its linear element.
int LinearGridCount(const String& baseName)
{
    if (baseName == "CTETRA")
        return 4;
    if (baseName == "CPYRAM")
        return 5;
    if (baseName == "CPENTA")
        return 6;
    return 8;
}

// Only the exact full count gives the quadratic type: a CTETRA with 10 grids is ElemTet10, with
// any other count ElemTet4. A name not tested for is taken as a hexahedron.
int SolidTypeCode(const String& baseName, int gridCount)
{
    if (baseName == "CTETRA")
        return gridCount == 10 ? FemModel::ElemTet10 : FemModel::ElemTet4;
    if (baseName == "CPYRAM")
        return gridCount == 13 ? FemModel::ElemPyramid13 : FemModel::ElemPyramid5;
    if (baseName == "CPENTA")
        return gridCount == 15 ? FemModel::ElemWedge15 : FemModel::ElemWedge6;
    return gridCount == 20 ? FemModel::ElemBrick20 : FemModel::ElemBrick8;
}

// Unit normal through the face's first three nodes; zero when one is missing.
Trivex FaceNormal(const FemModel& model, const List<int>& nodeIds)
{
    if (nodeIds.Count() < 3)
        return Trivex();
    for (int i = 0; i < 3; ++i) {
        if (!model.nodes.Contains(nodeIds[i]))
            return Trivex();
    }
    return model.TriangleNormal(nodeIds);
}

// ReadPropertyCard keeps these cards as text; whatever else it is given becomes a solid section.
bool IsNativePropertyName(const String& baseName)
{
    return baseName == "PBAR" || baseName == "PROD" || baseName == "PBUSH" || baseName == "PBEAM" ||
           baseName == "PSHELL";
}

} // namespace

void NastranDeckTranslator::OnGridCard()
{
    // When the deck has a BEGIN BULK line, a card met before it is not yet a grid and stays as
    // text. Without such a line, the first grid card itself opens the bulk data.
    if (hasBeginBulk && !inBulkData) {
        keepPassThrough = true;
        return;
    }
    inBulkData = true;
    ReadGridCard(*deck);
}

// Serves both the main read and the pre-scan, and tells them apart by the address of the stack. A
// grid in a local system gets its written coordinates as a provisional position in the pre-scan,
// and its basic ones at once in the main read.
void NastranDeckTranslator::ReadGridCard(NastranFileStack& stack)
{
    NastranFileIterator& top = stack.Top();
    String name;
    const bool isPoint = top.CardName(name).Substring(0, 5) == "POINT";
    // Blank trailing fields are left out by many writers: a blank coordinate
    // is 0 and a blank CP or CD the basic system.
    const List<String>& fields = top.AlignedFields(-1);
    const int id = CardId(stack, fields, "grid");
    const int cp = IntField(stack, fields, 1, 0);
    const Trivex local(RealField(stack, fields, 2, 0.0), RealField(stack, fields, 3, 0.0),
                       RealField(stack, fields, 4, 0.0));
    Trivex position = local;
    // A later card for the same id replaces the earlier one, so a grid now given in the basic
    // system must also leave localGrids, or it would be transformed by a system it no longer uses.
    if (&stack == &preScanFiles) {
        // The systems are resolved once the whole deck is seen: the grids
        // that define or use them are kept as written until then.
        if (cp != 0)
            localGrids.Set(id, LocalGrid{cp, local});
        else if (localGrids.Count() > 0)
            localGrids.Remove(id);
    } else if (cp != 0) {
        position = GridToBasic(stack, id, cp, local);
    }
    if (isPoint) {
        FemModel::Node& point = model.AddNativeNode(id, position);
        point.attrs.Ensure().SetString("node_point", "yes");
    } else {
        FemModel::Node& node = model.AddNode(id, position, 0);
        if (fields.Count() > 5) {
            const int cd = IntField(stack, fields, 5, 0);
            // During the pre-scan the system may stand further down the deck, so its id is stored
            // without the check.
            if (cd != 0 && &stack != &preScanFiles)
                CheckDisplacementSystem(stack, id, cd);
            if (cd != 0)
                node.coordSys = cd;
        }
        if (fields.Count() > 6)
            node.attrs.Ensure().SetString("node_constraint", fields[6]);
    }
    passThroughKey = "GRID";
}

void NastranDeckTranslator::OnSolidElementCard()
{
    ReadSolidElementCard(*deck);
}

void NastranDeckTranslator::ReadSolidElementCard(NastranFileStack& stack)
{
    NastranFileIterator& top = stack.Top();
    String baseName;
    top.BaseCardName(baseName);
    const List<String>& fields = top.Fields(-1);
    // An element id below 1 would be taken for no element (or a face code's
    // sign) by everything that looks elements up.
    const int id = CardId(stack, fields, "element");
    const int propId = IntField(stack, fields, 1, 0);
    List<int> grids;
    // The list ends at the first blank or negative field, so grids after a gap are not in it.
    for (int i = 2; i < fields.Count() && !fields[i].IsEmpty(); ++i) {
        const int grid = IntField(stack, fields, i, 0);
        if (grid < 0)
            break;
        grids.Append(grid);
    }
    const int linear = LinearGridCount(baseName);
    if (grids.Count() < linear)
        CardError(stack, String::Format("%d grids where %s needs %d", grids.Count(), baseName.CStr(), linear));
    // The model's elements have all their mid-side nodes or none: read with
    // its corners only, an element that leaves out some would lose the
    // mid-side grids it gives (and their loads and constraints).
    // The quadratic type's code is the linear one's plus one.
    const int midsides = elemNodeOrder.Get(SolidTypeCode(baseName, linear) + 1).Count() - linear;
    int given = 0;
    // Counted on the card's fields and not on grids, which stops at a gap and would hide what
    // follows. A CTETRA has 10 - 4 = 6 mid-sides in fields 6 to 11, so a count of 1 to 5 is an
    // error.
    for (int i = 2 + linear; i < 2 + linear + midsides && i < fields.Count(); ++i)
        given += fields[i].IsEmpty() ? 0 : 1;
    if (given > 0 && given < midsides)
        CardError(stack, String::Format("the %s gives %d of its %d mid-side grids: an element with some of its "
                                        "mid-side grids left out is not read, give all of them or none",
                                        baseName.CStr(), given, midsides));
    int type = SolidTypeCode(baseName, grids.Count());
    // A 20-node hexahedron with grids 2 and 3 and grids 6 and 7 alike is a
    // 15-node wedge: its grids in the order of a CPENTA card (the bottom
    // triangle's mid-sides, the vertical edges', the top triangle's).
    if (type == FemModel::ElemBrick20 && grids[2] == grids[1] && grids[6] == grids[5]) {
        // Numbers count from 1. Grids 3 and 7 repeat 2 and 6, and mid-sides 10, 15 and 18 belong
        // to the collapsed side, so these five are dropped. Corners 4, 1, 2 make the bottom
        // triangle and 8, 5, 6 the top one.
        static const int wedgeFromHexa[] = {4, 1, 2, 8, 5, 6, 12, 9, 11, 16, 13, 14, 20, 17, 19};
        List<int> wedge;
        for (int number : wedgeFromHexa)
            wedge.Append(grids[number - 1]);
        grids = wedge;
        type = FemModel::ElemWedge15;
    }
    // Each entry is the card position, counted from 1, of the model's next node. Grids beyond the
    // type's own count are not picked up.
    const List<int>& order = elemNodeOrder.Get(type);
    List<int> nodes;
    for (int number : order)
        nodes.Append(grids[number - 1]);
    model.AddElem(id, propId, type, nodes);
    passThroughKey = "ELEMENT";
}

void NastranDeckTranslator::ReadNativeElementCard()
{
    NastranFileStack& stack = *deck;
    NastranFileIterator& top = stack.Top();
    String baseName;
    top.BaseCardName(baseName);
    // Kept field by field and written back in the same places: a line that
    // stops short of its last field has blank fields up to the next line.
    const List<String> fields = top.AlignedFields(-1);
    const int id = CardId(stack, fields, "element");
    // A spring's second field is its stiffness, not a property.
    const int propId = baseName == "CELAS2" ? 0 : IntField(stack, fields, 1, 0);
    // Grids up to the first field that is not one: an orientation vector or
    // offset given as reals ends the list.
    List<int> grids;
    for (int i = 2; i < fields.Count(); ++i) {
        int grid = 0;
        if (!ParseNastranInt(fields[i], grid) || grid < 0)
            break;
        grids.Append(grid);
    }
    FemModel::Elem& elem = model.AddNativeElem(id, propId, grids);
    FemModel::AttrTable& attrs = elem.attrs.Ensure();
    // The grid list above is only a partial reading of the card; the name and the full fields are
    // what a writer needs to give it back.
    attrs.SetString("native_element_type", baseName);
    attrs.SetStringList("native_element_fields", fields);
}

void NastranDeckTranslator::ReadPropertyCard()
{
    NastranFileStack& stack = *deck;
    NastranFileIterator& top = stack.Top();
    String baseName;
    if (IsNativePropertyName(top.BaseCardName(baseName))) {
        passThroughKey = "PNATIVE";
        keepPassThrough = true;
        return;
    }
    // Blank fields have defaults: 1 for the section id and the material, 0 for the coordinate
    // system.
    const List<String>& fields = top.Fields(3);
    const int id = IntField(stack, fields, 0, 1);
    const int matId = IntField(stack, fields, 1, 1);
    const int coordSysId = IntField(stack, fields, 2, 0);
    FemModel::Section& section = model.AddSection(id);
    section.matId = matId;
    section.coordSysId = coordSysId;
    section.kind = FemModel::Section::Solid;
    section.realValue = 1.0;
    section.intValue = 5;
    passThroughKey = "PSOLID";
}

// Joins two 10-node tetrahedra that share a listed node into one 13-node pyramid. The pyramid
// keeps the id and property of the first, and the second id disappears.
void NastranDeckTranslator::MergeOmitPyramids()
{
    if (omitIds.Count() == 0)
        return;
    model.BuildNodeElemMap();
    for (const auto entry : omitIds) {
        const auto* elemIds = model.nodeElemMap.Find(entry.key);
        // The node must belong to exactly two elements. With one or three there is no single pair
        // to join, and the elements stay as they are.
        if (!elemIds || !*elemIds || (*elemIds)->Count() != 2)
            continue;
        const int firstId = (**elemIds)[0];
        const int secondId = (**elemIds)[1];
        const FemModel::Elem* first = model.elems.Find(firstId);
        const FemModel::Elem* second = model.elems.Find(secondId);
        if (!first || !second || first->type != FemModel::ElemTet10 || second->type != FemModel::ElemTet10)
            continue;
        const List<int>& a = first->nodes;
        const List<int>& b = second->nodes;
        List<int> nodes;
        // Two corners from each tetrahedron go round the base, a[2] is the apex, and eight
        // mid-sides follow. The shared listed node is not carried over. This order holds only for
        // a pair numbered towards each other in this fixed way.
        for (int node : {a[1], a[0], b[1], b[0], a[2], a[4], b[8], b[4], a[8], a[5], a[6], b[5], b[6]})
            nodes.Append(node);
        // Copied before the removals, since first points into the element table.
        const int propId = first->propId;
        model.RemoveElem(firstId);
        model.RemoveElem(secondId);
        model.AddElem(firstId, propId, FemModel::ElemPyramid13, nodes);
        // The next listed node is looked up in this map, which would otherwise still hold the two
        // removed ids.
        model.BuildNodeElemMap();
    }
}

// ---------------------------------------------------------------------------
// Faces

void NastranDeckTranslator::BuildFaceLists()
{
    // FindElementFace tests this flag, so elements added or removed later do not show in the lists
    // until this runs again.
    facesBuilt = true;
    faceTable.Clear();
    model.CollectExteriorFaces(faceTable);
    model.ExteriorFacesByNode(faceLists);
}

// With elemId -1 the exterior faces are searched and elemId is set to the owner; otherwise only
// the named element is tried. When nothing matches, the outputs keep their values, so the caller
// must preset them. Face nodes are appended, so the list should come in empty.
void NastranDeckTranslator::FindElementFace(int& elemId, const List<int>& gridIds, int& faceIndex,
                                            List<int>& faceNodes, Trivex& normal)
{
    // Repeated grids collapse to one key, so the tests below compare against the number of
    // different grids.
    Dict<int, int> given;
    for (int id : gridIds)
        given.Set(id, 0);
    const int distinct = given.Count();
    if (!facesBuilt)
        BuildFaceLists();

    if (elemId == -1) {
        if (gridIds.Count() == 0)
            return;
        // Looking under the first grid is enough, because a matching face must hold all of them.
        const List<FemModel::Face>* candidates = faceLists.Find(gridIds[0]);
        if (!candidates)
            return;
        for (const FemModel::Face& face : *candidates) {
            if (!faceTable.Contains(face))
                continue;
            int found = 0;
            for (int node : face.nodes)
                found += given.Contains(node) ? 1 : 0;
            // Each given grid must lie on the face, but the face may have more nodes. The first
            // such face wins.
            if (found != distinct)
                continue;
            elemId = face.elemId;
            faceIndex = face.localFace;
            for (int node : face.nodes)
                faceNodes.Append(node);
            normal = FaceNormal(model, face.nodes);
            return;
        }
        return;
    }

    const FemModel::Elem* elem = model.elems.Find(elemId);
    if (!elem)
        return;
    const ElemClass* solid = nullptr;
    const SurfElemClass* surface = nullptr;
    if (FemModel::ElemClassOf(elem->type, solid, surface) != Fem::KindSolid || !solid)
        return;
    const int type = elem->type;
    // A range test on type codes: it holds only while the wedge and brick codes lie together with
    // no other type between them.
    const bool hexOrWedge = type >= FemModel::ElemWedge6 && type <= FemModel::ElemBrick20;
    const bool pyramid = type == FemModel::ElemPyramid5 || type == FemModel::ElemPyramid13;
    const bool tetra = type == FemModel::ElemTet4 || type == FemModel::ElemTet10;
    const bool wedge = type == FemModel::ElemWedge6 || type == FemModel::ElemWedge15;
    for (int face = 0; face < solid->FaceCount(); ++face) {
        const int cornerCount = solid->FaceCornerCount(face);
        const int* corners = solid->FaceCorners(face);
        bool inSet[4] = {false, false, false, false};
        int onFace = 0;
        for (int c = 0; c < cornerCount; ++c) {
            inSet[c] = given.Contains(elem->nodes[corners[c]]);
            onFace += inSet[c] ? 1 : 0;
        }
        // Says whether a partial set of corners may name this face. On bricks and wedges only
        // four-sided faces allow it. A pyramid's base needs both ends of a diagonal, so two
        // neighbouring base corners pick the triangle above that edge instead.
        bool typeRule = false;
        if (hexOrWedge)
            typeRule = cornerCount == 4;
        else if (pyramid)
            typeRule = cornerCount == 4 ? (inSet[0] && inSet[2]) || (inSet[1] && inSet[3]) : onFace >= 2;
        // The plain case: all corners are given and nothing else. The partial cases follow, such
        // as two opposite corners of a brick face, where distinct and onFace are both 2.
        bool passes = onFace == distinct && onFace == cornerCount;
        passes = passes || (distinct == 3 && onFace == 3 && typeRule);
        passes = passes || (distinct == 2 && onFace == 2 && typeRule);
        // A tetrahedron face is named by one corner on it and the corner it leaves out. The first
        // grid alone lies on three faces; the second, opposite grid settles which. The order of
        // the two matters.
        passes = passes || (distinct == 2 && onFace == 1 && tetra && gridIds.Count() > 1 &&
                            elem->nodes[solid->OppositeNode(face)] == gridIds[1]);
        // A single grid names a wedge's triangle, since each corner lies on just one of the two.
        passes = passes || (distinct == 1 && onFace == 1 && wedge && cornerCount == 3);
        if (!passes)
            continue;
        faceIndex = face;
        const int* nodes = solid->FaceNodes(face);
        List<int> ids;
        for (int n = 0; n < solid->FaceNodeCount(face); ++n)
            ids.Append(elem->nodes[nodes[n]]);
        for (int id : ids)
            faceNodes.Append(id);
        normal = FaceNormal(model, ids);
        return;
    }
}

// Returns the second corner and sets g1 to the first, both as positions in the element's node
// list, not grid ids. The result is -1 when one corner is enough or the element is no solid; in
// the latter case g1 is left unset.
int NastranDeckTranslator::Pload4CornerPair(const FemModel::Elem& elem, int faceIndex, int& g1)
{
    const ElemClass* solid = nullptr;
    const SurfElemClass* surface = nullptr;
    FemModel::ElemClassOf(elem.type, solid, surface);
    if (!solid)
        return -1;
    const int* corners = solid->FaceCorners(faceIndex);
    g1 = corners[0];
    switch (elem.type) {
    case FemModel::ElemBrick8:
    case FemModel::ElemBrick20:
        // The corner diagonal to the first: two neighbouring corners would also lie on the
        // adjoining face.
        return corners[2];
    case FemModel::ElemWedge6:
    case FemModel::ElemWedge15:
        // Faces 0 to 2 are the four-sided ones; a triangle is named by its first corner alone.
        return faceIndex <= 2 ? corners[2] : -1;
    case FemModel::ElemPyramid5:
    case FemModel::ElemPyramid13:
        if (faceIndex == 0)
            return corners[2];
        // The two base corners under a triangular face: face 1 gives 1 and 0, face 4 gives 0 and
        // 3, as the remainder closes the ring. FindElementFace leads such a pair back to the same
        // triangle.
        g1 = faceIndex % 4;
        return faceIndex - 1;
    default:
        // Tetrahedra name the face by the corner that is not on it, matching the rule in
        // FindElementFace.
        return solid->OppositeNode(faceIndex);
    }
}

} // namespace ZTools
