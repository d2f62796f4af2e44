/*
 * Tests a finite element model for doubled nodes and elements, badly shaped elements and elements
 * that hang loosely on the mesh. The caller picks the tests with option bits; the two that look at
 * the outside of the mesh share one list of exterior faces, collected once per run. Findings go to
 * the log as translated warnings, while the ids of suspect elements are gathered in the caller's
 * list. For an imported model the outcome is also written back as an attribute and an element set.
 */
#include "mesher/frontend/MeshChecker.h"

#include "base/Logger.h"
#include "base/PointSearchTree.h"
#include "base/TextCatalog.h"
#include "geometry/ElemTopology.h"
#include "geometry/ExteriorFaces.h"

#include <algorithm>
#include <cmath>

namespace Msh3D {

using ZTools::FemModel;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace {

/// A warning with arguments, its format translated first.
template <class... Args>
void Warn(const char* format, Args... args)
{
    // The translated text serves as the format itself, so a translation has to keep the same
    // conversions in the same order as the original.
    ZTools::Logger::Instance().Warning(ZTools::TextCatalog::Instance().TranslateC(format), args...);
}

/// A warning without arguments, translated.
void WarnText(const char* text)
{
    // Passed as an argument and not as the format, so a percent sign in the text is printed as it
    // stands.
    ZTools::Logger::Instance().Warning("%s", ZTools::TextCatalog::Instance().TranslateC(text));
}

/// The heading warning of a list of element ids, then the ids joined by ", ".
void WarnElementList(const char* heading, const List<int>& elems)
{
    if (elems.Count() == 0)
        return;
    WarnText(heading);
    String ids;
    for (int k = 0; k < elems.Count(); ++k) {
        if (k > 0)
            ids += ", ";
        ids += String::Format("%d", elems[k]);
    }
    ZTools::Logger::Instance().Warning("%s", ids.CStr());
}

/// The first id of a list with its own warning, then the count when there are more.
void WarnFirstAndCount(const char* firstFormat, const char* countFormat, const List<int>& ids)
{
    if (ids.Count() == 0)
        return;
    Warn(firstFormat, ids[0]);
    if (ids.Count() > 1)
        Warn(countFormat, ids.Count());
}

// A range test on the enum values: it holds as long as the volume types stand together from
// ElemTet4 to ElemBrick20, and a type placed between them counts as a volume type too.
bool IsVolumeType(int type) { return type >= FemModel::ElemTet4 && type <= FemModel::ElemBrick20; }

/// The face table of a volume element type.
const ZTools::ElemTopology& TopologyOf(int type)
{
    // The default takes every type not named here, so callers pass volume types only.
    // CheckDangling meets this because only volume elements enter the exterior face count.
    switch (type) {
    case FemModel::ElemTet4:
    case FemModel::ElemTet10:
        return ZTools::ElemTopology::Tetrahedron();
    case FemModel::ElemPyramid5:
    case FemModel::ElemPyramid13:
        return ZTools::ElemTopology::Pyramid();
    case FemModel::ElemWedge6:
    case FemModel::ElemWedge15:
        return ZTools::ElemTopology::Wedge();
    default:
        return ZTools::ElemTopology::Hexahedron();
    }
}

/// An element's node ids as a multiset: equal for the same ids in any order.
struct NodeMultiset {
    // The list must be in ascending order before a key is compared, since equality goes position
    // by position; MultisetOf sees to that.
    NodeMultiset() {}
    List<int> sorted;
    bool operator==(const NodeMultiset& other) const
    {
        if (sorted.Count() != other.sorted.Count())
            return false;
        for (int k = 0; k < sorted.Count(); ++k) {
            if (sorted[k] != other.sorted[k])
                return false;
        }
        return true;
    }
    /// The sum of the ids; equal sums are told apart by the sorted comparison.
    friend std::int32_t DictHash(const NodeMultiset& key)
    {
        // Added up unsigned, where overflow wraps instead of being undefined. The order of the ids
        // does not matter to a sum, but 1, 4 and 2, 3 both give 5, so different keys can share a
        // hash.
        std::uint32_t sum = 0;
        for (int id : key.sorted)
            sum += static_cast<std::uint32_t>(id);
        return static_cast<std::int32_t>(sum);
    }
};

// Sorting gives all orders of the same ids one form: 4, 1, 3, 2 and 2, 1, 4, 3 both become 1, 2,
// 3, 4. Repeated ids are kept, so 1, 1, 2 differs from 1, 2.
NodeMultiset MultisetOf(const List<int>& nodes)
{
    NodeMultiset key;
    key.sorted = nodes;
    std::sort(key.sorted.begin(), key.sorted.end());
    return key;
}

} // namespace

MeshChecker::MeshChecker(const FemModel& source) : model(source)
{
    for (const auto& entry : model.elems) {
        if (IsVolumeType(entry.value.type)) {
            hasVolumeElements = true;
            break;
        }
    }
}

int MeshChecker::CheckMesh(int options, List<int>& elems)
{
    // Without a volume element the run ends here whatever the options, with no warning, and the
    // caller's list is left as it was.
    if (!hasVolumeElements)
        return DoubledProblem;
    elems.Clear();
    int result = NoProblem;
    if ((options & DoubledNodes) && CheckDoubledNodes())
        result = DoubledProblem;
    if ((options & DoubledElements) && CheckDoubledElements())
        result = DoubledProblem;
    // Collecting the exterior faces walks all elements, so it is skipped when neither of the tests
    // that use them is asked for.
    if ((options & (BadAspectRatio | DanglingElements)) == 0)
        return result;
    const List<ExteriorFace> faces = CollectExteriorFaces();
    if ((options & BadAspectRatio) && CheckAspectRatios(faces, elems))
        result = FaceProblem;
    if ((options & DanglingElements) && CheckDangling(faces, elems))
        result = FaceProblem;
    return result;
}

int MeshChecker::CheckImportedModel(FemModel& model, int options)
{
    if (options == 0)
        return NoProblem;
    List<int> elems;
    const int result = MeshChecker(model).CheckMesh(options, elems);
    // NoProblem leaves the attribute untouched. The element list can still be filled in that case,
    // for example by a flat tetrahedron without a degenerate face, so the set below is handled
    // apart from the result.
    if (result == DoubledProblem)
        model.attrs.SetString("status_check_fail", "yes");
    else if (result == FaceProblem)
        model.attrs.SetString("status_check_fail", "maybe");
    if (elems.Count() == 0)
        return result;
    const String name("check_elems");
    // A set already stored under this name is reused, and the new ids join the members it has.
    FemModel::Set* set = nullptr;
    if (const int* id = model.elemSetIds.Find(name))
        set = model.elemSets.Find(*id);
    if (!set)
        set = &model.ElemSet(name);
    for (int id : elems)
        set->AddMember(id);
    return result;
}

bool MeshChecker::IsFlatTetrahedron(const Trivex* corners)
{
    const Trivex a = corners[1] - corners[0];
    const Trivex b = corners[2] - corners[0];
    const Trivex c = corners[3] - corners[0];
    // The absolute value makes the test independent of the corner order, so an inverted
    // tetrahedron is judged by its shape alone.
    const double volume = std::fabs(a.Dot(b.Cross(c))) / 6.0;
    double squares = 0.0;
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j)
            squares += (corners[j] - corners[i]).LengthSquared();
    }
    // Root mean square of the six edge lengths. It is zero only when all four corners coincide,
    // which is answered separately because the ratio below would divide by zero.
    const double meanEdge = std::sqrt(squares / 6.0);
    if (meanEdge == 0.0)
        return true;
    // The ratio is 1 for a regular tetrahedron, 0 for a flat one, and does not change with size.
    // Corners at the origin and one unit along each axis give volume 1/6, squares 9, mean edge
    // 1.225 and a ratio of about 0.77.
    return 6.0 * std::sqrt(2.0) * volume / (meanEdge * meanEdge * meanEdge) <= 1e-6;
}

