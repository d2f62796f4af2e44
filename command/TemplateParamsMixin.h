#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "command/ZclParamDesc.h"
#include "mesher/frontend/TemplateParams.h"

#include <ostream>

class ZclCommand;

/// The crack-front element template of a batch command (radius, rings,
/// element type, notch template, output), into a TemplateParams record that
/// persists between the command's statements. Most settings have two names;
/// Parse decides which reaches the record.
class TemplateParamsMixin {
public:
    void DeclareParams(ZTools::List<ZclParamDesc>& declared);
    void BindParams(ZTools::Dict<ZTools::String, ZCore::ZclBinding>& bindings);
    /// Updates the record; with defaultRadius a template without a radius
    /// gets the relative radius 75. Throws TemplateParams::FormatException
    /// for an unknown radius type, front element type or notch template type.
    void Parse(bool defaultRadius);
    /// Makes a stored record (a flaw file's) the group's, as the base of the
    /// next Parse: a name of the rings, ratios, counts, simple-intersection
    /// setting, front element type, notch template type or model output type
    /// that the statement did not write takes the stored value, and a record
    /// setting bound straight to the record (do_template, radii, quarter
    /// points, constrained front, tet elements, notch settings) keeps the
    /// statement's value where the statement wrote it, so
    /// that only what the statement wrote changes the stored record. (Left
    /// as they are, omitted names hold the built-in defaults, which differ
    /// from a stored value and would replace it.)
    void TakeStored(const ZTools::TemplateParams& stored, const ZclCommand& statement);
    void ResetParams();
    void Print(std::ostream& out) const;

    double radius = -1.0;
    double tempRadius = -1.0;
    ZTools::String radiusType;
    ZTools::String tempRadiusType;
    double progressionRatio = 0.0;
    double tempProgRatio = 0.0;
    int numRings = 0;
    int tempNumRings = 0;
    int numCirc = 0;
    int tempNumCirc = 0;
    double maxAspectRatio = 0.0;
    double tempMaxAspect = 0.0;
    bool simpleIntsOnly = false;
    bool tempSimpleIntersect = false;
    ZTools::String frontElemType;
    ZTools::String notchTempParamType;
    ZTools::String modelOutputType;
    ZTools::TemplateParams params;
};
