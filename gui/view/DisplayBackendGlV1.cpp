/*
 * Draws a display with OpenGL display lists and immediate mode. Build compiles the changed parts
 * of each visible group into lists named in that group's data, and collects the names to draw.
 * Render calls them in a fixed order: the scene with its spheres and transparent triangles, then
 * callouts, overlays and the axis triad on top. Render looks only at what Build collected, so a
 * changed or cleared group needs a Build before it shows correctly. Pixel store settings act while
 * a list is compiled and are not recorded in it, so they must be right at that moment.
 */
#include "gui/view/DisplayBackendGlV1.h"

#include "gui/plots/mathtext/MathImage.h"
#include "gui/plots/mathtext/MathText.h"
#include "gui/view/DisplayDefaults.h"
#include "gui/view/GlyphCache.h"
#include "gui/view/ViewMatrices.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

using ZTools::Trivex;
using Group = DisplayObject::Group;

// What this back-end keeps for one group. The lists are held as bare names, and destroying the
// record deletes none of them, so the names must be taken out through AllLists first, as
// GroupCleared does.
struct DisplayBackendGlV1::V1GroupData : DisplayObject::DispData {
    /// One list name per kind, 0 until first needed.
    unsigned markers = 0, vectors = 0, texts = 0, triangles = 0, transparent = 0;
    unsigned overlayMarkers = 0, overlayVectors = 0, overlayTexts = 0, overlayTriangles = 0;
    /// One list per sphere, with its size and centre.
    std::vector<unsigned> sphereLists;
    // Sizes and centres run parallel to sphereLists: entry i of each belongs to the same sphere.
    std::vector<double> sphereSizes;
    std::vector<Trivex> sphereCentres;
    /// The group's callouts, drawn anew every frame (not owned).
    const ZTools::List<DisplayObject::Callout>* callouts = nullptr;

    std::vector<unsigned> AllLists() const
    {
        std::vector<unsigned> lists = sphereLists;
        // A name of 0 stands for a kind that was never compiled, so it is left out.
        for (unsigned name : {markers, vectors, texts, triangles, transparent, overlayMarkers, overlayVectors,
                              overlayTexts, overlayTriangles})
            if (name)
                lists.push_back(name);
        return lists;
    }
};

