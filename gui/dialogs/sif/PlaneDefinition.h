#pragma once
// How the user defines the cutting plane of a plane-type SIF path: through two
// points on crack fronts inclined from the crack normal, by a normal and a
// point, or through three points; the two panels that edit the record, and
// the plane it makes.
#include "base/ObsValue.h"
#include "base/Trivex.h"

#include <fx.h>

#include <memory>

class Z3DEnableGroupBase;
class Z3DIntListBoxObs;

/// The plane definition an owner keeps between two runs of its define-plane
/// dialog. Every value is observable, so that the panels' widgets follow.
struct PlaneDefinition {
    enum Method : int { CRACK_FRONT_POINTS = 0, NORMAL_AND_POINT = 1, THREE_POINTS = 2 };

    PlaneDefinition() = default;
    /// Copies the values with their observers.
    PlaneDefinition(const PlaneDefinition&) = default;
    /// Sets every value of this record from the other one through Set, in
    /// record order, so that what observes this record follows; the observers
    /// stay this record's own.
    PlaneDefinition& operator=(const PlaneDefinition& other);

    ZTools::ObsValue<int> plane_method{CRACK_FRONT_POINTS};
    /// Set by the owner: it has a crack start point to offer.
    ZTools::ObsValue<bool> has_start_point{false};
    /// Method 0's starting point: 0 on the starting front, 1 the crack start point.
    ZTools::ObsValue<int> start_choice{0};
    ZTools::ObsValue<double> first_position{0.5};
    ZTools::ObsValue<int> start_step{-1};   ///< negative: the first crack step
    ZTools::ObsValue<int> start_front{0};
    ZTools::ObsValue<double> last_position{0.5};
    ZTools::ObsValue<int> final_step{-1};   ///< negative: the last crack step
    ZTools::ObsValue<int> final_front{0};
    ZTools::ObsValue<double> inclination{0.0};   ///< degrees from the crack normal
    ZTools::ObsValue<double> normal[3]{ZTools::ObsValue<double>(1.0), ZTools::ObsValue<double>(0.0),
                                       ZTools::ObsValue<double>(0.0)};
    ZTools::ObsValue<double> point[3]{};
    ZTools::ObsValue<double> point1[3]{};
    ZTools::ObsValue<double> point2[3]{ZTools::ObsValue<double>(1.0), ZTools::ObsValue<double>(0.0),
                                       ZTools::ObsValue<double>(0.0)};
    ZTools::ObsValue<double> point3[3]{ZTools::ObsValue<double>(0.0), ZTools::ObsValue<double>(1.0),
                                       ZTools::ObsValue<double>(0.0)};
};

/// The plane n·x + offset = 0 through `point`.
struct DefinedPlane {
    ZTools::Trivex normal;
    ZTools::Trivex point;
    double offset = 0.0;
};

/// The matrix that turns a vector about the unit axis by −angle (radians)
/// by the right-hand rule, applied to column vectors.
void RotationAboutAxis(const ZTools::Trivex& axis, double angle, double matrix[3][3]);

/// The plane of the definition. The starting and ending points and the crack
/// normal serve the crack-front-points method only. False, with the plane
/// untouched, when the three points of the three-points method lie on a line.
/// Degenerate directions give a zero normal rather than a division by zero.
bool MakePlane(const PlaneDefinition& definition, const ZTools::Trivex& startPoint, const ZTools::Trivex& endPoint,
               const ZTools::Trivex& crackNormal, DefinedPlane& plane);

/// The plane definition panel of the SIF path viewers.
class DefPlanePanel : public FX::FXVerticalFrame {
    FXDECLARE(DefPlanePanel)
protected:
    DefPlanePanel() = default;

public:
    explicit DefPlanePanel(FX::FXComposite* parent);
    ~DefPlanePanel() override;

    PlaneDefinition definition;

protected:
    /// The labels differ by case only; the fatigue-life twin adds the front list.
    DefPlanePanel(FX::FXComposite* parent, bool sentenceCase);

    std::unique_ptr<Z3DEnableGroupBase> startPointGroup;
    std::unique_ptr<Z3DEnableGroupBase> methodGroups[3];
    std::unique_ptr<Z3DEnableGroupBase> definedStartGroup;
    Z3DIntListBoxObs* frontList = nullptr;
};

/// The sentence-case twin for the fatigue life dialog's path panel, with a
/// front list beside the last front position.
class DefinePlanePanel : public DefPlanePanel {
    FXDECLARE(DefinePlanePanel)
protected:
    DefinePlanePanel() = default;

public:
    explicit DefinePlanePanel(FX::FXComposite* parent);

    Z3DIntListBoxObs* FrontList() const { return frontList; }
};
