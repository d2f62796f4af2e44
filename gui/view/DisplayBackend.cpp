/*
 * Creates a display's drawing back-end and holds helpers for drawing it: reading a frame back as
 * pixels, a unit sphere mesh, pixel-space matrices and the ordering of transparent triangles.
 * RenderAndRead runs a whole frame in a fixed order: make the canvas current, build if the display
 * is marked changed, update the matrices, render, then read. For transparency, GatherTransparent
 * collects a group's triangles and SortFarthestFirst then orders them for one eye position. The
 * sphere mesh is computed once, on first use, and shared from then on.
 */
#include "gui/view/DisplayBackend.h"

#include "gui/framework/ViewInterfaces.h"
#include "gui/view/DisplayBackendGlV1.h"
#include "gui/view/DisplayBackendGlV4.h"
#include "gui/view/ViewMatrices.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

using ZTools::Trivex;

std::unique_ptr<DisplayBackend> MakeDisplayBackend(int kind, DisplayObject& display)
{
    if (kind == 1)
        return std::make_unique<DisplayBackendGlV1>(&display);
    if (kind == 2)
        return std::make_unique<DisplayBackendGlV4>(&display);
    return nullptr;
}

Z3DView::PixelImage DisplayBackend::RenderAndRead()
{
    Z3DView::PixelImage image;
    image.width = static_cast<int>(display->windowWidth);
    image.height = static_cast<int>(display->windowHeight);
    // Sized and zeroed before the canvas is tried, so a failed MakeCurrent still returns an image
    // of the full window size.
    image.rows.assign(static_cast<std::size_t>(image.height),
                      std::vector<std::uint32_t>(static_cast<std::size_t>(image.width), 0));
    if (!display->canvas || !display->canvas->MakeCurrent())
        return image;
    // Pending changes are built first, so that the frame read back shows the groups as they are
    // now.
    if (display->changed)
        Build();
    display->UpdateMatrices();
    Render(0);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<unsigned char> line(static_cast<std::size_t>(image.width) * 4);
    // Row 0 is the bottom of the window, which gives the bottom-first order. A zero width ends the
    // loop at once.
    for (int row = 0; row < image.height && image.width > 0; ++row) {
        glReadPixels(0, row, image.width, 1, GL_RGBA, GL_UNSIGNED_BYTE, line.data());
        std::vector<std::uint32_t>& pixels = image.rows[static_cast<std::size_t>(row)];
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* rgba = line.data() + 4 * x;
            // Alpha is dropped: the bytes 255, 128, 0 become 0x00FF8000.
            pixels[static_cast<std::size_t>(x)] = static_cast<std::uint32_t>(rgba[0]) << 16 |
                                                  static_cast<std::uint32_t>(rgba[1]) << 8 | rgba[2];
        }
    }
    display->canvas->MakeNonCurrent();
    return image;
}

