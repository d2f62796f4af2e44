#pragma once
// The display of a model's surface: the smooth surface with its feature edges
// and corners ("solid"), the FE mesh's boundary facets ("mesh") and the crack
// fronts of every crack step ("fronts"), with the search trees the views pick
// the surface with.
#include "base/List.h"
#include "core/crop/DisplayManager.h"

#include <memory>

class DisplayObject;

namespace ZTools {
class CubicBezSurf;
class CrackGrowthData;
class GeomRecon;
class SearchTreePoly;
class SearchTreeSpline;
} // namespace ZTools

/// The colours of the material regions, region r taking entry r modulo 14.
extern const Z3DView::Color kModelRegionColors[14];

/// A new display of the reconstruction and, when given, the crack fronts of the
/// growth history. Both trees are replaced by new ones that the display points
/// at (the caller keeps them as long as the display). With `byRegion` the
/// regions bordering the surface are drawn in their material's colour, the
/// outside skipped; with `useFaceFlags` only the regions whose flag is set (one
/// flag per region in RegionIds order, the outside not counted), each in its
/// colour even when all share one material. Afterwards only "solid" is visible.
std::unique_ptr<DisplayObject> BuildModelDisplay(ZTools::GeomRecon& recon, const ZTools::CrackGrowthData* growth,
                                                 std::unique_ptr<ZTools::SearchTreeSpline>& patchTree,
                                                 std::unique_ptr<ZTools::SearchTreePoly>& polygonTree, bool byRegion,
                                                 bool useFaceFlags, const ZTools::List<bool>& faceFlags);

/// The plain display: every patch in the current polygon colour.
std::unique_ptr<DisplayObject> MakeModelDisplay(ZTools::GeomRecon& recon, const ZTools::CrackGrowthData* growth,
                                                std::unique_ptr<ZTools::SearchTreeSpline>& patchTree,
                                                std::unique_ptr<ZTools::SearchTreePoly>& polygonTree);

/// The display coloured by material region when `byRegion` is set.
std::unique_ptr<DisplayObject> MakeRegionModelDisplay(ZTools::GeomRecon& recon,
                                                      const ZTools::CrackGrowthData* growth,
                                                      std::unique_ptr<ZTools::SearchTreeSpline>& patchTree,
                                                      std::unique_ptr<ZTools::SearchTreePoly>& polygonTree,
                                                      bool byRegion);

/// The display of the flagged regions only, each in its material's colour.
std::unique_ptr<DisplayObject> MakeFilteredModelDisplay(ZTools::GeomRecon& recon,
                                                        const ZTools::CrackGrowthData* growth,
                                                        std::unique_ptr<ZTools::SearchTreeSpline>& patchTree,
                                                        std::unique_ptr<ZTools::SearchTreePoly>& polygonTree,
                                                        const ZTools::List<bool>& faceFlags);

/// A patch as nine triangles over its thirds (curved), or as the one triangle of
/// its corners (0, 1), (0, 0), (1, 0).
void DrawBezierPatch(Z3DView::DisplayManager& display, const ZTools::CubicBezSurf& patch, bool curved);
/// Every edge curve of the reconstruction as two straight segments per curve segment.
void DrawEdgeCurves(Z3DView::DisplayManager& display, const ZTools::GeomRecon& recon);
