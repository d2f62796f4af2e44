#pragma once
#include "flaws/FlawGeometry.h"

#include <memory>

namespace ZTools {

/// The built crack of template code 1 to 9 (through, centre, ellipse, long
/// surface, ring, long interior, curved ellipse, user boundary, user mesh);
/// null for another code. Exceptions of the kind's Build pass through.
std::unique_ptr<FlawGeometry> createCrackFlaw(int code, const List<double>& shape, const TemplateParams& params);
/// The built notch of code 0 to 4 (ellipse, through, centre, long, curved
/// ellipse); null for another code.
std::unique_ptr<FlawGeometry> createNotchFlaw(int code, const List<double>& shape, const TemplateParams& params);
/// The built void of code 0 (ellipsoid) or 1 (user mesh, parameters unused);
/// null for another code.
std::unique_ptr<FlawGeometry> createVoidFlaw(int code, const List<double>& shape);
/// Why the crack of template code 1 to 7 has a shape of no size, naming the
/// first size that is zero or negative (a missing parameter counts as 0), or
/// the ring whose inner ellipse is not inside the outer one; empty when the
/// sizes are good or the code has no sizes. Such a shape has no surface to
/// insert, and most templates build it without a word.
String CrackSizeFault(int code, const List<double>& shape);

} // namespace ZTools
