#pragma once
#include "base/Dict.h"
#include "base/IdSlots.h"
#include "base/List.h"
#include "base/Pair.h"
#include "geometry/ElemTopology.h"

#include <memory>
#include <utility>
#include <vector>

namespace Msh3D {

/// Finds the closed boundary surfaces of a set of volume elements: every face
/// on the outside of the set or between two regions, with the region pieces
/// on its two sides, its owning elements and whether all of its corners are
/// retained nodes. Regions are split into face-connected pieces first, so a
/// region number may own several region indices.
class FindMeshBound {
public:
    /// The corner node ids of a boundary face (three or four).
    using FaceVts = ZTools::List<int>;

    /// One distinct element face; corners in the first owner's order, a
    /// triangle's fourth corner -1.
    struct FaceRecord {
        int secondOwner = -1;
        int firstOwner = -1;
        int secondLocal = -1;
        int firstLocal = -1;
        int corners[4] = {-1, -1, -1, -1};
    };

    /// The elements on the two sides of a boundary face and their local face numbers.
    struct FaceOwners {
        int secondOwner = -1;
        int firstOwner = -1;
        int secondLocal = -1;
        int firstLocal = -1;
    };

    /// Bound to the front end's node flags; only a node's presence there counts
    /// (a face is retained when all its corners are present).
    explicit FindMeshBound(const ZTools::Dict<int, int>& nodeFlags);
    FindMeshBound(const FindMeshBound&) = delete;
    FindMeshBound& operator=(const FindMeshBound&) = delete;

    /// Registers an element of a region with the faces of a shape table
    /// (corner positions in the node list, -1 for a triangle's fourth). A
    /// third element on a face replaces the face's second owner.
    void AddElementFaces(int element, int region, const int* nodes, int faceCount, const int (*faceTable)[4]);
    void AddTetFaces(int element, int region, const int* nodes);
    void AddPyramidFaces(int element, int region, const int* nodes);
    void AddWedgeFaces(int element, int region, const int* nodes);
    void AddHexFaces(int element, int region, const int* nodes);
    /// About how many elements and nodes are coming: their ids stay in the
    /// slot arrays instead of a hash table when they come scattered (a
    /// dictionary's walk), and the face tables are laid out once for about
    /// that many instead of growing step by step. The slots given do not change.
    void Expect(int elements, int nodes);
    /// The room of the face and element tables that Expect laid out, as
    /// (start, bytes), for their pages to be made at once (see
    /// Platform::PopulatePages) before the elements' faces go in, without a
    /// page fault each. Making them changes nothing of the tables, and so may
    /// go on beside anything, even the faces' entry, once the spans are taken.
    std::vector<std::pair<const void*, std::size_t>> ExpectedRoom() const;
    /// An empty finder bound to the same node flags and told to expect what
    /// this one was told: what this one was before its first element.
    std::unique_ptr<FindMeshBound> EmptyLikeThis() const;
    /// The elements registered (each id once).
    int ElementCount() const { return elementSlots.Count(); }
    /// False when no face was met more than twice, counting a face an element
    /// repeats each time: then no face has elements on more than its two
    /// sides. True also when a quadrilateral's corner id was negative, which
    /// the tables take for a triangle's missing corner.
    bool SomeFaceMetThrice() const { return faceMetThrice; }

    /// SplitRegions, then FindBoundary; once, after the last element.
    void Compute();
    /// Makes every region index one face-connected piece: the piece holding
    /// the first element keeps the index, the rest moves to a new index of the
    /// same region number (visited in turn, so it is split further).
    void SplitRegions();
    /// Collects the boundary faces and removes non-conforming contacts
    /// (a quadrilateral against two triangles across its diagonal).
    void FindBoundary();

