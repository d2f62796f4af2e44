/*
 * Keeps primitives in named groups and hands them to an OpenGL back-end when drawn. Add methods
 * write to the group on top of the group stack and copy the colour, width or type on top of the
 * attribute stacks, so a caller pushes, adds, then pops. Two levels of marks drive rebuilding: a
 * bit per list in each group, and one flag for the display that makes Draw call the back-end's
 * Build. The group stack holds pointers into the group table, which is why groups are emptied in
 * place and the two are only ever cleared together.
 */
#include "gui/view/DisplayObject.h"

#include "gui/framework/MainWindow.h"
#include "gui/framework/ViewInterfaces.h"
#include "gui/view/DisplayBackend.h"
#include "gui/view/DisplayDefaults.h"

#include <iostream>
#include <limits>
#include <stdexcept>

using Z3DView::Color;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;
using ZTools::Vec2D;

namespace {

// Copies the list itself, so that two groups never share one. An absent list stays absent and sets
// no bit.
template <class T>
void CopyList(const std::unique_ptr<List<T>>& from, std::unique_ptr<List<T>>& to, unsigned bit, unsigned& changes)
{
    if (!from)
        return;
    to = std::make_unique<List<T>>(*from);
    changes |= bit;
}

// Gives the list in the slot, making it at the first use, so an unused kind of primitive costs a
// group only a null pointer.
template <class T>
List<T>& Made(std::unique_ptr<List<T>>& slot)
{
    if (!slot)
        slot = std::make_unique<List<T>>();
    return *slot;
}

// Maps 0 to 255 onto 0 to 1: a byte of 51 becomes 0.2.
Color ByteColor(const unsigned char rgba[4])
{
    return {rgba[0] / 255.0F, rgba[1] / 255.0F, rgba[2] / 255.0F, rgba[3] / 255.0F};
}

// Removes the top entry unless only the base entry is left.
template <class T>
void PopKeepingBase(List<T>& stack, const char* what)
{
    // The base entry must survive, because the Add methods read the last entry without checking
    // for an empty stack. A surplus pop is reported and otherwise ignored.
    if (stack.Count() <= 1) {
        std::cerr << "pop to empty " << what << " stack" << std::endl;
        return;
    }
    stack.RemoveLast();
}

// Guards both the three-entry position array and the shifts that use the index; callers run it
// before they change any state.
void CheckPlaneIndex(int index)
{
    if (index < 0 || index > 2)
        throw std::out_of_range("clip plane index " + std::to_string(index) + " is not 0, 1 or 2");
}

Trivex At2D(const Vec2D& point)
{
    return {point.x, point.y, 0.0};
}

void Extend(Trivex& min, Trivex& max, const Trivex& point)
{
    // The two tests are independent, not an else-if: on the inverted starting box the first point
    // has to become both the minimum and the maximum.
    for (int axis = 0; axis < 3; ++axis) {
        if (point[axis] < min[axis])
            min[axis] = point[axis];
        if (point[axis] > max[axis])
            max[axis] = point[axis];
    }
}

} // namespace

// ---------------------------------------------------------------- groups

DisplayObject::Group::Group(const Group& other) : visible(other.visible)
{
    // The bits start from zero and not from the other group's, so exactly the lists present here
    // are marked, whatever the source had already handed to its back-end. A back-end new to this
    // copy thus finds each of them to build.
    CopyList(other.markers, markers, MarkersChanged, changes);
    CopyList(other.vectors, vectors, VectorsChanged, changes);
    CopyList(other.texts, texts, TextsChanged, changes);
    CopyList(other.triangles, triangles, TrianglesChanged, changes);
    CopyList(other.transparent, transparent, TransparentChanged, changes);
    CopyList(other.secondMarkers, secondMarkers, SecondMarkersChanged, changes);
    CopyList(other.secondVectors, secondVectors, SecondVectorsChanged, changes);
    CopyList(other.secondTexts, secondTexts, SecondTextsChanged, changes);
    CopyList(other.secondTriangles, secondTriangles, SecondTrianglesChanged, changes);
    CopyList(other.fixed, fixed, FixedChanged, changes);
    CopyList(other.callouts, callouts, CalloutsChanged, changes);
}

