#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "femodel/FemModel.h"
#include "geometry/ElemTopology.h"
#include "geometry/BoundaryProgress.h"
#include "topology/GeomReconException.h"
#include "topology/MeshTopo3D.h"

#include <iosfwd>
#include <memory>

namespace ZTools {

/// The boundary faces of a volume mesh of tetrahedra, pyramids, wedges and bricks: the
/// elements are grouped into regions (one per property id, then split into face-connected
/// parts), and every element face without a neighbour or with a neighbour of another
/// property becomes a boundary face, numbered 0, 1, 2, ..., with its corners, the regions and
/// elements on its two sides and whether all its corners are retained nodes. A brick face
/// covered by two tetrahedron faces is recognised as interior and dropped. Face adjacency is
/// read from a Z3D::MeshTopo3D that the owner fills with the same elements.
class MeshBoundary3D {
public:
    /// A face's corner node ids.
    using FaceVts = List<int>;

    /// Binds the face adjacency and the set of retained node ids (both borrowed; they must
    /// outlive the boundary while it is built).
    MeshBoundary3D(Z3D::MeshTopo3D& topology, Dict<int, int>& retainedNodes);
    /// A copy bound to the same topology and retained nodes as the source.
    MeshBoundary3D(const MeshBoundary3D& other);
    /// A copy bound to the given topology and retained nodes instead.
    MeshBoundary3D(const MeshBoundary3D& other, Z3D::MeshTopo3D& topology, Dict<int, int>& retainedNodes);
    MeshBoundary3D& operator=(const MeshBoundary3D&) = delete;

    /// Registers an element (already added to the topology) with its property id; the first
    /// element of a property makes a new region.
    void AddElement(int element, int property);
    /// SplitRegions, then FindBoundaryFaces; once, after the last element.
    void Build();
    /// Splits every region into its face-connected parts (new regions appended at the end).
    void SplitRegions();
    /// Numbers and records the boundary faces, then drops the faces of brick/tetrahedron
    /// interfaces and joins the regions on their two sides.
    void FindBoundaryFaces();
    /// Fills the boundary straight from a surface model: one face per element, in element
    /// table order, every face retained and without regions.
    void LoadSurfaceModel(const FemModel& model);

    /// The regions on the two sides of a boundary face (slot 0, slot 1), or null.
    const Pair<int, int>* FaceRegions(int face) const { return face_regions.Find(face); }
    /// The elements on the two sides of a boundary face (slot 0, slot 1), or null.
    const Pair<int, int>* FaceElements(int face) const { return face_elements.Find(face); }

    /// Walks the boundary faces in the order of the face table.
    class FaceCursor {
    public:
        explicit FaceCursor(const MeshBoundary3D& boundary);
        /// Back to the first face.
        void Rewind();
        /// True when past the last face.
        bool AtEnd() const { return current_ == end_; }
        /// On to the next face.
        void Next();
        /// The boundary face index and its corners.
        int Face() const { return (*current_).key; }
        const FaceVts& Nodes() const { return (*current_).value; }
        /// The face's regions and elements (slot 0, slot 1), or null.
        const Pair<int, int>* Regions() const { return boundary_.FaceRegions(Face()); }
        const Pair<int, int>* Elements() const { return boundary_.FaceElements(Face()); }
        /// Whether the face is listed as retained.
        bool Retained() const { return boundary_.retained_faces.Contains(Face()); }

    private:
        const MeshBoundary3D& boundary_;
        Dict<int, FaceVts>::const_iterator current_;
        Dict<int, FaceVts>::const_iterator end_;
    };
    /// A cursor on the first boundary face.
    FaceCursor Faces() const { return FaceCursor(*this); }

    /// Writes one line per region: its index, its size and its element ids ascending.
    static void PrintRegions(std::ostream& out, const List<std::unique_ptr<Dict<int, int>>>& regionList);

    List<std::unique_ptr<Dict<int, int>>> regions; ///< element id -> 0, per region index
    Dict<int, int> property_region;   ///< property id -> the region first made for it
    Dict<int, int> region_property;   ///< region index -> property id
    Dict<int, int> element_property;  ///< element id -> property id
    Dict<int, FaceVts> face_nodes;    ///< boundary face -> corners, in the topology's order
    Dict<int, Pair<int, int>> face_regions;  ///< boundary face -> regions on slots 0 and 1
    Dict<int, Pair<int, int>> face_elements; ///< boundary face -> elements on slots 0 and 1
    int region_counter = -1;
    /// Borrowed; null in a boundary returned by BuildMeshBoundary.
    Z3D::MeshTopo3D* topology;
    Dict<int, int>* retained_nodes;
    Dict<int, int> retained_faces; ///< boundary face -> 1 when all its corners are retained
    int face_count = 0;
    /// Borrowed; when set, Build reports its progress through it (splitting 0-50, faces 50-100).
    BoundaryUpdateHandler* handler = nullptr;
    /// Borrowed; when set, Build's warnings (their untranslated texts) are
    /// added here instead of going to the log, for a caller that builds on
    /// a thread of its own to give them at its time.
    List<const char*>* heldWarnings = nullptr;

private:
    int progressTotal = 0;   ///< elements of one phase, counted by Build
    int progressSpacing = 0; ///< elements between two reports
    /// Joins the regions of brick faces covered by two tetrahedron faces and drops the
    /// three faces.
    void RepairBrickTetInterfaces(const List<FaceVts>& quads, const Dict<FaceKey, List<int>>& triangles);
    /// Copies every table of the other boundary.
    void CopyTables(const MeshBoundary3D& other);
    /// Relabels region `merged` as `kept`: its elements join the kept region, it leaves the
    /// region list and later region indices move down one place.
    void MergeRegions(int kept, int merged);
};

/// The built boundary of a volume FE model (linear and quadratic tetrahedra, pyramids,
/// wedges and bricks; other elements are skipped). The topology used to build it lives only
/// for the call. Throws DuplicateNodeId, or Z3D::MeshTopo3D::InvalidMesh for a face met by a
/// third element. A given handler hears the build's progress.
std::unique_ptr<MeshBoundary3D> BuildMeshBoundary(const FemModel& model,
                                                  BoundaryUpdateHandler* handler = nullptr);

} // namespace ZTools