bool MeshChecker::IsDegenerateTriangle(const Trivex& a, const Trivex& b, const Trivex& c, double tolerance)
{
    const Trivex* corners[3] = {&a, &b, &c};
    for (int k = 0; k < 3; ++k) {
        const Trivex& start = *corners[k];
        const Trivex edge = *corners[(k + 1) % 3] - start;
        const double length = edge.Length();
        // An edge of no length has no direction to measure from. When just two corners coincide,
        // the next edge catches the triangle, as its opposite corner then lies on it at distance
        // 0.
        if (length == 0.0)
            continue;
        // The cross product's length over the edge length is the height of the opposite corner
        // above the edge's line. For (0,0,0), (10,0,0), (5,0.01,0) the height is 0.01 over an edge
        // of 10, so any tolerance above 0.001 finds it degenerate.
        const double distance = edge.Cross(*corners[(k + 2) % 3] - start).Length() / length;
        if (distance < tolerance * length)
            return true;
    }
    return false;
}

bool MeshChecker::CheckDoubledNodes() const
{
    // A node counts when another lies within a thousandth of the shortest edge;
    // with no edge of non-zero length the box is empty and nothing counts.
    const double reach = model.MinEdgeLength() / 1000.0;
    const Trivex offset(reach, reach, reach);
    List<ZTools::Pair<Trivex, int>> points;
    for (const auto& entry : model.nodes)
        points.Append({entry.value.position, entry.key});
    const ZTools::PointSearchTree tree(points);
    // Both nodes of a close pair count, so a fully doubled mesh counts all its nodes while a few
    // close pairs stay below the limit. With 10 nodes the limit is 5 and the sixth counted node
    // ends the search.
    const int half = model.nodes.Count() / 2;
    int doubled = 0;
    for (const auto& entry : model.nodes) {
        const Trivex& position = entry.value.position;
        // The box around a node also finds the node itself, so a count of 1 means that it stands
        // alone.
        if (tree.FindNear(position - offset, position + offset).Count() <= 1)
            continue;
        if (++doubled > half) {
            WarnText("FE nodes are too close to another node; possible doubled mesh?");
            WarnText("Crack insertion will not work with a doubled mesh!");
            return true;
        }
    }
    return false;
}

