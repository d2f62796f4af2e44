#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Trivex.h"
#include "base/Vec2D.h"
#include "femodel/FemModel.h"

#include <cstdint>

namespace ZTools {

class ElemClass;
class SurfElemClass;

/// Topological and geometric lookups in one FE model: edge, face and element
/// records with node positions, the edges at a node, the exterior faces with a
/// characteristic size, closest points on edges and faces, and natural
/// coordinates inside elements. Reads the model only (the node-element
/// adjacency is built on first need); edge records are cached.
class FemModelTools {
public:
    /// An edge as asked for: (first, second) node ids. An id pair and its
    /// reverse are different keys.
    struct EdgeId {
        std::int32_t first = -1;
        std::int32_t second = -1;
        bool operator==(const EdgeId&) const = default;
    };

    /// An edge with its mid-side node (-1 for a straight edge), node
    /// coordinate systems and positions (-1 and zero for an absent node) and
    /// the unit direction from first to second (zero when they coincide).
    struct EdgeInfo {
        int first = -1;
        int second = -1;
        int mid = -1;
        int firstCsys = -1;
        int secondCsys = -1;
        int midCsys = -1;
        Trivex firstPos;
        Trivex secondPos;
        Trivex midPos;
        Trivex dir;
    };

    /// The node ids of an element face (face key = element id × 10 + local
    /// face), corners first, with the surface class of its node count (null
    /// for a count other than 3, 4, 6 or 8).
    struct FaceNodes {
        // Declared so that a table's value-initialised entry calls the lists'
        // own constructors instead of list-initialising them.
        FaceNodes() = default;
        int elem = 0;
        int face = 0;
        int nodeCount = 0;
        int cornerCount = 0;
        const SurfElemClass* faceClass = nullptr;
        List<int> nodes;
    };

    /// A face with node positions, outward unit normals (none for the side of
    /// a planar element) and coordinate systems.
    struct FaceInfo : FaceNodes {
        FaceInfo() = default;
        List<Trivex> pos;
        List<Trivex> normals;
        List<int> csys;
    };

    /// An element's class, node ids, positions and bounding box.
    struct ElemInfo {
        ElemInfo() = default;
        int nodeCount = 0;
        const ElemClass* elemClass = nullptr;
        List<int> nodes;
        List<Trivex> pos;
        Trivex boxMin;
        Trivex boxMax;
    };

    /// The corner ids of a face in ascending order; a three-corner face keeps
    /// -1 in the last place. Names a face whichever element it was read from.
    struct CornerKey {
        int ids[4] = {-1, -1, -1, -1};
        bool operator==(const CornerKey&) const = default;
    };

    /// Binds the tools to a model, which must outlive them.
    explicit FemModelTools(FemModel& model);

    /// Every distinct element edge ending at the node, as (smaller, larger).
    List<EdgeId> EdgesAtNode(int nodeId);
    /// The record of an edge, built on first request and cached under the
    /// id exactly as asked.
    EdgeInfo EdgeInfoOf(const EdgeId& edge);
    /// The record of a face by face key.
    FaceInfo FaceInfoOf(int faceKey) const;
    /// The node ids of a face by face key.
    FaceNodes FaceNodesOf(int faceKey) const;
    /// FaceInfoOf and FaceNodesOf into a record the caller keeps, whose lists
    /// keep their storage from one face to the next.
    void ReadFaceInfo(int faceKey, FaceInfo& face) const;
    void ReadFaceNodes(int faceKey, FaceNodes& face) const;
    /// The same for a face of an element record the caller has found (the
    /// element of the face key): a walk over the faces of element after
    /// element looks each element up once.
    void ReadFaceInfo(const Fem::Elem& elem, int faceKey, FaceInfo& face) const;
    void ReadFaceNodes(const Fem::Elem& elem, int faceKey, FaceNodes& face) const;
    /// The record of an element.
    ElemInfo ElemInfoOf(int elemId) const;
    /// Sizes of the exterior faces (their shortest edge segment), and for
    /// their nodes and edges the smallest size of a face they belong to.
    /// Entries already in the tables take part in the minima. With records,
    /// the faces' records read go into it (a face present keeps its own).
    void ExteriorFaceSizes(Dict<int, double>& nodeSizes, Dict<int, double>& faceSizes,
                           Dict<EdgeId, double>& edgeSizes, Dict<int, FaceInfo>* records = nullptr) const;
    /// The same without the edges' sizes, for a caller that does not read them.
    void ExteriorFaceSizes(Dict<int, double>& nodeSizes, Dict<int, double>& faceSizes,
                           Dict<int, FaceInfo>* records = nullptr) const;

    /// Closest point of an edge (a straight edge's line is not clamped to its
    /// ends) and its parameter t; false when a curved edge's iteration does
    /// not converge or a straight edge has no length.
    static bool ClosestPointOnEdge(const EdgeInfo& edge, const Trivex& point, Trivex& closest, double& t);
    /// Closest point of a face's surface and its local coordinates; false
    /// when the iteration does not converge or the face has no class.
    static bool ClosestPointOnFace(const FaceInfo& face, const Trivex& point, Vec2D& local, Trivex& closest);
    /// Natural coordinates of a point in an element (the last iterate when
    /// the iteration does not converge, which returns false).
    static bool NaturalCoords(const ElemInfo& elem, const Trivex& point, Trivex& natural);
    /// Length of a straight edge; the shorter half of a curved one.
    static double EdgeLength(const EdgeInfo& edge);
    /// The shortest edge segment of the face (halves of curved edges).
    static double FaceMinEdgeLength(const FaceInfo& face);
    /// The shortest edge segment of the element (halves of curved edges).
    static double ElemMinEdgeLength(const ElemInfo& elem);

    /// The model read.
    FemModel* const model;
    /// Edge records built so far.
    Dict<EdgeId, EdgeInfo> edgeCache;

private:
    /// Fills the face's node fields; its element.
    const Fem::Elem& FillFaceNodes(int faceKey, FaceNodes& face) const;
    const Fem::Elem& FillFaceNodes(const Fem::Elem& elem, int faceKey, FaceNodes& face) const;
    /// ExteriorFaceSizes, the edges' sizes left out without edgeSizes.
    void ExteriorSizes(Dict<int, double>& nodeSizes, Dict<int, double>& faceSizes, Dict<EdgeId, double>* edgeSizes,
                       Dict<int, FaceInfo>* records) const;
};

/// first × 65536 + second.
std::int32_t DictHash(const FemModelTools::EdgeId& edge);
/// A mix of the four corner ids.
std::int32_t DictHash(const FemModelTools::CornerKey& key);

} // namespace ZTools