namespace Z3DView {

const unsigned char kMarkerGlyphs[kMarkerKinds * 8] = {
    0xfe, 0xfe, 0xfe, 0xfe, 0xfe, 0xfe, 0xfe, 0x00,   // filled square 7
    0x00, 0x7c, 0x7c, 0x7c, 0x7c, 0x7c, 0x00, 0x00,   // filled square 5
    0x00, 0x00, 0x38, 0x38, 0x38, 0x00, 0x00, 0x00,   // filled square 3
    0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00,   // dot
    0x38, 0x7c, 0xfe, 0xfe, 0xfe, 0x7c, 0x38, 0x00,   // filled circle 7
    0x00, 0x38, 0x7c, 0x7c, 0x7c, 0x38, 0x00, 0x00,   // filled circle 5
    0x00, 0x00, 0x10, 0x38, 0x10, 0x00, 0x00, 0x00,   // filled circle 3
    0x10, 0x38, 0x7c, 0xfe, 0x7c, 0x38, 0x10, 0x00,   // filled diamond 7
    0x00, 0x10, 0x38, 0x7c, 0x38, 0x10, 0x00, 0x00,   // filled diamond 5
    0x00, 0x00, 0x10, 0x38, 0x10, 0x00, 0x00, 0x00,   // filled diamond 3
    0xfe, 0x82, 0x82, 0x82, 0x82, 0x82, 0xfe, 0x00,   // open square 7
    0x00, 0x7c, 0x44, 0x44, 0x44, 0x7c, 0x00, 0x00,   // open square 5
    0x00, 0x00, 0x38, 0x28, 0x38, 0x00, 0x00, 0x00,   // open square 3
    0x38, 0x44, 0x82, 0x82, 0x82, 0x44, 0x38, 0x00,   // open circle 7
    0x00, 0x38, 0x44, 0x44, 0x44, 0x38, 0x00, 0x00,   // open circle 5
    0x00, 0x00, 0x10, 0x28, 0x10, 0x00, 0x00, 0x00,   // open circle 3
    0x10, 0x28, 0x44, 0x82, 0x44, 0x28, 0x10, 0x00,   // open diamond 7
    0x00, 0x10, 0x28, 0x44, 0x28, 0x10, 0x00, 0x00,   // open diamond 5
};

namespace {

SphereMesh MakeSphere()
{
    SphereMesh mesh{};
    const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
    // Scaled so that a and b squared add up to 1 (about 0.526 and 0.851), which puts the points
    // (0, a, b) on the unit sphere.
    const double a = 1.0 / std::sqrt(1.0 + phi * phi);
    const double b = phi / std::sqrt(1.0 + phi * phi);
    const double r3 = std::sqrt(3.0);
    int n = 0;
    auto cyclic = [&mesh, &n](double x, double y, double z) {
        mesh.vertices[n++] = Trivex(x, y, z);
        mesh.vertices[n++] = Trivex(z, x, y);
        mesh.vertices[n++] = Trivex(y, z, x);
    };
    // Indices 0 to 11, the icosahedron: four sign pairs, each turned cyclically into three points.
    for (double sa : {1.0, -1.0})
        for (double sb : {1.0, -1.0})
            cyclic(0.0, sa * a, sb * b);
    // Indices 12 to 31, the dodecahedron: 12 points here and 8 cube corners below. phi squared
    // plus 1 / phi squared is 3, so dividing by r3 gives length 1. The ring search below relies on
    // this split of the indices.
    for (double sa : {1.0, -1.0})
        for (double sb : {1.0, -1.0})
            cyclic(sa * phi / r3, sb / (phi * r3), 0.0);
    for (double sx : {1.0, -1.0})
        for (double sy : {1.0, -1.0})
            for (double sz : {1.0, -1.0})
                mesh.vertices[n++] = Trivex(sx / r3, sy / r3, sz / r3);
    // Around each icosahedron vertex lie the five nearest dodecahedron vertices.
    int t = 0;
    for (int apex = 0; apex < 12; ++apex) {
        const Trivex& v = mesh.vertices[apex];
        int ring[20];
        for (int i = 0; i < 20; ++i)
            ring[i] = 12 + i;
        // A larger dot product with v means a nearer vertex. The five nearest score about 0.795
        // and the next about 0.188, so rounding cannot change which five come first.
        std::sort(ring, ring + 20, [&](int p, int q) {
            return mesh.vertices[p].Dot(v) > mesh.vertices[q].Dot(v);
        });
        // Counter-clockwise about the outward normal v.
        const Trivex u = (mesh.vertices[ring[0]] - v * mesh.vertices[ring[0]].Dot(v)).Normalized();
        // v, u and w form a right-handed frame, so the angle from u towards w grows
        // counter-clockwise seen from outside.
        const Trivex w = v.Cross(u);
        auto angle = [&](int p) {
            const Trivex& d = mesh.vertices[p];
            return std::atan2(d.Dot(w), d.Dot(u));
        };
        std::sort(ring, ring + 5, [&](int p, int q) { return angle(p) < angle(q); });
        // The modulo closes the fan by joining ring[4] to ring[0]; 12 apexes with 5 triangles each
        // fill the 60.
        for (int i = 0; i < 5; ++i) {
            mesh.triangles[t][0] = apex;
            mesh.triangles[t][1] = ring[i];
            mesh.triangles[t][2] = ring[(i + 1) % 5];
            ++t;
        }
    }
    return mesh;
}

} // namespace

const SphereMesh& UnitSphere()
{
    static const SphereMesh mesh = MakeSphere();
    return mesh;
}

double SphereScale(const DisplayObject& display, double size)
{
    // At a viewing distance of 10, size 0.5 gives 0.32 * 10 * 0.5 = 1.6.
    return 0.32 * display.camera.eye.Distance(display.camera.target) * size;
}

Trivex ViewDirection(const DisplayObject& display)
{
    const Trivex direction = display.camera.eye - display.camera.target;
    const double length = direction.Length();
    return length > 0.0 ? direction / length : Trivex();
}

void PixelMatrices(const DisplayObject& display, double projection[16], double view[16])
{
    // The eye at z = 2 sees the plane z = 0 two units away, midway between the near and far limits
    // 1 and 3. y counts upwards from the bottom of the window.
    Ortho(projection, 0.0, display.windowWidth, 0.0, display.windowHeight, 1.0, 3.0);
    LookAt(view, Trivex(0.0, 0.0, 2.0), Trivex(), Trivex(0.0, 1.0, 0.0));
}

void GatherTransparent(const DisplayObject::Group& group, std::vector<TransparentItem>& items)
{
    if (!Present(group.transparent))
        return;
    for (const DisplayObject::Triangle& triangle : *group.transparent) {
        const Trivex centroid = (triangle.corners[0] + triangle.corners[1] + triangle.corners[2]) / 3.0;
        // The item points into the group's list, so it must be dropped before that list is freed
        // or refilled. Its key stays 0 until SortFarthestFirst sets it.
        items.push_back({centroid, 0.0, &triangle});
    }
}

void SortFarthestFirst(std::vector<TransparentItem>& items, const Trivex& eye)
{
    // Squared distances sort like distances and save the root. Triangles with equal keys may come
    // out in either order.
    for (TransparentItem& item : items)
        item.key = (item.centroid - eye).LengthSquared();
    std::sort(items.begin(), items.end(),
              [](const TransparentItem& a, const TransparentItem& b) { return a.key > b.key; });
}

bool IsMathText(const ZTools::String& text)
{
    // Only the first character decides, so a text such as "$5" counts as math text too.
    return !text.IsEmpty() && text.CStr()[0] == '$';
}

} // namespace Z3DView
