#pragma once
// The mouse bindings of the views (settings section "z3d_3d_view_func") and
// the camera steps they drive. A binding code is a button value (1 left,
// 2 middle, 4 right for drags, 3 right for clicks, 8 plus the held button for
// the wheel) plus 0x10 Shift, 0x20 Control and 0x40 Alt; a stored binding may
// also carry 0x80, the reverse sense.
#include "base/Dict.h"
#include "core/crop/Camera.h"

namespace Z3DView {

enum class ViewAction { Rotate, Pan, Zoom, Spin, ZoomOrSpin, FrontClip, BackClip, Select, GroupSelect, PickCentre };

struct ViewBinding {
    ViewAction action = ViewAction::Select;
    bool reversed = false;
};

/// A mouse function of the settings: its key, the code used when the key is
/// absent, and whether its code may carry the reverse sense.
struct ViewFunction {
    const char* name;
    int defaultCode;
    bool reversible;
};
/// The eight functions in the order the preferences list them: Rotate, Pan,
/// Zoom, Spin, Select, Group Select, Front Clip, Back Clip.
extern const ViewFunction ViewFunctions[8];

/// The binding code of an event: its button value and the toolkit's
/// shift, control and alt masks of the state.
int BindingCode(int button, unsigned state);

/// The click (press) and drag (motion and wheel) tables of a view.
struct ViewBindings {
    ZTools::Dict<int, ViewBinding> clicks;
    ZTools::Dict<int, ViewBinding> drags;
};

/// The 3-D view's bindings, read from the settings now.
ViewBindings ReadViewBindings();
/// The 2-D view's: pan, zoom and the clip planes only; no clicks.
ViewBindings ReadPlanarBindings();

/// The last code looked up in one table and what was found for it, so that
/// the events of one drag look the table up once.
class BindingCache {
public:
    /// The binding of the code, or null.
    const ViewBinding* Find(const ZTools::Dict<int, ViewBinding>& table, int code);

private:
    int code = -1;
    bool found = false;
    ViewBinding binding;
};

/// A gain of -1 to 1 as the factor on a mouse step: 1 + 2 g above 0, else 1 + 0.9 g.
double GainFactor(double gain);

/// Radians per motion event of a rotation before the gain.
constexpr double RotationStep = 0.08377;

/// Turns eye and up about the centre, by the same angle for every event
/// whatever its length, about the axis the motion (dx, dy) points across.
void RotateCamera(Camera& camera, int dx, int dy, double angle);
/// Moves eye and centre so that the model follows the pointer by `distance`
/// model units along (dx, dy); nothing for a motion of no length.
void PanCamera(Camera& camera, int dx, int dy, double distance);
/// Moves the eye toward the centre by amount × scale of the eye-centre
/// distance (at most a tenth of it), and the clip planes with it.
void ZoomCamera(Camera& camera, double amount, double scale);
/// Turns the view about its line of sight by the angle.
void SpinCamera(Camera& camera, double angle);
/// Moves the near plane (up: away from the eye), within the far plane.
void FrontClipCamera(Camera& camera, double amount, double scale);
/// Moves the far plane, never before the near one.
void BackClipCamera(Camera& camera, double amount, double scale);

} // namespace Z3DView
