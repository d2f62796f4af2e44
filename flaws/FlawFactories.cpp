/*
 * Turns a template code and a list of shape numbers into a finished flaw object. Three factories,
 * for cracks, notches and voids, pick the class in a switch and pass the new object through one
 * helper that builds its surface. The same integer means another kind in each factory: 1 is a
 * through crack, a through notch or a user mesh void. The size check stands apart: the factories
 * do not call it, so a caller that wants its message must ask for it.
 */
#include "flaws/FlawFactories.h"

#include "flaws/EllipseCracks.h"
#include "flaws/EllipseNotch.h"
#include "flaws/Ellipsoid.h"
#include "flaws/LongCracks.h"
#include "flaws/PlateNotches.h"
#include "flaws/ThroughCracks.h"
#include "flaws/UserBdryCrack.h"
#include "flaws/UserMeshFlaws.h"

#include <vector>

namespace ZTools {

namespace {

// Build is virtual and runs here, after construction is complete, because a call from a base class
// constructor would not reach the override. A null flaw passes through unchanged, and if Build
// throws, the pointer frees the flaw on the way out.
std::unique_ptr<FlawGeometry> Built(std::unique_ptr<FlawGeometry> flaw)
{
    if (flaw)
        flaw->Build();
    return flaw;
}

} // namespace

std::unique_ptr<FlawGeometry> createCrackFlaw(int code, const List<double>& shape, const TemplateParams& params)
{
    std::unique_ptr<FlawGeometry> flaw;
    switch (code) {
    case FlawGeometry::ThroughCrackType: flaw = std::make_unique<ThroughCrack>(shape, params); break;
    case FlawGeometry::CenterThroughCrackType: flaw = std::make_unique<CenterCrack>(shape, params); break;
    case FlawGeometry::EllipseCrackType: flaw = std::make_unique<EllipseCrack>(shape, params); break;
    case FlawGeometry::LongSurfaceCrackType: flaw = std::make_unique<LongCrack>(shape, params); break;
    case FlawGeometry::RingCrackType: flaw = std::make_unique<RingCrack>(shape, params); break;
    case FlawGeometry::LongInteriorCrackType: flaw = std::make_unique<ELongCrack>(shape, params); break;
    case FlawGeometry::CurvedEllipseCrackType: flaw = std::make_unique<CurvedEllipseCrack>(shape, params); break;
    // The two user-defined kinds take no shape numbers, so `shape` is ignored for them.
    case FlawGeometry::UserBoundaryCrackType: flaw = std::make_unique<UserBdryCrack>(params); break;
    case FlawGeometry::UserMeshCrackType: flaw = std::make_unique<UserMeshCrack>(params); break;
    default: break;
    }
    return Built(std::move(flaw));
}

// Each case lists its sizes in the order they are to be reported, and one loop then finds the
// first bad one. The indices into `shape` have to agree with what the crack classes read.
String CrackSizeFault(int code, const List<double>& shape)
{
    struct Size {
        double value;
        const char* name;
    };
    // A short list reads as zeros, so a missing size is reported like a zero one instead of being
    // read out of range.
    const auto p = [&shape](int i) { return i < shape.Count() ? shape[i] : 0.0; };
    const char* kind = nullptr;
    std::vector<Size> sizes;
    switch (code) {
    case FlawGeometry::ThroughCrackType:
        kind = "Through crack";
        // The three lengths are judged by their mean, so one of them may be zero: 2, 0 and 1 give
        // 1 and pass, while 1, 1 and -2 give 0 and are refused.
        sizes = {{p(3), "plate thickness d"}, {(p(0) + p(1) + p(2)) / 3.0, "mean crack length (a + b + c)/3"}};
        break;
    case FlawGeometry::CenterThroughCrackType:
        kind = "Centre through crack";
        sizes = {{p(6), "plate thickness g"},
                 {(p(0) + p(1) + p(2) + p(3) + p(4) + p(5)) / 3.0, "mean crack height (a + b + c + d + e + f)/3"}};
        break;
    case FlawGeometry::EllipseCrackType:
        kind = "Elliptical crack";
        sizes = {{p(0), "semi-axis a"}, {p(1), "semi-axis b"}};
        break;
    case FlawGeometry::LongSurfaceCrackType:
        kind = "Long surface crack";
        sizes = {{p(0), "length a"}, {p(1), "depth b"}, {p(2), "corner radius r"}};
        break;
    case FlawGeometry::RingCrackType:
        kind = "Ring crack";
        sizes = {{p(0), "outer semi-axis a"}, {p(1), "outer semi-axis b"}, {p(2), "inner semi-axis c"},
                 {p(3), "inner semi-axis d"}};
        break;
    case FlawGeometry::LongInteriorCrackType:
        kind = "Long interior crack";
        sizes = {{p(0), "length a"}, {p(1), "end radius r"}};
        break;
    case FlawGeometry::CurvedEllipseCrackType:
        kind = "Curved elliptical crack";
        sizes = {{p(0), "semi-axis a"}, {p(1), "semi-axis b"}, {p(2), "circle radius R"}};
        break;
    default:
        return String();
    }
    // The negated comparison catches NaN too, which `value <= 0.0` would let through.
    for (const Size& size : sizes)
        if (!(size.value > 0.0))
            return String::Format("%s: the %s must be positive (it is %g)", kind, size.name, size.value);
    // Reached with four positive sizes. One axis is enough to refuse the ring, and equality
    // counts: outer 5 and 3 with inner 2 and 3 fails on d = b although c is smaller than a.
    if (code == FlawGeometry::RingCrackType && (p(2) >= p(0) || p(3) >= p(1)))
        return String::Format("Ring crack: the inner semi-axes c = %g and d = %g must be smaller than the outer "
                              "a = %g and b = %g",
                              p(2), p(3), p(0), p(1));
    return String();
}

std::unique_ptr<FlawGeometry> createNotchFlaw(int code, const List<double>& shape, const TemplateParams& params)
{
    std::unique_ptr<FlawGeometry> flaw;
    switch (code) {
    case FlawGeometry::EllipseNotchType: flaw = std::make_unique<EllipseNotch>(shape, params); break;
    case FlawGeometry::ThroughNotchType: flaw = std::make_unique<ThroughNotch>(shape, params); break;
    case FlawGeometry::CenterThroughNotchType: flaw = std::make_unique<CenterNotch>(shape, params); break;
    case FlawGeometry::LongSurfaceNotchType: flaw = std::make_unique<LongNotch>(shape, params); break;
    case FlawGeometry::CurvedEllipseNotchType: flaw = std::make_unique<CurvedEllipseNotch>(shape, params); break;
    default: break;
    }
    return Built(std::move(flaw));
}

// Voids have no front, so there are no template parameters to hand on; the user mesh void ignores
// `shape` as well.
std::unique_ptr<FlawGeometry> createVoidFlaw(int code, const List<double>& shape)
{
    std::unique_ptr<FlawGeometry> flaw;
    switch (code) {
    case FlawGeometry::EllipsoidVoidType: flaw = std::make_unique<Ellipsoid>(shape); break;
    case FlawGeometry::UserVoidType: flaw = std::make_unique<UserMeshVoid>(); break;
    default: break;
    }
    return Built(std::move(flaw));
}

} // namespace ZTools
