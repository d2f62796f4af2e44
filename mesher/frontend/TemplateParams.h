#pragma once
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/String.h"
#include "records/HouseFormat.h"

#include <ostream>

namespace ZTools {

/// Whether and how the mesher builds the ring template of elements around a
/// crack or notch front, and which parts of the remeshed model are written.
/// A plain value record; stored as the TEMPLATE_PARAMS section.
class TemplateParams {
public:
    /// A TEMPLATE_PARAMS section with a bad keyword line, a bad enumeration
    /// word, a missing value, or one that ends before its ")". lineNumber is
    /// the iterator's line.
    class FormatException : public HouseFormat::SectionError {
        using SectionError::SectionError;
    };
    /// A TEMPLATE_PARAMS version other than 1.
    class VersionException : public HouseFormat::SectionError {
        using SectionError::SectionError;
    };

    enum TemplateKind : int { CrackTemplate = 0, NotchTemplate = 1 };
    enum RadiusKind : int { AbsoluteRadius = 0, RelativeRadius = 1, VariableRadius = 2 };
    enum FrontElemKind : int { WedgeFront = 0, CollapsedBrickFront = 1, TetFront = 2 };
    enum NotchParamKind : int { RadiusAndNarc = 0, NringAndNarc = 1, NringAndRadius = 2 };
    enum OutputKind : int { WithTemplate = 0, WithoutTemplate = 1, TemplateOnly = 2 };

    /// The defaults, with an unscaled radius and no saved radius.
    TemplateParams();

    /// Sets every field from the process-wide defaults (four of them loaded
    /// from the settings on the first call); Radii becomes [-1.0] and the
    /// radius is unscaled. SavedRadius keeps its value.
    void SetDefaults();
    /// Loads "num_rings", "num_circ_elems", "prog_ratio" and "aspect_ratio" of
    /// "z3d_template" into the process-wide defaults; SetDefaults calls it once.
    static void LoadDefaults();

    /// Reads one TEMPLATE_PARAMS section, with or without its name line.
    /// Throws FormatException, VersionException or FileIterator::NumValuesExc;
    /// the record is unchanged when the read fails.
    void Read(FileIterator& in);
    /// Writes the record as one TEMPLATE_PARAMS section; reals read back exactly.
    void Write(std::ostream& out) const;

    /// Multiplies the first radius by the factor, keeping the radius it had
    /// before the first of a run of scalings; logs a warning.
    void ScaleRadii(double factor);
    /// Puts the saved first radius back when the radius is scaled; logs a warning.
    void ResetRadii();
    /// Whether the first radius is scaled.
    bool AreRadiiScaled() const { return RadiiScaled; }

    bool UseTemplates = true;
    int TemplateType = CrackTemplate;
    int RadiusType = AbsoluteRadius;
    /// One radius per crack front; a negative radius means none was given.
    List<double> Radii;
    double ProgRatio = 1.0;
    int NumRings = 3;
    int NumCirc = 8;
    double MaxAspect = 2.0;
    bool SimpleIntersect = false;
    int FrontElemType = WedgeFront;
    bool UseQrtrPoints = true;
    bool ConstrainedFront = true;
    bool TetElems = false;
    double NotchRadius = 0.0;
    int NotchParamType = NringAndNarc;
    double NotchTotalRadius = 0.0;
    int NotchNumOnArc = 16;
    int NotchNumRings = 3;
    double NotchElemAspect = 1.0;
    double NotchDraftAngle = 0.0;
    double NotchDraftLocation = 0.0;
    int ModelOutputType = WithTemplate;
    /// The first radius is scaled by ScaleRadii; not stored.
    bool RadiiScaled = false;
    /// The first radius before scaling; not stored, not touched by SetDefaults.
    double SavedRadius = -1.0;

private:
    struct BuiltInTag {};
    /// The built-in constants of the member initialisers, nothing loaded.
    explicit TemplateParams(BuiltInTag) {}
    /// The process-wide default record.
    static TemplateParams& DefaultRecord();
};

} // namespace ZTools
