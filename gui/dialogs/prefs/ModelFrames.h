#pragma once
// Reading the mesh a model database names into a display of its own: the
// steps the animation window and the growth movie share.
#include "base/List.h"
#include "base/String.h"

#include <fx.h>

#include <memory>

class DisplayObject;

namespace ZTools {
class AnalysisMeta;
class FemModel;
class SearchTreePoly;
class SearchTreeSpline;
} // namespace ZTools

/// How the static-analysis record of a model database was read.
enum class StaticMetaRead { Read, CannotOpen, Missing };

/// Reads the "STATICMETA" section of a model database; CannotOpen, after the
/// warning "Cannot open file (%s)", when the file does not open. Throws the
/// section reader's error for a malformed section.
StaticMetaRead ReadStaticMeta(const ZTools::String& database, ZTools::AnalysisMeta& meta);

/// Finds a file a model database names: under its stored name, beside the
/// database in `directory`, or as the user picks it in a chooser titled
/// "Locate the file %s" (offering the file's own extension, else the given
/// types). The name becomes the path found; false when the user cancels.
bool LocateModelFile(FX::FXWindow* owner, ZTools::String& name, const ZTools::String& directory,
                     const ZTools::List<ZTools::String>& extensions, const ZTools::List<ZTools::String>& typeNames);

/// The model the solver's translator reads from the mesh file; null when the
/// solver code has no wrapper, the file does not open or no model results.
/// Throws the translator's errors.
std::unique_ptr<ZTools::FemModel> TranslateMeshFile(int solverCode, const ZTools::String& meshFile);

/// The display of a model's surface with its two pick trees: one surface per
/// material region except for Sierra and Tarmek models, the edge angle
/// (degrees) when it is positive, else the reconstruction's own.
std::unique_ptr<DisplayObject> MakeFrameDisplay(const ZTools::FemModel& model, int solverCode, double edgeAngle,
                                                std::unique_ptr<ZTools::SearchTreeSpline>& patchTree,
                                                std::unique_ptr<ZTools::SearchTreePoly>& polygonTree);