    /// Boundary-face id -> its corners.
    const ZTools::Dict<int, FaceVts>& BoundaryFaces() const { return boundaryCorners; }
    /// Boundary-face id -> (region index on the second owner's side or -1,
    /// region index on the first owner's side or -1).
    const ZTools::Dict<int, ZTools::UPair<int>>& BoundarySides() const { return boundarySides; }
    /// Boundary-face id -> its owners.
    const ZTools::Dict<int, FaceOwners>& BoundaryOwners() const { return boundaryOwners; }
    /// Boundary faces whose corners are all flagged nodes (value 0).
    const ZTools::Dict<int, int>& RetainedFaces() const { return retainedFaces; }
    /// Region index -> region number.
    const ZTools::Dict<int, int>& RegionNumbers() const { return regionNumberOf; }
    /// Region index -> its element ids (value 0).
    const ZTools::Dict<int, ZTools::Dict<int, int>>& RegionElements() const { return regionElements; }
    /// Face records by face index, in registration order.
    const std::vector<FaceRecord>& Faces() const { return faces; }

private:
    /// The element across the face from the element, or -1.
    int OtherOwner(const FaceRecord& face, int element) const;
    /// Enters one boundary face met from the element in region index `region`.
    void EnterBoundaryFace(int faceIndex, const FaceRecord& face, int element, int region);
    /// Removes the faces where a quadrilateral meets two triangles and merges
    /// the two regions on their sides when they differ.
    void RemoveNonConformingContacts();
    /// Boundary faces by corner key, and each face's place in the boundary table.
    struct ContactIndex {
        ZTools::Dict<ZTools::FaceKey, ZTools::List<int>> idsOfKey;
        ZTools::Dict<int, int> tablePosition;
    };
    /// Faces matching the quadrilateral or the two triangles of its split, in
    /// boundary-table order, appended once.
    void CollectContact(const FaceVts& quad, const ContactIndex& index, ZTools::List<int>& collected,
                        ZTools::Dict<int, int>& seen) const;
    void RemoveBoundaryFace(int id);

    /// The member table of a region number's first index, the index made when new.
    ZTools::Dict<int, int>& MembersOfRegion(int region);
    /// The face entered under the key, or -1.
    int FindFace(const ZTools::FaceKey& key) const;
    /// The face indices of an element's slot.
    const int* FacesOfSlot(int slot, int& count) const;

    const ZTools::Dict<int, int>& nodeFlags;
    // The largest counts Expect was given, -1 before the first call.
    int expectedElements = -1;
    int expectedNodes = -1;
    // Faces by index, each with the next face whose key (made from its
    // corners) starts at the same node (-1 ends); per node slot the newest
    // such face. Arrays rather than hash tables: their look-ups stay flat as
    // the mesh grows.
    std::vector<FaceRecord> faces;
    std::vector<int> nextFaceAtNode;
    ZTools::IdSlots nodeSlots;
    std::vector<int> facesAtNode;
    // By element slot: region number and the run of its face indices in elementFaceList.
    ZTools::IdSlots elementSlots;
    std::vector<int> elementRegion;
    std::vector<int> elementFaceStart;
    std::vector<int> elementFaceCount;
    std::vector<int> elementFaceList;
    bool elementRegistersAgain = false; ///< some element was registered more than once
    // By element slot, the slot of an element of the same region and piece
    // (itself at a piece's root): elements are joined across each face they
    // share, while no face has more than two and no element comes twice.
    std::vector<int> pieceParent;
    int pieceJoins = 0;
    /// The root slot of the element slot's piece.
    int PieceOf(int slot);
    /// Joins the pieces of the two element slots.
    void JoinPieces(int a, int b);
    bool faceMetThrice = false;         ///< see SomeFaceMetThrice

    ZTools::Dict<int, int> regionIndexOf;
    ZTools::Dict<int, int> regionNumberOf;
    ZTools::Dict<int, ZTools::Dict<int, int>> regionElements;
    int regionCount = 0;
    /// The region number last registered and its member table (null when not known).
    int lastRegion = 0;
    ZTools::Dict<int, int>* lastMembers = nullptr;

    ZTools::Dict<int, FaceVts> boundaryCorners;
    ZTools::Dict<int, ZTools::UPair<int>> boundarySides;
    ZTools::Dict<int, FaceOwners> boundaryOwners;
    ZTools::Dict<int, int> retainedFaces;
    std::vector<int> boundaryIdOfFace; ///< by face index, -1 off the boundary
    ZTools::Dict<ZTools::FaceKey, int> boundaryTriangles;
    ZTools::List<FaceVts> boundaryQuads;
    int boundaryCount = 0;
    bool computed = false;
};

} // namespace Msh3D