DisplayObject::Group& DisplayObject::Group::operator=(const Group& other)
{
    // The temporary selects the move assignment, so this does not call itself. The move also
    // replaces the old back-end data with the temporary's null.
    if (this != &other)
        *this = Group(other);
    return *this;
}

// The visibility is left alone: a hidden group that is emptied and refilled stays hidden.
void DisplayObject::Group::Empty()
{
    markers.reset();
    vectors.reset();
    texts.reset();
    triangles.reset();
    transparent.reset();
    secondMarkers.reset();
    secondVectors.reset();
    secondTexts.reset();
    secondTriangles.reset();
    fixed.reset();
    callouts.reset();
    dispData.reset();
    changes = 0;
}

// ---------------------------------------------------------------- lifecycle

DisplayObject::DisplayObject()
{
    // Has to come before ResetStacks, which copies the defaults into the base entries.
    if (!Z3DView::Defaults().loaded)
        Z3DView::LoadDisplayDefaults();
    ResetStacks();
}

// The canvas and back-end are left out of the list and so stay null; the copy makes its own
// back-end at its first draw. The search trees are not owned, and both displays point to the same
// ones.
DisplayObject::DisplayObject(const DisplayObject& other)
    : changed(true), showMarkers(other.showMarkers), showVectors(other.showVectors),
      showPolygons(other.showPolygons), showText(other.showText), showAxes(other.showAxes),
      diffFaceSides(other.diffFaceSides), auxFlag(other.auxFlag), markerColors(other.markerColors),
      vectorColors(other.vectorColors), textColors(other.textColors), polyColors(other.polyColors),
      lineWidths(other.lineWidths), markerTypes(other.markerTypes), opacities(other.opacities),
      groups(other.groups), solidTree(other.solidTree), meshTree(other.meshTree), displayMode(other.displayMode),
      windowWidth(other.windowWidth), windowHeight(other.windowHeight), aspect(other.aspect), camera(other.camera),
      clipFlags(other.clipFlags)
{
    for (int i = 0; i < 16; ++i) {
        projection[i] = other.projection[i];
        view[i] = other.view[i];
        combined[i] = other.combined[i];
    }
    for (int i = 0; i < 3; ++i)
        clipPositions[i] = other.clipPositions[i];
    // The stack's entries point to this display's groups of the same names.
    for (const Group* group : other.groupStack) {
        for (auto entry : other.groups) {
            // Matched by address to recover the name. Copying the pointers themselves would make
            // the copy add to the other display's groups, and leave them dangling once that
            // display is gone.
            if (&entry.value == group) {
                groupStack.Append(groups.Find(entry.key));
                break;
            }
        }
    }
}

DisplayObject::~DisplayObject()
{
    WarnPushedStacks("delete");
    // The order matters: the groups take their back-end data with them while the back-end still
    // exists.
    groups.Clear();
    backend.reset();
}

std::unique_ptr<Z3DView::DisplayManager> DisplayObject::Clone() const
{
    return std::make_unique<DisplayObject>(*this);
}

// Appends the base entries, so the stacks it fills must be empty on entry. Opacity gets no base
// entry: an empty opacity stack stands for opaque.
void DisplayObject::ResetStacks()
{
    const Z3DView::DisplayDefaults& defaults = Z3DView::Defaults();
    const String name("default");
    // Set first and then looked up, because the stack needs the address of the group inside the
    // table, not of the temporary.
    groups.Set(name, Group());
    groupStack.Append(groups.Find(name));
    markerColors.Append(defaults.marker);
    vectorColors.Append(defaults.vector);
    textColors.Append(defaults.text);
    polyColors.Append(defaults.polygon);
    lineWidths.Append(static_cast<float>(defaults.lineWidth));
    markerTypes.Append(5);
}