bool MeshChecker::CheckDoubledElements() const
{
    ZTools::Dict<NodeMultiset, int> elementOf;
    int found = 0;
    int later = 0;
    int earlier = 0;
    for (const auto& entry : model.elems) {
        const NodeMultiset key = MultisetOf(entry.value.nodes);
        if (const int* other = elementOf.Find(key)) {
            later = entry.key;
            earlier = *other;
            ++found;
        }
        // The newest element replaces the earlier one under the key. If elements 1, 2 and 3 have
        // the same nodes, the pairs met are 2 with 1 and 3 with 2: the warning names 3 and 2, and
        // the count is 2.
        elementOf.Set(key, entry.key);
    }
    if (found == 0)
        return false;
    Warn("Elements %d and %d have same node IDs", later, earlier);
    if (found > 1)
        Warn("%d doubled elements", found);
    return true;
}

List<MeshChecker::ExteriorFace> MeshChecker::CollectExteriorFaces() const
{
    ZTools::ExteriorFaces collector;
    for (const auto& entry : model.elems) {
        const FemModel::Elem& elem = entry.value;
        if (!IsVolumeType(elem.type))
            continue;
        // An element without all its corners has no faces to enter; a tetrahedron
        // of that kind is still listed as flat.
        if (elem.nodes.Count() < TopologyOf(elem.type).CornerCount())
            continue;
        switch (elem.type) {
        case FemModel::ElemTet4:
        case FemModel::ElemTet10:
            collector.AddTet(entry.key, elem.nodes);
            break;
        case FemModel::ElemPyramid5:
        case FemModel::ElemPyramid13:
            collector.AddPyramid(entry.key, elem.nodes);
            break;
        case FemModel::ElemWedge6:
        case FemModel::ElemWedge15:
            collector.AddWedge(entry.key, elem.nodes);
            break;
        default:
            collector.AddBrick(entry.key, elem.nodes);
            break;
        }
    }
    List<ExteriorFace> faces;
    // Both collector tables are keyed by the same face id, which links a face's corners to its
    // element.
    for (const auto& entry : collector.faceNodes) {
        ExteriorFace face;
        face.element = collector.faceElements.Get(entry.key);
        face.cornerCount = entry.value.Count();
        for (int k = 0; k < face.cornerCount; ++k)
            face.corners[k] = entry.value.nodes[k];
        faces.Append(face);
    }
    return faces;
}

