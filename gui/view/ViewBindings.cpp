/*
 * Maps mouse and modifier codes to view functions and does the camera arithmetic behind them. The
 * stored settings fill a drag and a click table, BindingCode packs an event into the same kind of
 * code, and BindingCache looks it up. The camera functions change the given camera in place and
 * draw nothing, so the caller must show the result. Their geometry counts on camera.up being a
 * unit vector at right angles to the line of sight.
 */
#include "gui/view/ViewBindings.h"

#include "base/SettingsRegistry.h"

#include <fx.h>

#include <cmath>

namespace Z3DView {

// The order is fixed: the readers below pick functions by index, 0 for Rotate to 7 for Back Clip.
// Default codes follow BindingCode, so 17 is Shift with button 1 and 49 is Shift and Control with
// button 1.
const ViewFunction ViewFunctions[8] = {
    {"Rotate", 1, false},  {"Pan", 2, false},           {"Zoom", 4, true},        {"Spin", 4, false},
    {"Select", 17, false}, {"Group Select", 49, false}, {"Front Clip", 18, true}, {"Back Clip", 20, true},
};

namespace {

constexpr const char* Section = "z3d_3d_view_func";
constexpr int Reverse = 0x80;
constexpr int Code = 0x7F;

int Setting(int function)
{
    const ViewFunction& entry = ViewFunctions[function];
    return ZTools::SettingsRegistry::Instance().ReadInt(Section, entry.name, entry.defaultCode);
}

void Enter(ZTools::Dict<int, ViewBinding>& table, int code, ViewAction action, bool reversed = false)
{
    table.Set(code, ViewBinding{action, reversed});
}

// Zoom and the clip planes have a reversed form; the reverse bit selects it
// and is no part of the code the events are matched with.
void EnterReversible(ZTools::Dict<int, ViewBinding>& table, int stored, ViewAction action)
{
    // A stored 0x84 is entered under code 4 with reversed set; a stored 4 gives the same code
    // without it.
    Enter(table, stored & Code, action, (stored & Reverse) != 0);
}

struct Rotation {
    double m[3][3];
    ZTools::Trivex operator*(const ZTools::Trivex& v) const
    {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
};

// The axis is used as it is, without normalising it.
Rotation MakeRotation(double angle, const ZTools::Trivex& a)
{
    // Positive angles turn against the right-hand rule: 90 degrees about +z takes (1, 0, 0) to (0,
    // -1, 0). The axis must have unit length, or the result is distorted as well as turned.
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1.0 - c;
    return {{{t * a.x * a.x + c, t * a.x * a.y + s * a.z, t * a.x * a.z - s * a.y},
             {t * a.x * a.y - s * a.z, t * a.y * a.y + c, t * a.y * a.z + s * a.x},
             {t * a.x * a.z + s * a.y, t * a.y * a.z - s * a.x, t * a.z * a.z + c}}};
}

// The centre stays put and the eye keeps its distance from it. The up vector gets the same
// rotation, which keeps it at right angles to the sight line.
void TurnAboutCentre(Camera& camera, double angle, const ZTools::Trivex& axis)
{
    const Rotation rotation = MakeRotation(angle, axis);
    camera.eye = camera.target + rotation * (camera.eye - camera.target);
    camera.up = rotation * camera.up;
}

struct ZoomStep {
    double step;
    double minimum;
};

ZoomStep MakeZoomStep(const Camera& camera, double amount, double scale)
{
    const ZTools::Trivex toCentre = camera.target - camera.eye;
    const double distance = toCentre.Length();
    // One step covers at most a tenth of the distance: at distance 100 and scale 0.005, an amount
    // of 30 asks for 15 and gets 10, and -30 gets -10.
    double step = distance * amount * scale;
    if (std::fabs(step) > 0.1 * distance)
        step = std::copysign(0.1 * distance, step);
    // With the eye practically on the centre there is no sight direction to move along.
    if (std::fabs(toCentre.x) < 1e-6 && std::fabs(toCentre.y) < 1e-6 && std::fabs(toCentre.z) < 1e-6)
        step = 0.0;
    // The minimum is the smallest clip distance the callers fall back to, 0.5 at a distance of
    // 100.
    return {step, 0.005 * distance};
}

} // namespace

// Shift with button 2 gives 0x12, or 18, the default of Front Clip. Other state bits are ignored,
// so lock keys do not disturb the match.
int BindingCode(int button, unsigned state)
{
    int code = button & 0x0F;
    if (state & FX::SHIFTMASK)
        code |= 0x10;
    if (state & FX::CONTROLMASK)
        code |= 0x20;
    if (state & FX::ALTMASK)
        code |= 0x40;
    return code;
}

ViewBindings ReadViewBindings()
{
    // Rotate, Pan, Spin, Select and Group Select have no reversed form: a
    // reverse bit edited into the settings by hand is dropped, so that the
    // function stays reachable.
    const int rotate = Setting(0) & Code;
    const int pan = Setting(1) & Code;
    const int zoom = Setting(2);
    const int spin = Setting(3) & Code;
    const int select = Setting(4) & Code;
    const int groupSelect = Setting(5) & Code;
    const int frontClip = Setting(6);
    const int backClip = Setting(7);

    ViewBindings bindings;
    Enter(bindings.drags, rotate, ViewAction::Rotate);
    Enter(bindings.drags, pan, ViewAction::Pan);
    // One code can hold only one action, so when Zoom and Spin share a code, as they do by default
    // with 4, a combined action is entered and its handler has to choose. Zoom's reverse bit goes
    // with it.
    if ((zoom & Code) != spin) {
        EnterReversible(bindings.drags, zoom, ViewAction::Zoom);
        Enter(bindings.drags, spin, ViewAction::Spin);
    } else {
        EnterReversible(bindings.drags, zoom, ViewAction::ZoomOrSpin);
        Enter(bindings.drags, spin, ViewAction::ZoomOrSpin, (zoom & Reverse) != 0);
    }
    // Clicks and drags have separate tables, so a click and a drag may share a code without
    // clashing.
    Enter(bindings.clicks, select, ViewAction::Select);
    Enter(bindings.drags, groupSelect, ViewAction::GroupSelect);
    EnterReversible(bindings.drags, frontClip, ViewAction::FrontClip);
    EnterReversible(bindings.drags, backClip, ViewAction::BackClip);
    // Control + left always picks the centre of rotation.
    Enter(bindings.clicks, 0x21, ViewAction::PickCentre);
    // The plain wheel zooms unless the settings give it another function.
    constexpr int PlainWheel = 8;
    if (!bindings.drags.Contains(PlainWheel))
        Enter(bindings.drags, PlainWheel, ViewAction::Zoom);
    return bindings;
}

// Only pan, zoom and the two clips are entered, and no click at all. Unlike the full table, the
// plain wheel gets no fallback here and works only if the settings assign it.
ViewBindings ReadPlanarBindings()
{
    ViewBindings bindings;
    Enter(bindings.drags, Setting(1) & Code, ViewAction::Pan);
    EnterReversible(bindings.drags, Setting(2), ViewAction::Zoom);
    EnterReversible(bindings.drags, Setting(6), ViewAction::FrontClip);
    EnterReversible(bindings.drags, Setting(7), ViewAction::BackClip);
    return bindings;
}

// Keeps the last answer, misses included, so a drag's repeated events skip the table. The result
// points into the cache and changes with the next different code. A cache must serve one table
// only, since a repeated code is answered without looking at the table passed in.
const ViewBinding* BindingCache::Find(const ZTools::Dict<int, ViewBinding>& table, int eventCode)
{
    if (eventCode != code) {
        code = eventCode;
        const ViewBinding* entry = table.Find(eventCode);
        found = entry != nullptr;
        if (entry)
            binding = *entry;
    }
    return found ? &binding : nullptr;
}

double GainFactor(double gain)
{
    // The two slopes meet at 1 for a gain of 0; a gain of 1 gives 3 and a gain of -1 gives 0.1.
    return gain > 0.0 ? 1.0 + 2.0 * gain : 1.0 + 0.9 * gain;
}

void RotateCamera(Camera& camera, int dx, int dy, double angle)
{
    const double length = std::sqrt(double(dx) * dx + double(dy) * dy);
    if (length == 0.0)
        return;
    const ZTools::Trivex view = (camera.eye - camera.target).Normalized();
    const ZTools::Trivex& up = camera.up;
    // Sideways motion turns about the up vector, vertical motion about the horizontal axis across
    // the view. For dx 3 and dy 4 the weights are 0.6 and 0.8, which keeps the axis at unit
    // length; the amount of turn comes from angle alone.
    const ZTools::Trivex axis = up * (dx / length) - up.Cross(view) * (dy / length);
    TurnAboutCentre(camera, angle, axis);
}

void PanCamera(Camera& camera, int dx, int dy, double distance)
{
    const double length = std::sqrt(double(dx) * dx + double(dy) * dy);
    if (length == 0.0)
        return;
    const ZTools::Trivex sight = (camera.target - camera.eye).Normalized();
    const ZTools::Trivex& up = camera.up;
    // Eye and centre both move against this shift, so the picture goes the way of the mouse while
    // direction and distance stay the same.
    const ZTools::Trivex shift = (up * (dy / length) - up.Cross(sight) * (dx / length)) * distance;
    camera.eye -= shift;
    camera.target -= shift;
}

void ZoomCamera(Camera& camera, double amount, double scale)
{
    const ZoomStep zoom = MakeZoomStep(camera, amount, scale);
    const ZTools::Trivex sight = (camera.target - camera.eye).Normalized();
    camera.eye += sight * zoom.step;
    // Clip distances are measured from the eye, so taking off the step keeps the planes in place
    // in space: moving 10 closer turns a near distance of 50 into 40. When zooming in with the
    // near plane already at or below the minimum, both distances stay and the planes travel with
    // the eye.
    if (zoom.step < 0.0 || zoom.minimum < camera.nearDistance) {
        camera.nearDistance -= zoom.step;
        if (camera.nearDistance <= 0.0)
            camera.nearDistance = zoom.minimum;
        camera.farDistance -= zoom.step;
        if (camera.farDistance <= 0.0)
            camera.farDistance = zoom.minimum;
    }
}

void SpinCamera(Camera& camera, double angle)
{
    // The axis is the sight line itself, so the eye stays where it is and only the up vector
    // turns.
    TurnAboutCentre(camera, angle, (camera.target - camera.eye).Normalized());
}

void FrontClipCamera(Camera& camera, double amount, double scale)
{
    // The amount is negated, so a positive one pushes the plane away from the eye: at distance
    // 100, amount 10 and scale 0.005 the step is -5 and a near distance of 50 becomes 55.
    const ZoomStep zoom = MakeZoomStep(camera, -amount, scale);
    if ((zoom.step < 0.0 && camera.nearDistance < zoom.minimum + camera.farDistance) ||
        (zoom.step > 0.0 && camera.nearDistance > zoom.minimum)) {
        camera.nearDistance -= zoom.step;
        if (camera.nearDistance <= 0.0)
            camera.nearDistance = zoom.minimum;
    }
}

void BackClipCamera(Camera& camera, double amount, double scale)
{
    const ZoomStep zoom = MakeZoomStep(camera, -amount, scale);
    // Moving the back plane away has no limit here. Pulling it in starts only while it lies more
    // than the minimum behind the front plane.
    if (zoom.step < 0.0 || camera.farDistance > camera.nearDistance + zoom.minimum)
        camera.farDistance -= zoom.step;
}

} // namespace Z3DView