// One entry is the base, so a count above 1 means pushes without pops. Two groups left pushed give
// a count of 3 and a single "group" line.
void DisplayObject::WarnPushedStacks(const char* when) const
{
    const struct {
        int count;
        const char* what;
    } stacks[] = {
        {groupStack.Count(), "group"},           {markerColors.Count(), "marker color"},
        {vectorColors.Count(), "vector color"},  {textColors.Count(), "text color"},
        {polyColors.Count(), "poly color"},      {lineWidths.Count(), "line width"},
        {markerTypes.Count(), "marker type"},
    };
    for (const auto& stack : stacks) {
        if (stack.count > 1)
            std::cerr << "non-empty " << stack.what << " stack in " << when << std::endl;
    }
}

void DisplayObject::ClearAll()
{
    WarnPushedStacks("ClearAll");
    // The back-end is told while the groups and their data still exist; it is itself kept for the
    // next draw.
    if (backend) {
        for (auto entry : groups)
            backend->GroupCleared(entry.value);
    }
    // This leaves the group stack's pointers dangling until that stack is cleared below and
    // ResetStacks puts the new "default" group on it. No group may be added to in between. Camera,
    // switches and clip planes keep their values.
    groups.Clear();
    markerColors.Clear();
    vectorColors.Clear();
    textColors.Clear();
    polyColors.Clear();
    groupStack.Clear();
    lineWidths.Clear();
    markerTypes.Clear();
    ResetStacks();
    changed = true;
}

// ---------------------------------------------------------------- window, camera, drawing

void DisplayObject::SetCanvas(Z3DView::Canvas* newCanvas)
{
    // The canvas is only pointed to, so it must outlive its use here. Without one, Draw does
    // nothing.
    canvas = newCanvas;
}

void DisplayObject::SetWindowSize(int width, int height)
{
    // Negative sizes become 0; a plain conversion to unsigned would turn -1 into a huge width.
    // Both fields are set before Resize, which is passed no size.
    windowWidth = static_cast<unsigned>(width < 0 ? 0 : width);
    windowHeight = static_cast<unsigned>(height < 0 ? 0 : height);
    if (backend)
        backend->Resize();
}

void DisplayObject::SetCamera(const Z3DView::Camera& newCamera)
{
    camera = newCamera;
}

Z3DView::Camera DisplayObject::GetCamera() const
{
    return camera;
}

void DisplayObject::Draw()
{
    // Leaving here keeps the changed flag, so the build still happens at the next draw that gets a
    // context.
    if (!canvas || !canvas->MakeCurrent())
        return;
    if (changed) {
        if (!backend) {
            // One choice for every display of the process, made with a context current.
            int& choice = DisplayBackendInUse();
            // Zero means not chosen yet. The reference writes the choice back, so later displays
            // skip ChooseBackend and its GLEW set-up.
            if (choice == 0)
                choice = Z3DView::ChooseBackend();
            backend = MakeDisplayBackend(choice, *this);
        }
        if (backend)
            backend->Build();
    }
    // Runs at each draw, outside the changed test, which is how a new camera or window size takes
    // effect without a Build.
    UpdateMatrices();
    if (backend)
        backend->Render(0);
    canvas->SwapBuffers();
    canvas->MakeNonCurrent();
}

// The caller's image is overwritten in both cases, so an older picture never survives the call.
Z3DView::PixelImage& DisplayObject::ReadPixels(Z3DView::PixelImage& image)
{
    if (backend)
        image = backend->ReadPixels();
    else
        image = Z3DView::PixelImage();
    return image;
}

// ---------------------------------------------------------------- bounds

