#pragma once
#include "base/List.h"
#include "mesher/NotchDesc.h"
#include "mesher/NotchTempXCGeometry.h"
#include "mesher/NotchTempXCMesh.h"
#include "mesher/Template3D.h"

namespace Msh3D {

/// The template of a notch front: its cross-section is the meshed notch
/// profile (rings of triangles and quadrilaterals around the notch root)
/// instead of rings and sectors. On ring r the circumferential index runs
/// over the ring's half-width in the cross-section mesh, -w(r) .. w(r).
class NotchTemplate3D : public Template3D {
public:
    /// A template of the notch front, with its cross-section set up from the
    /// notch radius at the middle of the front and the draft angle at the
    /// draft location (NOTCH_DRAFT_LOCATION past the front's reference
    /// parameter). NOTCH_PARAM_TYPE picks the two given values: 0 total radius
    /// and arc count (the ring count is written back into `params`), 2 ring
    /// count and total radius (the arc count is written back), any other value
    /// ring count and arc count (the total radius is written back). Throws
    /// ArgumentError for a missing description or values the cross-section
    /// cannot be made of.
    NotchTemplate3D(int frontId, std::unique_ptr<NotchDesc> notch, const ZTools::TemplateParams& params,
                    bool closedFront, bool halfTemplate, SolidModel* body);

    std::unique_ptr<Template3D> Clone() const override;

    int SectionCount(double radius, double startParam, double endParam) override;
    /// A notch template places its vertices from the cross-section mesh; it has no angle positions.
    ZTools::List<AnglePosition> GetAngles(double param, int side, bool fullCircle) override;
    int NodeCountPerSection() override;
    int VertexCountPerSection() override;
    /// Alternates the diagonals along the notch rings by the ring's arc parity.
    bool DiagonalParity(int position, int ring, int index) override;
    /// The cross-section mesh vertices of a ring, in order around it.
    ZTools::List<int> NotchRingVertices(int ring) const;

    /// The front description seen as a notch description.
    NotchDesc& Notch() { return static_cast<NotchDesc&>(*front); }

    /// Ring counts, angles, radii and growth ratio of the cross-section mesh.
    NotchTempXCGeometry xcParams;
    /// The meshed notch cross-section.
    NotchTempXCMesh xcMesh;
    /// Per ring of the cross-section mesh, the parity that alternates the
    /// tetrahedral diagonals; filled on first use.
    ZTools::List<int> arcParity;

protected:
    NotchTemplate3D(const NotchTemplate3D&) = default;

private:
    /// The cross-section parameters of the notch front; writes the derived value into params.
    static NotchTempXCGeometry CrossSectionParams(NotchDesc& notch, ZTools::TemplateParams& params);
};

} // namespace Msh3D
