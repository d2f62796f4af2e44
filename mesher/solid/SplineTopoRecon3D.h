#pragma once
#include "mesher/solid/TopoRecon.h"

#include <memory>

namespace Msh3D {

class SolidModel;
class TrimmedFace;

/// Topology reconstruction over the solid model's curved faces: every facet
/// is a face of the model and its geometry the face's trimmed face.
class SplineTopoRecon3D : public TopoRecon {
public:
    /// A reconstruction of the model's faces; neither the model nor the
    /// geometry table is owned, and both must outlive the object.
    static std::unique_ptr<SplineTopoRecon3D> Create(const SolidModel& model,
                                                     const ZTools::Dict<int, TrimmedFace>& faceGeometry,
                                                     double featureAngle, int firstEdgeId);

    /// Side frame of the trimmed face at the middle of side a -> b; zero
    /// vectors for a facet without geometry.
    ZTools::UPair<ZTools::Trivex> EdgeFrame(int a, int b, int facet) override;
    /// Asks for the facet's loop, patch and side curves.
    void PrefetchEdgeFrame(int facet) override;
    bool SharedEdgeFrames() const override { return true; }
    ZTools::UPair<ZTools::Trivex> SharedEdgeFrame(int a, int b, int facet) const override;
    void SharedPrefetchEdgeFrame(int facet) const override;
    /// End direction of side a -> b: the chord for a straight side, the
    /// patch tangent of the side's (u, v) curve otherwise; zero and span
    /// count 0 for a facet without geometry or a pair that is no side.
    ZTools::Pair<ZTools::Trivex, int> EdgeEndDirection(int a, int b, bool atStart, int facet) override;
    ZTools::Trivex VertexPosition(int vertex) override;
    /// Unit normal of the patch's corner triangle; zero when degenerate or
    /// without geometry.
    ZTools::Trivex FacetNormal(int a, int b, int facet) override;

private:
    SplineTopoRecon3D(const SolidModel& model, const ZTools::Dict<int, TrimmedFace>& faceGeometry,
                      double featureAngle, int firstEdgeId);

    /// The facet's trimmed face, or null; found once, then kept by facet id
    /// (the passes ask for the same faces many times, and the model keeps its
    /// entries in place while they run).
    const TrimmedFace* Geometry(int facet);
    /// Geometry without keeping what it finds.
    const TrimmedFace* FoundGeometry(int facet) const;

    const SolidModel* model;
    const ZTools::Dict<int, TrimmedFace>* faceGeometry;
    ZTools::IdTable<const TrimmedFace*> geometryOfFacet;
};

} // namespace Msh3D