void DisplayObject::GetBoundingBox(Trivex& min, Trivex& max) const
{
    // The box starts inverted so that the first point replaces both ends; with nothing to measure
    // it stays that way, and a caller can tell by min being above max. The negated maximum is
    // needed because numeric_limits<double>::min() is a small positive number.
    const double largest = std::numeric_limits<double>::max();
    min = Trivex(largest, largest, largest);
    max = Trivex(-largest, -largest, -largest);
    for (auto entry : groups) {
        const Group& group = entry.value;
        // Hidden groups do not count, but the show switches are not consulted. Fixed spheres,
        // callouts and the overlay are left out, and a text counts with its position only.
        if (!group.visible)
            continue;
        if (group.markers)
            for (const Marker& marker : *group.markers)
                Extend(min, max, marker.position);
        if (group.vectors)
            for (const Vector& vector : *group.vectors) {
                Extend(min, max, vector.start);
                Extend(min, max, vector.end);
            }
        if (group.texts)
            for (const Text& text : *group.texts)
                Extend(min, max, text.position);
        for (const auto* list : {group.triangles.get(), group.transparent.get()}) {
            if (list)
                for (const Triangle& triangle : *list)
                    for (const Trivex& corner : triangle.corners)
                        Extend(min, max, corner);
        }
    }
}

void DisplayObject::GetBoundingSphere(Trivex& centre, double& radius) const
{
    Trivex min, max;
    GetBoundingBox(min, max);
    // The radius is half the longest side of the box: a box of 4 by 2 by 2 from the origin gives
    // centre (2, 1, 1) and radius 2.
    centre = (min + max) * 0.5;
    const Trivex extent = max - min;
    radius = 0.5 * std::max(extent.x, std::max(extent.y, extent.z));
}

// ---------------------------------------------------------------- switches

void DisplayObject::SetShowMarkers(bool show)
{
    // The switches mark the display changed without comparing values, so setting the same value
    // again also leads to a Build at the next draw.
    showMarkers = show;
    changed = true;
}

void DisplayObject::SetShowPolygons(bool show)
{
    showPolygons = show;
    changed = true;
}

void DisplayObject::SetShowText(bool show)
{
    showText = show;
    changed = true;
}

void DisplayObject::SetShowVectors(bool show)
{
    showVectors = show;
    changed = true;
}

void DisplayObject::SetShowAxes(bool show)
{
    showAxes = show;
    changed = true;
}

void DisplayObject::SetDiffFaceSides(bool different)
{
    diffFaceSides = different;
    changed = true;
}

void DisplayObject::SetClipPlane(int index, bool flipped, double position)
{
    // Throws before anything is modified, so a bad index leaves the planes as they were.
    CheckPlaneIndex(index);
    // Plane 1 flipped sets 2 and 32, giving 34; setting it again unflipped clears the 32 and
    // leaves 2. The other planes' bits are untouched.
    clipFlags |= 1 << index;
    if (flipped)
        clipFlags |= 1 << (index + 4);
    else
        clipFlags &= ~(1 << (index + 4));
    clipPositions[index] = position;
    changed = true;
}

void DisplayObject::ClearClipPlane(int index)
{
    CheckPlaneIndex(index);
    // Drops the flip bit along with the on bit. The position stays stored but belongs to a plane
    // that is off.
    clipFlags &= ~((1 << index) | (1 << (index + 4)));
    changed = true;
}

// ---------------------------------------------------------------- adding

DisplayObject::Group& DisplayObject::Changing(unsigned bit)
{
    // The bit tells which list of the group changed, and the flag gets Draw to look at all.
    // Callers must pass the bit of the very list they go on to fill.
    Group& group = Current();
    group.changes |= bit;
    changed = true;
    return group;
}

void DisplayObject::AddMarker(const Trivex& position)
{
    // Index -1 is the top of a stack. The values are copied into the marker, so later pushes and
    // pops do not alter what was already added.
    Made(Changing(MarkersChanged).markers).Append({position, markerColors[-1], markerTypes[-1]});
}