// Tetrahedra are judged by volume and exterior faces of all volume types by their triangles. Only
// a degenerate face makes the result true; a flat tetrahedron is just reported and listed. An
// element can be found by both tests or through several faces, so ids in the list may repeat.
bool MeshChecker::CheckAspectRatios(const List<ExteriorFace>& faces, List<int>& elems) const
{
    List<int> bad;
    List<int> missing;
    for (const auto& entry : model.elems) {
        const FemModel::Elem& elem = entry.value;
        if (elem.type != FemModel::ElemTet4 && elem.type != FemModel::ElemTet10)
            continue;
        Trivex corners[4];
        // The count is tested first so that a short node list is never read past its end; a
        // tetrahedron lacking a node or its position is listed as bad without a shape test.
        bool complete = elem.nodes.Count() >= 4;
        for (int k = 0; complete && k < 4; ++k) {
            const FemModel::Node* node = model.nodes.Find(elem.nodes[k]);
            complete = node != nullptr;
            if (node)
                corners[k] = node->position;
        }
        if (!complete || IsFlatTetrahedron(corners))
            bad.Append(entry.key);
    }

    bool degenerate = false;
    for (const ExteriorFace& face : faces) {
        Trivex corners[4];
        int absent = -1;
        for (int k = 0; k < face.cornerCount && absent < 0; ++k) {
            if (const FemModel::Node* node = model.nodes.Find(face.corners[k]))
                corners[k] = node->position;
            else
                absent = k;
        }
        // The search stops at the first corner without a node, so a face records one missing id
        // and is not tested for shape.
        if (absent >= 0) {
            missing.Append(face.corners[absent]);
            continue;
        }
        // A quadrilateral is tested as the two triangles on either side of its diagonal from
        // corner 0 to corner 2.
        const bool flat = IsDegenerateTriangle(corners[0], corners[1], corners[2], degenerateTolerance)
                          || (face.cornerCount == 4
                              && IsDegenerateTriangle(corners[0], corners[2], corners[3], degenerateTolerance));
        if (flat) {
            bad.Append(face.element);
            degenerate = true;
        }
    }

    WarnFirstAndCount("Bad aspect ratio for element: %d", "%d elements with bad aspect ratio", bad);
    WarnFirstAndCount("Missing node ID: %d", "%d missing node IDs", missing);
    for (int id : bad)
        elems.Append(id);
    WarnElementList("Elements with bad aspect ratios: ", bad);
    return degenerate;
}

bool MeshChecker::CheckDangling(const List<ExteriorFace>& faces, List<int>& elems) const
{
    ZTools::Dict<int, int> exteriorCount;
    // Corner node id to the indices of the faces that use it. It is filled completely before the
    // pair search, which relies on finding an entry for every corner and compares only faces that
    // meet at a node.
    ZTools::Dict<int, List<int>> facesAtCorner;
    for (int f = 0; f < faces.Count(); ++f) {
        const ExteriorFace& face = faces[f];
        if (int* count = exteriorCount.Find(face.element))
            ++*count;
        else
            exteriorCount.Set(face.element, 1);
        for (int k = 0; k < face.cornerCount; ++k) {
            List<int>* atCorner = facesAtCorner.Find(face.corners[k]);
            if (!atCorner) {
                facesAtCorner.Set(face.corners[k], List<int>());
                atCorner = facesAtCorner.Find(face.corners[k]);
            }
            atCorner->Append(f);
        }
    }

    // Two quadrilaterals of different elements that share three corners: the
    // faces should have been one and the elements do not connect.
    const auto sharedCorners = [](const ExteriorFace& a, const ExteriorFace& b) {
        int shared = 0;
        for (int i = 0; i < a.cornerCount; ++i)
            shared += static_cast<int>(std::count(b.corners, b.corners + b.cornerCount, a.corners[i]));
        return shared;
    };
    List<ZTools::UPair<int>> pairs;
    for (const ExteriorFace& face : faces) {
        if (face.cornerCount != 4)
            continue;
        for (int k = 0; k < 4; ++k) {
            for (int other : facesAtCorner.Get(face.corners[k])) {
                const ExteriorFace& candidate = faces[other];
                // Faces 1, 2, 3, 4 and 1, 2, 3, 9 match with three shared corners; neighbours
                // along an edge share two and do not.
                if (candidate.element == face.element || candidate.cornerCount != 4
                    || sharedCorners(face, candidate) != 3)
                    continue;
                pairs.Append({face.element, candidate.element});
                break;
            }
        }
    }

    List<int> listed;
    List<int> dangling;
    bool problem = pairs.Count() > 0;
    for (const auto& entry : model.elems) {
        const int* count = exteriorCount.Find(entry.key);
        // Elements with no exterior face have no entry in the count and are passed over like those
        // with up to three.
        if (!count || *count <= 3)
            continue;
        listed.Append(entry.key);
        // Dangling means that every face is exterior. A brick with four exterior faces is listed
        // only, while one with all six is also dangling.
        if (*count != TopologyOf(entry.value.type).faceCount)
            continue;
        dangling.Append(entry.key);
        // A lone tetrahedron or pyramid is only reported.
        if (entry.value.type >= FemModel::ElemWedge6)
            problem = true;
    }

    if (pairs.Count() > 0) {
        Warn("Disconnected elements: %d and %d", pairs[0].first, pairs[0].second);
        if (pairs.Count() > 1)
            Warn("%d disconnected element pairs", pairs.Count());
    }
    WarnFirstAndCount("Dangling or single element: %d", "%d dangling or single elements", dangling);
    for (const auto& pair : pairs) {
        listed.Append(pair.first);
        listed.Append(pair.second);
    }
    for (int id : listed)
        elems.Append(id);
    WarnElementList("Elements with > 3 exterior faces: ", listed);
    return problem;
}

} // namespace Msh3D