namespace {

/// A text image for glDrawPixels as RGBA 8-8-8-8 (red in the top byte), bottom row first.
struct TextPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

std::uint32_t Channel(float value)
{
    // Clamps first and then truncates: 0.5 gives 127, 1.7 gives 255.
    return static_cast<std::uint32_t>(std::clamp(value, 0.0F, 1.0F) * 255.0F);
}

TextPixels TextImage(const ZTools::String& text, const Z3DView::Color& color, bool mathAllowed)
{
    TextPixels image;
    if (mathAllowed && Z3DView::IsMathText(text)) {
        // Math texts are black: only their coverage is kept.
        MathText& math = MathText::Instance();
        // Math text is set at one and a half times the text size. MathText is a shared instance,
        // so the push needs its matching pop.
        math.PushSize(Z3DView::DisplayDefaults::kTextFaceSize * 3 / 2);
        CoverageImage coverage;
        math.DrawCoverage(text, coverage);
        math.PopSize();
        image.width = coverage.width;
        image.height = coverage.height;
        image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
        // Coverage rows run from the top and image rows from the bottom, so they are mirrored: of
        // 10 rows, image row 0 takes coverage row 9. The bare coverage value fills alpha and
        // leaves the colour bytes 0.
        for (int row = 0; row < image.height; ++row)
            for (int column = 0; column < image.width; ++column)
                image.pixels[static_cast<std::size_t>(row) * image.width + column] =
                    static_cast<std::uint32_t>(coverage.GetPixel(column, image.height - 1 - row));
        return image;
    }
    const CoverageImage coverage = ZTools::RenderText(Z3DView::Defaults().textFaceIndex, text, true);
    image.width = coverage.width;
    image.height = coverage.height;
    // The colour takes the top three bytes and the coverage becomes alpha: red 1, green 0.5, blue
    // 0 with coverage 0x80 give 0xFF7F0080.
    const std::uint32_t rgb = Channel(color.red) << 24 | Channel(color.green) << 16 | Channel(color.blue) << 8;
    image.pixels.resize(coverage.pixels.size());
    for (std::size_t i = 0; i < coverage.pixels.size(); ++i)
        image.pixels[i] = rgb | coverage.pixels[i];
    return image;
}

void DrawTextAt(const Trivex& anchor, const TextPixels& image)
{
    if (image.width == 0 || image.height == 0)
        return;
    // The anchor passes through the matrices in force when this is executed. If it falls outside
    // the view volume, the raster position is invalid and the whole image is dropped, not just a
    // part of it.
    glRasterPos3d(anchor.x, anchor.y, anchor.z);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, image.width);
    // When a list is being compiled, the pixels are copied into it here, so the image may be a
    // temporary.
    glDrawPixels(image.width, image.height, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8, image.pixels.data());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

/// Starts compiling into the list, making its name on first use.
void BeginList(unsigned& name)
{
    if (name == 0)
        name = glGenLists(1);
    // Compiling under an existing name replaces the old contents, so a kind keeps its name for as
    // long as its record lives. GL_COMPILE only records; nothing is drawn yet.
    glNewList(name, GL_COMPILE);
}

void CompileMarkers(unsigned& name, const ZTools::List<DisplayObject::Marker>& markers)
{
    BeginList(name);
    // Glyph rows are 8 pixels wide and take one byte each, without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 8);
    for (const DisplayObject::Marker& marker : markers) {
        // A kind outside the table would read beyond the glyph bytes, so such a marker is left
        // out.
        if (marker.type < 0 || marker.type >= Z3DView::kMarkerKinds)
            continue;
        // glRasterPos latches the current colour for the bitmap, so the colour has to be set
        // before the position.
        glColor3f(marker.color.red, marker.color.green, marker.color.blue);
        glRasterPos3d(marker.position.x, marker.position.y, marker.position.z);
        glBitmap(8, 8, 3.0F, 3.0F, 8.0F, 0.0F, Z3DView::kMarkerGlyphs + 8 * marker.type);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glEndList();
}

void CompileVectors(unsigned& name, const ZTools::List<DisplayObject::Vector>& vectors)
{
    BeginList(name);
    // Needs a list that is not empty; Refresh compiles no other.
    float width = vectors[0].width;
    glLineWidth(width);
    glBegin(GL_LINES);
    for (const DisplayObject::Vector& vector : vectors) {
        // The line width cannot change between glBegin and glEnd, so a new width closes the batch
        // and opens another: widths 1, 1, 2, 1 make three batches.
        if (vector.width != width) {
            glEnd();
            width = vector.width;
            glLineWidth(width);
            glBegin(GL_LINES);
        }
        glColor3f(vector.color.red, vector.color.green, vector.color.blue);
        glVertex3d(vector.start.x, vector.start.y, vector.start.z);
        glVertex3d(vector.end.x, vector.end.y, vector.end.z);
    }
    glEnd();
    glEndList();
}

void CompileOverlayVectors(unsigned& name, const ZTools::List<DisplayObject::Vector>& vectors)
{
    BeginList(name);
    // The first vector's width serves the whole list, which is drawn as one batch. The list must
    // not be empty here either.
    glLineWidth(vectors[0].width);
    glBegin(GL_LINES);
    for (const DisplayObject::Vector& vector : vectors) {
        glColor4f(vector.color.red, vector.color.green, vector.color.blue, vector.color.alpha);
        glVertex3d(vector.start.x, vector.start.y, vector.start.z);
        glVertex3d(vector.end.x, vector.end.y, vector.end.z);
    }
    glEnd();
    glEndList();
}

// mathAllowed is true for the scene texts and false for the overlay texts, where a leading dollar
// sign is drawn like any other character.
void CompileTexts(unsigned& name, const ZTools::List<DisplayObject::Text>& texts, bool mathAllowed)
{
    BeginList(name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (const DisplayObject::Text& text : texts)
        DrawTextAt(text.position, TextImage(text.text, text.color, mathAllowed));
    glEndList();
}

// The normal follows the right-hand rule: corners (0,0,0), (2,0,0), (0,3,0) give the cross product
// (0,0,6) and so the normal (0,0,1). A triangle without area gets the zero vector instead of a
// division by zero.
Trivex FaceNormal(const DisplayObject::Triangle& triangle)
{
    const Trivex normal = (triangle.corners[1] - triangle.corners[0]).Cross(triangle.corners[2] - triangle.corners[0]);
    const double length = normal.Length();
    return length > 0.0 ? normal / length : Trivex();
}

// Has to run between glBegin(GL_TRIANGLES) and glEnd. One normal serves all three corners, so the
// face is shaded evenly. Alpha is a parameter because opaque triangles take it from their colour
// and transparent ones from their opacity.
void LitTriangle(const DisplayObject::Triangle& triangle, float alpha)
{
    glColor4f(triangle.color.red, triangle.color.green, triangle.color.blue, alpha);
    const Trivex normal = FaceNormal(triangle);
    glNormal3d(normal.x, normal.y, normal.z);
    for (const Trivex& corner : triangle.corners)
        glVertex3d(corner.x, corner.y, corner.z);
}

void CompileTriangles(unsigned& name, const ZTools::List<DisplayObject::Triangle>& triangles)
{
    BeginList(name);
    // Render calls these lists with lighting off, so each list switches it on for itself and off
    // again for whatever follows.
    glEnable(GL_LIGHTING);
    glBegin(GL_TRIANGLES);
    for (const DisplayObject::Triangle& triangle : triangles)
        LitTriangle(triangle, triangle.color.alpha);
    glEnd();
    glDisable(GL_LIGHTING);
    glEndList();
}

void CompileOverlayTriangles(unsigned& name, const ZTools::List<DisplayObject::Triangle>& triangles)
{
    BeginList(name);
    glBegin(GL_TRIANGLES);
    for (const DisplayObject::Triangle& triangle : triangles) {
        // Overlay triangles are unlit and need no normals. Their alpha is the opacity, which takes
        // effect through the blending in DrawOverlays.
        glColor4f(triangle.color.red, triangle.color.green, triangle.color.blue,
                  static_cast<float>(triangle.opacity));
        for (const Trivex& corner : triangle.corners)
            glVertex3d(corner.x, corner.y, corner.z);
    }
    glEnd();
    glEndList();
}

/// Compiles the kind when it changed, then draws its list if it has one.
template <class T, class Compile>
void Refresh(const std::unique_ptr<ZTools::List<T>>& list, bool changed, unsigned& name, ZTools::List<int>& draw,
             Compile&& compile)
{
    // An empty kind is neither compiled nor drawn, but keeps its name for the next time it is
    // filled.
    if (!Z3DView::Present(list))
        return;
    if (changed)
        compile(name, *list);
    // Every Build empties the draw lists, so an unchanged kind has to be appended again as well.
    if (name)
        draw.Append(static_cast<int>(name));
}

void CallLists(const ZTools::List<int>& lists)
{
    for (int name : lists)
        glCallList(static_cast<unsigned>(name));
}

} // namespace

// Hands the list names to orphanedLists instead of deleting them here. The draw lists, such as
// markerLists, may still hold these names; the next Build deletes the orphans and empties the draw
// lists together.
void DisplayBackendGlV1::GroupCleared(Group& group)
{
    // Null when the group has no data yet or has data of another type; then there is nothing to
    // forget.
    auto* data = dynamic_cast<V1GroupData*>(group.dispData.get());
    if (!data)
        return;
    for (unsigned name : data->AllLists())
        orphanedLists.push_back(name);
    group.dispData.reset();
    // Nothing drawn may refer to the group's records any more.
    transparentItems.clear();
    // Both hold raw pointers to group data. They are emptied for all groups, not just this one, so
    // spheres, callouts and transparent triangles are not drawn again until the next Build.
    sphereRecords.Clear();
    calloutRecords.Clear();
}

void DisplayBackendGlV1::Build()
{
    for (unsigned name : orphanedLists)
        glDeleteLists(name, 1);
    orphanedLists.clear();
    for (ZTools::List<int>* lists : {&markerLists, &vectorLists, &triangleLists, &textLists, &overlayMarkerVectorLists,
                                     &overlayTriangleLists, &overlayTextLists})
        lists->Clear();
    sphereRecords.Clear();
    calloutRecords.Clear();
    transparentItems.clear();

    for (auto entry : display->groups) {
        Group& group = entry.value;
        // A hidden group keeps its change bits and its compiled lists, so once it is visible again
        // only what changed in the meantime is compiled.
        if (!group.visible)
            continue;
        // A new record starts with all names 0, so a kind is drawn from it only after its change
        // bit has caused a compile.
        if (!dynamic_cast<V1GroupData*>(group.dispData.get()))
            group.dispData = std::make_unique<V1GroupData>();
        auto& data = static_cast<V1GroupData&>(*group.dispData);
        const unsigned changes = group.changes;
        Refresh(group.markers, changes & DisplayObject::MarkersChanged, data.markers, markerLists, CompileMarkers);
        Refresh(group.vectors, changes & DisplayObject::VectorsChanged, data.vectors, vectorLists, CompileVectors);
        Refresh(group.texts, changes & DisplayObject::TextsChanged, data.texts, textLists,
                [](unsigned& name, const auto& texts) { CompileTexts(name, texts, true); });
        Refresh(group.triangles, changes & DisplayObject::TrianglesChanged, data.triangles, triangleLists,
                CompileTriangles);
        // Overlay markers and vectors share one draw list; within a group the markers come first.
        Refresh(group.secondMarkers, changes & DisplayObject::SecondMarkersChanged, data.overlayMarkers,
                overlayMarkerVectorLists, CompileMarkers);
        Refresh(group.secondVectors, changes & DisplayObject::SecondVectorsChanged, data.overlayVectors,
                overlayMarkerVectorLists, CompileOverlayVectors);
        Refresh(group.secondTexts, changes & DisplayObject::SecondTextsChanged, data.overlayTexts, overlayTextLists,
                [](unsigned& name, const auto& texts) { CompileTexts(name, texts, false); });
        Refresh(group.secondTriangles, changes & DisplayObject::SecondTrianglesChanged, data.overlayTriangles,
                overlayTriangleLists, CompileOverlayTriangles);
        if (Z3DView::Present(group.fixed)) {
            if (changes & DisplayObject::FixedChanged) {
                // The number of spheres may differ from last time, so their lists are deleted and
                // made anew rather than recompiled under their old names.
                for (unsigned name : data.sphereLists)
                    glDeleteLists(name, 1);
                data.sphereLists.clear();
                data.sphereSizes.clear();
                data.sphereCentres.clear();
                const Z3DView::SphereMesh& mesh = Z3DView::UnitSphere();
                for (const DisplayObject::Fixed& sphere : *group.fixed) {
                    unsigned name = 0;
                    BeginList(name);
                    glColor3f(sphere.color.red, sphere.color.green, sphere.color.blue);
                    glBegin(GL_TRIANGLES);
                    for (const auto& triangle : mesh.triangles) {
                        for (int corner : triangle) {
                            const Trivex& v = mesh.vertices[corner];
                            glNormal3d(v.x, v.y, v.z);
                            // Compiled with radius 1 around the sphere's centre. The size comes in
                            // only when DrawSpheres scales the list, so a change of viewing
                            // distance needs no new compile.
                            glVertex3d(sphere.position.x + v.x, sphere.position.y + v.y, sphere.position.z + v.z);
                        }
                    }
                    glEnd();
                    glEndList();
                    data.sphereLists.push_back(name);
                    data.sphereSizes.push_back(sphere.size);
                    data.sphereCentres.push_back(sphere.position);
                }
            }
            // Added even when nothing changed, as sphereRecords was emptied above. The group owns
            // the record on the heap, so the pointer holds until the group's data is reset.
            sphereRecords.Append(&data);
        }
        if (Z3DView::Present(group.callouts)) {
            // Taken anew at every Build, since the group may by now hold a different list.
            data.callouts = group.callouts.get();
            calloutRecords.Append(&data);
        }
        // Not tied to a change bit: the items were emptied above, so every visible group adds its
        // triangles again.
        Z3DView::GatherTransparent(group, transparentItems);
        group.changes = 0;
    }
    display->changed = false;
}

// Compiles the three lists that later frames reuse. The state changes inside them are only
// recorded here and take effect when Render or DrawTriad calls the list.
void DisplayBackendGlV1::FirstFrame()
{
    firstFrame = false;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glDisable(GL_DITHER);
    const Z3DView::Color& background = Z3DView::Defaults().background;
    clearList = static_cast<int>(glGenLists(1));
    glNewList(static_cast<unsigned>(clearList), GL_COMPILE);
    // The background is recorded with its value at the first frame, and clearList keeps that
    // colour.
    glClearColor(background.red, background.green, background.blue, 0.0F);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEndList();

    lightsList = static_cast<int>(glGenLists(1));
    glNewList(static_cast<unsigned>(lightsList), GL_COMPILE);
    glMatrixMode(GL_MODELVIEW);
    // A light position is transformed by the modelview matrix in force, so the identity ties the
    // light to the viewer instead of the scene. The last component 0 of the position makes it a
    // direction, from the viewer's side.
    glLoadIdentity();
    glShadeModel(GL_SMOOTH);
    const float ambient[4] = {0.15F, 0.15F, 0.15F, 1.0F};
    const float diffuse[4] = {0.5F, 0.5F, 0.5F, 1.0F};
    const float position[4] = {0.0F, 0.0F, 1.0F, 0.0F};
    const float modelAmbient[4] = {0.4F, 0.4F, 0.4F, 1.0F};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, modelAmbient);
    glEndList();

    triadList = static_cast<int>(glGenLists(1));
    glNewList(static_cast<unsigned>(triadList), GL_COMPILE);
    double ortho[16];
    // Three units span 100 pixels, so an axis lying across the view is about 33 pixels long and
    // starts at pixel 50, 50. DrawTriad's eye is one unit from the origin, which puts the axis
    // ends at depths from 0 to 2, within the limits.
    Z3DView::Ortho(ortho, -1.5, 1.5, -1.5, 1.5, -0.5, 2.0);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(ortho);
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_LIGHTING);
    glViewport(0, 0, 100, 100);
    glLineWidth(1.0F);
    glColor3f(0.0F, 0.0F, 0.0F);
    // The list leaves the depth test off and its own projection and small viewport in force, so it
    // has to be the last thing drawn in a frame. Render sets all three again.
    glDisable(GL_DEPTH_TEST);
    const Trivex ends[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    glBegin(GL_LINES);
    for (const Trivex& end : ends) {
        glVertex3d(0.0, 0.0, 0.0);
        glVertex3d(end.x, end.y, end.z);
    }
    glEnd();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const char* labels[3] = {"x", "y", "z"};
    for (int axis = 0; axis < 3; ++axis)
        DrawTextAt(ends[axis], TextImage(ZTools::String(labels[axis]), {0.0F, 0.0F, 0.0F, 1.0F}, false));
    glEndList();
}

// Leaves GL_MODELVIEW as the current matrix mode, which DrawSpheres relies on when it pushes and
// multiplies matrices.
void DisplayBackendGlV1::LoadDisplayMatrices()
{
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(display->projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(display->view);
}

void DisplayBackendGlV1::LoadPixelMatrices()
{
    double pixelProjection[16];
    double pixelView[16];
    Z3DView::PixelMatrices(*display, pixelProjection, pixelView);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(pixelProjection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(pixelView);
}

void DisplayBackendGlV1::Render(int)
{
    // Has to come first, as the clear and lights lists called below are made there.
    if (firstFrame)
        FirstFrame();
    // Moves filled polygons slightly back in depth, so that lines lying on their surface are not
    // hidden by them.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0F, 1.0F);
    glViewport(0, 0, static_cast<int>(display->windowWidth), static_cast<int>(display->windowHeight));
    glCallList(static_cast<unsigned>(clearList));
    glEnable(GL_DEPTH_TEST);
    // This list loads the identity as modelview, so the display's matrices have to be loaded after
    // it.
    glCallList(static_cast<unsigned>(lightsList));
    LoadDisplayMatrices();

    if (display->diffFaceSides) {
        // Back faces are lit from behind and look darker.
        glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    } else {
        // Back faces are lit with the reversed normal, so both sides are shaded alike.
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    }
    // From here on glColor also sets the ambient and diffuse material, which is how lit triangles
    // and spheres get their colours.
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_BLEND);

    const bool clipping = (display->clipFlags & 0xf) != 0;
    if (clipping) {
        // Bits 0 to 2 switch on the planes for x, y and z, and bits 4 to 6 flip them: 0x11 is a
        // flipped x plane.
        for (int axis = 0; axis < 3; ++axis) {
            if (!(display->clipFlags & (1 << axis)))
                continue;
            const bool flipped = display->clipFlags & (1 << (axis + 4));
            double plane[4] = {0.0, 0.0, 0.0, 0.0};
            // OpenGL keeps the points where the plane equation is not negative. At position 2 on
            // x, the plane (1, 0, 0, -2) keeps x from 2 upwards, and the flipped one (-1, 0, 0, 2)
            // keeps x up to 2.
            plane[axis] = flipped ? -1.0 : 1.0;
            plane[3] = flipped ? display->clipPositions[axis] : -display->clipPositions[axis];
            // The plane is transformed by the current modelview matrix, so the display's view must
            // already be loaded for the position to count in scene coordinates.
            glClipPlane(GL_CLIP_PLANE0 + axis, plane);
            glEnable(GL_CLIP_PLANE0 + axis);
        }
    }

    // The lights list switched lighting on, but markers and vectors carry no normals and are drawn
    // in their plain colours.
    glDisable(GL_LIGHTING);
    if (display->showMarkers)
        CallLists(markerLists);
    if (display->showVectors)
        CallLists(vectorLists);
    if (display->showPolygons)
        CallLists(triangleLists);
    if (display->showText) {
        // Text images carry their coverage as alpha; without blending, each would show as a solid
        // rectangle.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        CallLists(textLists);
        glDisable(GL_BLEND);
    }
    DrawSpheres();
    // Follows the opaque parts of the scene, so that the triangles blend over what is already
    // there.
    if (display->showPolygons)
        DrawTransparent();
    // Left on, the planes would also cut the callouts, overlays and triad drawn below.
    if (clipping) {
        for (int axis = 0; axis < 3; ++axis)
            glDisable(GL_CLIP_PLANE0 + axis);
    }
    DrawCallouts();
    DrawOverlays();
    // Comes last because its list changes the viewport and the projection.
    DrawTriad();
    glFlush();
}

void DisplayBackendGlV1::DrawSpheres()
{
    if (sphereRecords.Count() == 0)
        return;
    // The scaling below changes the length of the normals too; GL_NORMALIZE restores length 1 for
    // the lighting.
    glEnable(GL_NORMALIZE);
    glEnable(GL_LIGHTING);
    for (DisplayObject::DispData* record : sphereRecords) {
        const auto& data = static_cast<const V1GroupData&>(*record);
        for (std::size_t i = 0; i < data.sphereLists.size(); ++i) {
            double scale[16];
            // Scaling about the centre keeps the sphere in place while its radius follows the
            // viewing distance: size 1 seen from a distance of 10 gets radius 3.2.
            Z3DView::ScaleAboutPoint(scale, data.sphereCentres[i], Z3DView::SphereScale(*display, data.sphereSizes[i]));
            glPushMatrix();
            glMultMatrixd(scale);
            glCallList(data.sphereLists[i]);
            glPopMatrix();
        }
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_NORMALIZE);
}

void DisplayBackendGlV1::DrawTransparent()
{
    if (transparentItems.empty())
        return;
    // The order depends on the eye, so it is settled anew every frame.
    Z3DView::SortFarthestFirst(transparentItems, display->camera.eye);
    glEnable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_TRIANGLES);
    // The items point into the groups' own lists, so those must be unchanged since the last Build.
    // Drawn farthest first, nearer triangles blend over the ones behind them.
    for (const TransTriItem& item : transparentItems)
        LitTriangle(*item.triangle, static_cast<float>(item.triangle->opacity));
    glEnd();
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
}

void DisplayBackendGlV1::DrawCallouts()
{
    if (calloutRecords.Count() == 0)
        return;
    // The arrows are drawn in window pixels, so that their heads keep one size at any viewing
    // distance.
    LoadPixelMatrices();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glLineWidth(2.0F);
    const double width = display->windowWidth;
    const double height = display->windowHeight;
    for (DisplayObject::DispData* record : calloutRecords) {
        for (const DisplayObject::Callout& callout : *static_cast<const V1GroupData&>(*record).callouts) {
            double head[4];
            Z3DView::TransformPoint(display->combined, callout.anchor, head);
            // Without this test the divisions below would divide by zero. Anchors before the near
            // or behind the far limit are left out too.
            if (head[3] == 0.0)
                continue;
            const double depth = head[2] / head[3];
            if (depth < -1.0 || depth > 1.0)
                continue;
            // Maps -1 to 1 onto the window: in a window 800 wide, 0.5 becomes 800 * 1.5 / 2 = 600.
            const double x1 = width * (head[0] / head[3] + 1.0) / 2.0;
            const double y1 = height * (head[1] / head[3] + 1.0) / 2.0;
            const double xt = callout.screenPoint.x;
            const double yt = callout.screenPoint.y;
            const double angle = std::atan2(y1 - yt, x1 - xt);
            const double c = std::cos(angle);
            const double s = std::sin(angle);
            glLineWidth(callout.width);
            glColor4f(callout.color.red, callout.color.green, callout.color.blue, callout.color.alpha);
            glBegin(GL_LINES);
            glVertex3d(xt, yt, 0.0);
            glVertex3d(x1, y1, 0.0);
            glVertex3d(x1, y1, 0.0);
            // The two strokes of the head end 10 pixels back along the shaft and 4 to either side:
            // with the tip at (100, 50) and angle 0 they end at (90, 54) and (90, 46).
            glVertex3d(x1 - 10 * c - 4 * s, y1 - 10 * s + 4 * c, 0.0);
            glVertex3d(x1, y1, 0.0);
            glVertex3d(x1 - 10 * c + 4 * s, y1 - 10 * s - 4 * c, 0.0);
            glEnd();
        }
    }
    // Puts the scene matrices back. The depth test stays off until DrawOverlays or the next Render
    // switches it on.
    LoadDisplayMatrices();
}

void DisplayBackendGlV1::DrawOverlays()
{
    if (overlayTriangleLists.Count() == 0 && overlayTextLists.Count() == 0 && overlayMarkerVectorLists.Count() == 0)
        return;
    LoadPixelMatrices();
    // With no depth test the order of drawing decides what covers what: triangles, then texts,
    // then markers and vectors on top.
    glDisable(GL_DEPTH_TEST);
    if (overlayTriangleLists.Count() > 0 || overlayTextLists.Count() > 0) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        CallLists(overlayTriangleLists);
        CallLists(overlayTextLists);
        glDisable(GL_BLEND);
    }
    CallLists(overlayMarkerVectorLists);
    LoadDisplayMatrices();
    glEnable(GL_DEPTH_TEST);
}

void DisplayBackendGlV1::DrawTriad()
{
    if (!display->showAxes || triadList < 0)
        return;
    double view[16];
    // The eye is placed one unit from the origin in the viewing direction, so the triad turns with
    // the camera but ignores its distance and target.
    Z3DView::LookAt(view, Z3DView::ViewDirection(*display), Trivex(), display->camera.up);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(view);
    // Needed for the axis labels, whose edges are held in alpha.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glCallList(static_cast<unsigned>(triadList));
    glDisable(GL_BLEND);
}