void DisplayObject::AddVector(const Trivex& start, const Trivex& end)
{
    Made(Changing(VectorsChanged).vectors).Append({start, end, vectorColors[-1], lineWidths[-1]});
}

void DisplayObject::AddText(const Trivex& position, const String& text)
{
    Made(Changing(TextsChanged).texts).Append({position, text, textColors[-1]});
}

List<DisplayObject::Triangle>& DisplayObject::TriangleList()
{
    // Any pushed opacity counts, even 1.0: the stack's depth decides the list, not the value.
    if (opacities.Count() > 0)
        return Made(Changing(TransparentChanged).transparent);
    return Made(Changing(TrianglesChanged).triangles);
}

void DisplayObject::AppendTriangle(List<Triangle>& list, const Trivex& a, const Trivex& b, const Trivex& c,
                                   double opacity)
{
    // The corner order is kept as given. The list is passed in, so model and overlay triangles
    // share this code and both take the polygon colour.
    Triangle triangle;
    triangle.corners[0] = a;
    triangle.corners[1] = b;
    triangle.corners[2] = c;
    triangle.color = polyColors[-1];
    triangle.opacity = opacity;
    list.Append(triangle);
}

void DisplayObject::AddFan(List<Triangle>& list, const List<Trivex>& corners, double opacity)
{
    // Five corners give the triangles 0-1-2, 0-2-3 and 0-3-4; fewer than three give none. A fan
    // from the first corner covers a convex polygon exactly.
    for (int i = 2; i < corners.Count(); ++i)
        AppendTriangle(list, corners[0], corners[i - 1], corners[i], opacity);
}

void DisplayObject::AddTriangle(const Trivex& a, const Trivex& b, const Trivex& c)
{
    AppendTriangle(TriangleList(), a, b, c, CurrentOpacity());
}

void DisplayObject::AddQuad(const Trivex& a, const Trivex& b, const Trivex& c, const Trivex& d)
{
    // The quad is split along the diagonal from a to c, and both halves keep the direction of its
    // outline. The corners are therefore expected in order around it.
    List<Triangle>& list = TriangleList();
    AppendTriangle(list, a, b, c, CurrentOpacity());
    AppendTriangle(list, a, c, d, CurrentOpacity());
}

void DisplayObject::AddPolygon(const List<Trivex>& corners)
{
    AddFan(TriangleList(), corners, CurrentOpacity());
}

float DisplayObject::OverlayWidth() const
{
    // A count of 1 means that only the base width is there, and that one is not used for the
    // overlay: with a base of 1 the result is 2, and after a push of 3 it is 3.
    return lineWidths.Count() > 1 ? lineWidths[-1] : 2.0F;
}

double DisplayObject::CurrentOpacity() const
{
    return opacities.Count() > 0 ? opacities[-1] : 1.0;
}

void DisplayObject::AddMarker2D(const Vec2D& point)
{
    Made(Changing(SecondMarkersChanged).secondMarkers).Append({At2D(point), markerColors[-1], markerTypes[-1]});
}

void DisplayObject::AddVector2D(int x1, int y1, int x2, int y2)
{
    // Integer segments are always one pixel wide; the Vec2D overload follows the pushed line width
    // instead.
    Made(Changing(SecondVectorsChanged).secondVectors)
        .Append({Trivex(x1, y1, 0.0), Trivex(x2, y2, 0.0), vectorColors[-1], 1.0F});
}

void DisplayObject::AddVector2D(const Vec2D& start, const Vec2D& end)
{
    Made(Changing(SecondVectorsChanged).secondVectors)
        .Append({At2D(start), At2D(end), vectorColors[-1], OverlayWidth()});
}

void DisplayObject::AddText2D(const Vec2D& point, const String& text)
{
    Made(Changing(SecondTextsChanged).secondTexts).Append({At2D(point), text, textColors[-1]});
}

