#pragma once
#include "gui/view/DisplayBackend.h"
#include "gui/view/DisplayShaders.h"

#include <vector>

/// The back-end for an OpenGL 4.5 context: each group's primitives live in
/// GPU buffers made with direct state access, drawn by one GLSL program per
/// kind; text and marker glyphs are read from buffer textures.
class DisplayBackendGlV4 : public DisplayBackend {
public:
    /// The GL objects end with the context: a display may outlive its canvas,
    /// so the destructor does not make the canvas current to free them.
    explicit DisplayBackendGlV4(DisplayObject* display) : DisplayBackend(display) {}

    void Build() override;
    void Render(int unused) override;
    /// Forgets the group's device data (deleted at the next Build, with the
    /// context current) and the transparent triangles that point into it.
    void GroupCleared(DisplayObject::Group& group) override;
    void Resize() override {}
    Z3DView::PixelImage ReadPixels() override { return RenderAndRead(); }

    /// The GL objects of one primitive list.
    struct Buffers {
        unsigned vertexArray = 0;
        unsigned buffers[3] = {0, 0, 0};
        unsigned texture = 0;
        int count = 0;   ///< points, vertices or texts to draw
        float lineWidth = 1.0F;
        /// Spheres stay on the processor.
        std::vector<DisplayObject::Fixed> spheres;
    };
    using TransTriItem = Z3DView::TransparentItem;

private:
    struct V4GroupData;
    enum Kind { Markers, Vectors, Triangles, Texts, Spheres, OverlayMarkers, OverlayVectors, OverlayTexts,
                OverlayTriangles, Callouts, KindCount };

    unsigned Program(Z3DView::ShaderProgram kind);
    void UseProgram(Z3DView::ShaderProgram kind, bool window, bool transform);
    void DeleteBuffers(Buffers& buffers);
    void MakeTriad();
    void DrawTransparent();
    void DrawTriad();
    void DrawAll(Kind kind, unsigned mode);

    unsigned programs[Z3DView::kShaderPrograms] = {};
    unsigned glyphBuffer = 0;
    unsigned glyphTexture = 0;
    unsigned sphereArray = 0;
    unsigned sphereBuffers[2] = {0, 0};
    bool firstFrame = true;
    Buffers triadLines;
    Buffers triadLabels;
    bool triadMade = false;
    unsigned transparentArray = 0;
    unsigned transparentBuffer = 0;
    int transparentRoom = 0;
    std::vector<const Buffers*> drawLists[KindCount];
    std::vector<TransTriItem> transparentItems;
    /// Objects of cleared groups, deleted at the next Build.
    std::vector<Buffers> orphaned;
    float clipVector[4] = {0, 0, 0, 0};
};
