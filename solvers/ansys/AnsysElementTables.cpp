#include "solvers/ansys/AnsysDeckTranslator.h"

#include "femodel/FemWarning.h"
#include "femodel/NodePositions.h"


namespace ZTools {

namespace {

// Element type code and node count of each node layout (index = layout code).
const int kLayoutModelType[10] = {-1, FemModel::ElemTet4, FemModel::ElemPyramid5, FemModel::ElemWedge6,
                                  FemModel::ElemBrick8, FemModel::ElemTet10, FemModel::ElemTet10,
                                  FemModel::ElemPyramid13, FemModel::ElemWedge15, FemModel::ElemBrick20};
const int kLayoutNodeCount[10] = {4, 4, 5, 6, 8, 10, 10, 13, 15, 20};

// Node orders that turn a left-handed record of each shape code into a
// right-handed one (0-based positions of the old record).
const int kReorder0[] = {0, 2, 1, 3};
const int kReorder1[] = {0, 2, 1, 1, 4, 4, 4, 4};
const int kReorder2[] = {0, 3, 2, 1, 4, 4, 4, 4};
const int kReorder3[] = {4, 5, 6, 6, 0, 1, 2, 2};
const int kReorder4[] = {4, 5, 6, 7, 0, 1, 2, 3};
const int kReorder5[] = {0, 2, 1, 3, 6, 5, 4, 7, 9, 8};
// Swapping J and K turns the L–I mid-side place into the old I–J mid-side (8).
const int kReorder6[] = {0, 2, 1, 1, 4, 4, 4, 4, 11, 9, 1, 8, 4, 4, 4, 4, 16, 19, 17, 17};
const int kReorder7[] = {0, 3, 2, 1, 4, 4, 4, 4, 11, 10, 9, 8, 4, 4, 4, 4, 16, 19, 18, 17};
const int kReorder8[] = {4, 5, 6, 6, 0, 1, 2, 2, 12, 13, 6, 15, 8, 9, 2, 11, 16, 17, 18, 18};
const int kReorder9[] = {4, 5, 6, 7, 0, 1, 2, 3, 12, 13, 14, 15, 8, 9, 10, 11, 16, 17, 18, 19};

struct Reorder {
    const int* positions;
    int count;
};

const Reorder kReorders[10] = {
    {kReorder0, 4},  {kReorder1, 8},  {kReorder2, 8},  {kReorder3, 8},  {kReorder4, 8},
    {kReorder5, 10}, {kReorder6, 20}, {kReorder7, 20}, {kReorder8, 20}, {kReorder9, 20},
};

// ANSYS faces 1 to 6 to the element class's faces.
const int kTetFaces[6] = {3, 0, 1, 2, 2, -1};
// The 5-node class numbers its triangles otherwise than the 13-node one.
const int kPyramid5Faces[6] = {0, 4, 3, 1, 2, -1};
const int kPyramid13Faces[6] = {0, 3, 2, 1, 4, -1};
const int kWedgeFaces[6] = {3, 1, 2, -1, 0, 4};
const int kBrickFaces[6] = {2, 5, 1, 4, 0, 3};
const int kQuadFaces[6] = {0, 1, 2, 3, -1, -1};
const int kTriangleFaces[6] = {0, 1, 2, -1, -1, -1};

// Corner positions in the native node list of each ANSYS face.
const int kTet10FaceCorners[6][4] = {{1, 0, 2, -1}, {0, 1, 3, -1}, {1, 2, 3, -1}, {2, 0, 3, -1},
                                     {-1, -1, -1, -1}, {-1, -1, -1, -1}};
const int kSolidFaceCorners[6][4] = {{1, 0, 3, 2}, {0, 1, 5, 4}, {1, 2, 6, 5},
                                     {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}};

// Node at a 1-based position of a record, 0 beyond its end.
int NodeAt(const List<int>& nodes, int position)
{
    return position >= 1 && position <= nodes.Count() ? nodes[position - 1] : 0;
}

// The layout of an 8-node or 20-node brick family record from its repeated
// nodes: tetrahedron, pyramid, wedge or brick (linear codes 1 to 4).
int BrickFamilyShape(const List<int>& nodes)
{
    const bool thirdIsFourth = NodeAt(nodes, 4) == NodeAt(nodes, 3);
    const bool fifthIsSixth = NodeAt(nodes, 6) == NodeAt(nodes, 5);
    const bool seventhIsEighth = NodeAt(nodes, 8) == NodeAt(nodes, 7);
    if (thirdIsFourth && fifthIsSixth)
        return 1;
    if (!thirdIsFourth && fifthIsSixth)
        return 2;
    if (thirdIsFourth && seventhIsEighth)
        return 3;
    return 4;
}

} // namespace

int AnsysFaceToLocalFace(int modelType, int ansysFace)
{
    if (ansysFace < 1 || ansysFace > 6)
        return -1;
    const int* row = kTetFaces;
    switch (modelType) {
    case FemModel::ElemPyramid5: row = kPyramid5Faces; break;
    case FemModel::ElemPyramid13: row = kPyramid13Faces; break;
    case FemModel::ElemWedge6:
    case FemModel::ElemWedge15: row = kWedgeFaces; break;
    case FemModel::ElemBrick8:
    case FemModel::ElemBrick20: row = kBrickFaces; break;
    case FemModel::ElemQuad4:
    case FemModel::ElemQuad8: row = kQuadFaces; break;
    case FemModel::ElemTri3:
    case FemModel::ElemTri6: row = kTriangleFaces; break;
    default: break;
    }
    return row[ansysFace - 1];
}

bool AnsysDeckTranslator::NativeFaceNodes(int elemId, int face, List<int>& out) const
{
    const List<int>* nodes = model->nativeElemNodes.Find(elemId);
    const int* number = model->nativeElemTypes.Find(elemId);
    if (!nodes || !number)
        return false;
    if (face < 1 || face > 6)
        return true;
    const int* corners = *number == 187 ? kTet10FaceCorners[face - 1] : kSolidFaceCorners[face - 1];
    for (int corner = 0; corner < 4; ++corner) {
        if (corners[corner] >= 0)
            out.Append(NodeAt(*nodes, corners[corner] + 1));
    }
    return true;
}

void AnsysDeckTranslator::AddTypedElement(int elemId, int propId, int typeId, int realConstant, int modelType,
                                          const List<int>& modelNodes, const List<int>& ansysNodes)
{
    // The names made once: every element of a deck is given these three.
    static const String esetName("native_element_eset");
    static const String realConstantName("native_element_rc");
    static const String nodeListName("native_node_list");
    FemModel::Elem& elem = model->AddElem(elemId, propId, modelType, modelNodes);
    if (!elem.attrs)
        elem.attrs = std::make_unique<FemModel::AttrTable>();
    elem.attrs->SetInt(esetName, typeId);
    elem.attrs->SetInt(realConstantName, realConstant);
    elem.attrs->SetIntList(nodeListName, ansysNodes);
}

void AnsysDeckTranslator::AddNativeElement(int elemId, int propId, const List<int>& nodes, int typeId,
                                           int realConstant, int sectionId, int shape)
{
    FemModel::Elem& elem = model->AddNativeElem(elemId, propId, nodes);
    if (!elem.attrs)
        elem.attrs = std::make_unique<FemModel::AttrTable>();
    FemModel::AttrTable& attrs = *elem.attrs;
    attrs.SetInt("native_element_eset", typeId);
    attrs.SetInt("native_element_rc", realConstant);
    attrs.SetInt("native_element_secid", sectionId);
    attrs.SetInt("native_element_eshp", shape);
    const int* number = elementTypes.Find(typeId);
    if (!number)
        return;
    attrs.SetInt("native_element_et", *number);
    if (const List<FemModel::IFPair>* options = keyOptions.Find(typeId))
        attrs.SetIFPairList("native_element_keyop", *options);
    attrs.SetString("native_element_etype", String::Format("ANS_%d_%d", *number, nodes.Count()));
}

Pair<int, int> AnsysDeckTranslator::SectionElset(int material, int coordSys)
{
    const Pair<int, int> key{material, coordSys};
    if (const Pair<int, int>* known = sectionElsets.Find(key))
        return *known;
    FemModel::Section& section = model->AddSection(material, coordSys);
    const int setId = model->NextElemSetId();
    section.elemSetId = setId;
    model->AddElemSet(setId, String::Format("section_elset_%d", setId));
    const Pair<int, int> ids{section.id, setId};
    sectionElsets.Set(key, ids);
    return ids;
}

int AnsysDeckTranslator::CheckElementOrientation(int code, List<int>& nodes) const
{
    // Node id 0 is an empty place (a mid-side node the deck left out); the
    // four nodes of the frame must all be there. An element block gives the
    // positions copied into an array by id; otherwise the table answers.
    const NodePositions ownPositions(model->nodes, 0);
    const NodePositions& positions = blockNodePositions ? *blockNodePositions : ownPositions;
    for (int node : nodes) {
        if (node != 0)
            positions.Prefetch(node);
    }
    const bool tetrahedron = code == 0 || code == 5;
    const int third = tetrahedron ? 2 : 3;
    const int fourth = tetrahedron ? 3 : 4;
    const Trivex* frame[4] = {};
    for (int i = 0; i < nodes.Count(); ++i) {
        if (nodes[i] == 0)
            continue;
        const Trivex* position = positions.Find(nodes[i]);
        if (!position)
            return 0;
        const int corner = i == 0 ? 0 : i == 1 ? 1 : i == third ? 2 : i == fourth ? 3 : -1;
        if (corner >= 0)
            frame[corner] = position;
    }
    if (nodes.Count() <= fourth)
        return 0;
    for (const Trivex* corner : frame) {
        if (!corner)
            return 0;
    }
    const Trivex origin = *frame[0];
    const Trivex e1 = (*frame[1] - origin).Normalized();
    const Trivex e2 = (*frame[2] - origin).Normalized();
    const Trivex e3 = (*frame[3] - origin).Normalized();
    if (Dot(Cross(e1, e2), e3) >= 0.0)
        return 1;
    if (code < 0 || code > 9)
        return 0;
    const Reorder& reorder = kReorders[code];
    List<int> reordered(reorder.count);
    for (int i = 0; i < reorder.count; ++i)
        reordered.Append(NodeAt(nodes, reorder.positions[i] + 1));
    nodes = std::move(reordered);
    return 2;
}

int AnsysDeckTranslator::ClassifyElement(int elemId, int typeId, int& nodeCount, const List<int>& nodes,
                                         int& modelType, List<int>& modelNodes)
{
    int number = 0;
    if (const int* known = elementTypes.Find(typeId)) {
        number = *known;
        if (number == 52 || number == 200)
            return DropElement;
    } else {
        // A deck without any ET line: the common solids by their node count.
        if (elementTypes.Count() > 0)
            return NativeElement;
        number = nodeCount == 8 ? 185 : nodeCount == 10 ? 187 : nodeCount == 20 ? 186 : 0;
        if (number == 0)
            return NativeElement;
    }
    if (contactElementNumbers.Contains(number))
        return ContactElement;
    if (surfaceElementNumbers.Contains(number))
        return SurfaceElement;
    if (!solidElementNumbers.Contains(number))
        return NativeElement;

    int layout = 0;
    int recorded = 0;
    if (number == 45 || number == 185) {
        recorded = 185;
        layout = BrickFamilyShape(nodes);
    } else if (number == 92 || number == 187) {
        recorded = 187;
        layout = 5;
    } else {
        if (number != 95 && number != 186)
            FemWarning("Element type %d assumed to be BRICK2", number);
        recorded = 186;
        layout = BrickFamilyShape(nodes) + 5;
    }
    // Corners the record does not give would make a broken solid: such a
    // record stays in the deck's own form.
    const int cornersNeeded = layout == 5 ? 4 : 8;
    if (nodes.Count() < cornersNeeded) {
        FemWarning("Element %d has %d nodes, too few for element type %d; kept as read", elemId, nodes.Count(),
                   number);
        return NativeElement;
    }
    model->nativeElemTypes.Set(elemId, recorded);

    List<int> ordered(nodes);
    if (CheckElementOrientation(layout, ordered) == 2)
        flippedElements.Set(elemId, 0);

    const List<int>& positions = ansysNodeOrder.Get(layout);
    modelNodes.Clear();
    for (int position : positions)
        modelNodes.Append(NodeAt(ordered, position));
    modelType = kLayoutModelType[layout];
    nodeCount = kLayoutNodeCount[layout];
    return SolidElement;
}

} // namespace ZTools