void DisplayObject::AddQuad2D(const Vec2D& a, const Vec2D& b, const Vec2D& c, const Vec2D& d)
{
    // The overlay has a single triangle list: a pushed opacity is stored in each triangle but does
    // not send it to another list.
    List<Triangle>& list = Made(Changing(SecondTrianglesChanged).secondTriangles);
    AppendTriangle(list, At2D(a), At2D(b), At2D(c), CurrentOpacity());
    AppendTriangle(list, At2D(a), At2D(c), At2D(d), CurrentOpacity());
}

void DisplayObject::AddPolygon2D(const List<Vec2D>& corners)
{
    // The corners are lifted to z = 0 so that the fan code for model polygons can be reused.
    List<Trivex> flat;
    for (const Vec2D& corner : corners)
        flat.Append(At2D(corner));
    AddFan(Made(Changing(SecondTrianglesChanged).secondTriangles), flat, CurrentOpacity());
}

void DisplayObject::AddFixed(const Trivex& position, double size)
{
    Made(Changing(FixedChanged).fixed).Append({position, size, markerColors[-1]});
}

void DisplayObject::AddCallout(const Vec2D& screenPoint, const Trivex& anchor)
{
    Made(Changing(CalloutsChanged).callouts).Append({screenPoint, anchor, markerColors[-1], OverlayWidth()});
}

// ---------------------------------------------------------------- removing

void DisplayObject::DeleteGroup(const String& name)
{
    // Set before the lookup, so the display is marked even when no group has that name.
    changed = true;
    Group* group = groups.Find(name);
    if (!group)
        return;
    // Has to come before Empty, which destroys the group's back-end data.
    if (backend)
        backend->GroupCleared(*group);
    // Emptied and not removed from the table, because the group stack may still point to it;
    // adding to it afterwards works as before.
    group->Empty();
}

template <class Visit>
void DisplayObject::ClearLists(Visit&& visit)
{
    for (auto entry : groups)
        visit(entry.value);
    changed = true;
}

namespace {

// Clears the contents but keeps the list object, so the set bit refers to a list that is present
// and now empty. Groups that never had such a list are not marked.
template <class T>
void EmptyList(std::unique_ptr<List<T>>& list, unsigned bit, unsigned& changes)
{
    if (!list)
        return;
    list->Clear();
    changes |= bit;
}

} // namespace

void DisplayObject::ClearSecondLists()
{
    // Covers the four overlay lists only; fixed spheres and callouts have their own clearing
    // methods.
    ClearLists([](Group& group) {
        EmptyList(group.secondMarkers, SecondMarkersChanged, group.changes);
        EmptyList(group.secondVectors, SecondVectorsChanged, group.changes);
        EmptyList(group.secondTexts, SecondTextsChanged, group.changes);
        EmptyList(group.secondTriangles, SecondTrianglesChanged, group.changes);
    });
}

void DisplayObject::ClearFixed()
{
    ClearLists([](Group& group) { EmptyList(group.fixed, FixedChanged, group.changes); });
}

void DisplayObject::ClearCallouts()
{
    ClearLists([](Group& group) { EmptyList(group.callouts, CalloutsChanged, group.changes); });
}

// ---------------------------------------------------------------- stacks

void DisplayObject::PushMarkerColor(const unsigned char rgba[4])
{
    // The byte overloads convert at once, so a stack holds one kind of colour whichever overload
    // was used.
    markerColors.Append(ByteColor(rgba));
}

void DisplayObject::PushMarkerColor(const Color& color)
{
    markerColors.Append(color);
}

void DisplayObject::PushVectorColor(const unsigned char rgba[4])
{
    vectorColors.Append(ByteColor(rgba));
}

void DisplayObject::PushVectorColor(const Color& color)
{
    vectorColors.Append(color);
}

void DisplayObject::PushTextColor(const unsigned char rgba[4])
{
    textColors.Append(ByteColor(rgba));
}

void DisplayObject::PushTextColor(const Color& color)
{
    textColors.Append(color);
}

void DisplayObject::PushPolyColor(const unsigned char rgba[4])
{
    polyColors.Append(ByteColor(rgba));
}

void DisplayObject::PushPolyColor(const Color& color)
{
    polyColors.Append(color);
}

void DisplayObject::PushGroup(const String& name)
{
    Group* group = groups.Find(name);
    // An unknown name makes a visible, empty group. Groups stay in place while the table grows, so
    // the pointers already on the stack remain valid. The display is not marked changed, as an
    // empty group adds nothing to draw.
    if (!group) {
        groups.Set(name, Group());
        group = groups.Find(name);
    }
    // The same group may be on the stack more than once; each push needs its own pop.
    groupStack.Append(group);
}

void DisplayObject::PushLineWidth(double width)
{
    lineWidths.Append(static_cast<float>(width));
}

void DisplayObject::PushMarkerType(MarkerType type)
{
    markerTypes.Append(type);
}

void DisplayObject::PushOpacity(double opacity)
{
    opacities.Append(opacity);
}

void DisplayObject::PopMarkerColor()
{
    PopKeepingBase(markerColors, "marker color");
}

void DisplayObject::PopVectorColor()
{
    PopKeepingBase(vectorColors, "vector color");
}

void DisplayObject::PopTextColor()
{
    PopKeepingBase(textColors, "text color");
}

void DisplayObject::PopPolyColor()
{
    PopKeepingBase(polyColors, "poly color");
}

void DisplayObject::PopGroup()
{
    PopKeepingBase(groupStack, "group");
}

void DisplayObject::PopLineWidth()
{
    PopKeepingBase(lineWidths, "line width");
}

void DisplayObject::PopMarkerType()
{
    PopKeepingBase(markerTypes, "marker type");
}

void DisplayObject::PopOpacity()
{
    // Unlike the other stacks this one may become empty: popping the last entry returns to opaque
    // and sends new model triangles back to the ordinary list.
    if (opacities.Count() == 0) {
        std::cerr << "pop to empty opacity stack" << std::endl;
        return;
    }
    opacities.RemoveLast();
}

// ---------------------------------------------------------------- groups by name

void DisplayObject::SetGroupVisible(const String& name, bool visible)
{
    Group* group = groups.Find(name);
    // Repeated calls with the same value cost no rebuild. An absent group is not created, so
    // hiding a name ahead of its first push has no effect and the group starts visible.
    if (!group || group->visible == visible)
        return;
    group->visible = visible;
    changed = true;
}

void DisplayObject::ShowMesh(bool showMesh, bool redraw)
{
    // Both groups are switched before the one optional draw, so no picture shows them half
    // switched. The display mode used for picking is not touched here.
    SetGroupVisible("mesh", showMesh);
    SetGroupVisible("solid", !showMesh);
    if (redraw)
        Draw();
}

void DisplayObject::ShowFronts(bool show, bool redraw)
{
    // Without a group "fronts" nothing is switched, but a requested draw still takes place.
    SetGroupVisible("fronts", show);
    if (redraw)
        Draw();
}

bool DisplayObject::IsGroupVisible(const String& name) const
{
    const Group* group = FindGroup(name);
    return group && group->visible;
}

const DisplayObject::Group* DisplayObject::FindGroup(const String& name) const
{
    return groups.Find(name);
}

List<Trivex> DisplayObject::FindTextPositions(const String& text) const
{
    List<Trivex> positions;
    // Hidden groups are searched too, while overlay texts are not. A text that was added twice
    // yields two positions, and no match yields an empty list.
    for (auto entry : groups) {
        if (!entry.value.texts)
            continue;
        for (const Text& item : *entry.value.texts) {
            if (item.text == text)
                positions.Append(item.position);
        }
    }
    return positions;
}
