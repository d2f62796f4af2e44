/*
 * Turns each visible group's primitive lists into GPU buffers and draws them every frame in a
 * fixed order. Build must run first, with the context current: it refills the slots whose change
 * bits are set and collects pointers to them in drawLists, which Render then walks kind by kind.
 * Scene primitives are drawn with the depth test on, then the sorted transparent triangles, then
 * overlays, callouts and the axis triad without it. GroupCleared may run without a context, so it
 * only queues GL names for the next Build. Programs and the glyph texture are made on first use
 * and kept.
 */
#include "gui/view/DisplayBackendGlV4.h"

#include "gui/plots/mathtext/MathImage.h"
#include "gui/plots/mathtext/MathText.h"
#include "gui/view/DisplayDefaults.h"
#include "gui/view/GlyphCache.h"
#include "gui/view/ViewMatrices.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>

using Z3DView::ShaderProgram;
using ZTools::Trivex;
using Group = DisplayObject::Group;
using Buffers = DisplayBackendGlV4::Buffers;

// Owned by the group through dispData. drawLists holds plain pointers into these slots, so the
// lists must be emptied before this object is destroyed.
struct DisplayBackendGlV4::V4GroupData : DisplayObject::DispData {
    // Indexed by Kind. A slot whose list has never been filled keeps zero names and a zero count.
    Buffers slots[KindCount];
};

namespace {

/// An immutable buffer filled once through a write-only map; `fill` writes the bytes.
template <class Fill>
unsigned MakeBuffer(std::size_t bytes, Fill&& fill)
{
    unsigned buffer = 0;
    glCreateBuffers(1, &buffer);
    // Storage of no bytes is an error; an empty list still gets a valid buffer.
    glNamedBufferStorage(buffer, static_cast<GLsizeiptr>(std::max<std::size_t>(bytes, 4)), nullptr,
                         GL_MAP_WRITE_BIT);
    // The storage lacks the dynamic flag, so its bytes can change only through a map like this
    // one. That is why a changed list gets a new buffer and not an update in place. The fill
    // callback must stay within the bytes asked for and must not read from the target.
    auto* target = static_cast<unsigned char*>(glMapNamedBuffer(buffer, GL_WRITE_ONLY));
    if (target) {
        fill(target);
        glUnmapNamedBuffer(buffer);
    }
    return buffer;
}

unsigned MakeBuffer(const void* data, std::size_t bytes)
{
    // The lambda makes this call pick the template above. The test on bytes keeps memcpy from
    // being given the null pointer that an empty vector may return.
    return MakeBuffer(bytes, [data, bytes](unsigned char* target) {
        if (bytes)
            std::memcpy(target, data, bytes);
    });
}

void FloatAttribute(unsigned vertexArray, unsigned attribute, unsigned buffer, std::size_t offset, int size)
{
    // Each attribute uses the binding point of its own number, so attributes 0 and 1 can read the
    // same buffer from different offsets. The stride is the tight size of one element, for example
    // 12 bytes for three floats.
    glVertexArrayVertexBuffer(vertexArray, attribute, buffer, static_cast<GLintptr>(offset),
                              static_cast<GLsizei>(size * sizeof(float)));
    glVertexArrayAttribFormat(vertexArray, attribute, size, GL_FLOAT, GL_FALSE, 0);
    glVertexArrayAttribBinding(vertexArray, attribute, attribute);
    glEnableVertexArrayAttrib(vertexArray, attribute);
}

void UintAttribute(unsigned vertexArray, unsigned attribute, unsigned buffer, int size)
{
    glVertexArrayVertexBuffer(vertexArray, attribute, buffer, 0, static_cast<GLsizei>(size * sizeof(unsigned)));
    glVertexArrayAttribIFormat(vertexArray, attribute, size, GL_UNSIGNED_INT, 0);
    glVertexArrayAttribBinding(vertexArray, attribute, attribute);
    glEnableVertexArrayAttrib(vertexArray, attribute);
}

void Put(std::vector<float>& values, const Trivex& point)
{
    values.insert(values.end(), {static_cast<float>(point.x), static_cast<float>(point.y), static_cast<float>(point.z)});
}

void Put(std::vector<float>& values, const Z3DView::Color& color)
{
    values.insert(values.end(), {color.red, color.green, color.blue});
}

/// Positions then colours (3 floats each) in buffer 0, attributes 0 and 1.
void PositionsAndColors(Buffers& record, const std::vector<float>& values, int vertices)
{
    glCreateVertexArrays(1, &record.vertexArray);
    record.buffers[0] = MakeBuffer(values.data(), values.size() * sizeof(float));
    FloatAttribute(record.vertexArray, 0, record.buffers[0], 0, 3);
    FloatAttribute(record.vertexArray, 1, record.buffers[0], 12 * static_cast<std::size_t>(vertices), 3);
}

// Walks the list twice because the buffer holds all positions before all colours. Three markers
// give 18 floats, with the colours starting at byte 36.
void FillMarkers(Buffers& record, const ZTools::List<DisplayObject::Marker>& markers)
{
    std::vector<float> values;
    std::vector<unsigned> offsets;
    for (const DisplayObject::Marker& marker : markers)
        Put(values, marker.position);
    for (const DisplayObject::Marker& marker : markers) {
        Put(values, marker.color);
        // A type outside the known range falls back to glyph 0, so the shader is never sent past
        // the glyph table. Each glyph takes 8 texels, so kind 2 starts at texel 16.
        const int kind = marker.type >= 0 && marker.type < Z3DView::kMarkerKinds ? marker.type : 0;
        offsets.push_back(static_cast<unsigned>(kind * 8));
    }
    record.count = markers.Count();
    PositionsAndColors(record, values, record.count);
    record.buffers[1] = MakeBuffer(offsets.data(), offsets.size() * sizeof(unsigned));
    UintAttribute(record.vertexArray, 2, record.buffers[1], 1);
}

/// Tails and heads, then each colour twice.
void FillSegments(Buffers& record, const std::vector<Trivex>& ends, const std::vector<Z3DView::Color>& colors,
                  float width)
{
    // Expects two ends for each colour. Two segments give 4 ends, or 12 position floats, then 4
    // colour triples starting at byte 48; with fewer colours the second attribute would run past
    // the buffer.
    std::vector<float> values;
    for (const Trivex& end : ends)
        Put(values, end);
    for (const Z3DView::Color& color : colors) {
        Put(values, color);
        Put(values, color);
    }
    record.count = static_cast<int>(ends.size());
    record.lineWidth = width;
    PositionsAndColors(record, values, record.count);
}

void FillVectors(Buffers& record, const ZTools::List<DisplayObject::Vector>& vectors)
{
    std::vector<Trivex> ends;
    std::vector<Z3DView::Color> colors;
    for (const DisplayObject::Vector& vector : vectors) {
        ends.push_back(vector.start);
        ends.push_back(vector.end);
        colors.push_back(vector.color);
    }
    // One width serves the whole list, since a record is drawn with a single call. It is taken
    // from the first element, so the list must not be empty.
    FillSegments(record, ends, colors, vectors[0].width);
}

void FillCallouts(Buffers& record, const ZTools::List<DisplayObject::Callout>& callouts)
{
    std::vector<Trivex> ends;
    std::vector<Z3DView::Color> colors;
    for (const DisplayObject::Callout& callout : callouts) {
        // Each pair mixes two spaces: the first vertex is the screen point with z set to 0, the
        // second is the anchor. The order of the pair must therefore agree with what the callout
        // program expects.
        ends.emplace_back(callout.screenPoint.x, callout.screenPoint.y, 0.0);
        ends.push_back(callout.anchor);
        colors.push_back(callout.color);
    }
    // As with vectors, the first callout sets the width for all, and an empty list is not allowed.
    FillSegments(record, ends, colors, callouts[0].width);
}

void FillTriangles(Buffers& record, const ZTools::List<DisplayObject::Triangle>& triangles)
{
    // Colours here have four floats because of the opacity, so PositionsAndColors does not fit.
    // One triangle takes 9 position floats, or 36 bytes, followed by 12 colour floats; with 5
    // triangles the colours start at byte 180.
    std::vector<float> values;
    for (const DisplayObject::Triangle& triangle : triangles)
        for (const Trivex& corner : triangle.corners)
            Put(values, corner);
    for (const DisplayObject::Triangle& triangle : triangles)
        for (int corner = 0; corner < 3; ++corner)
            values.insert(values.end(), {triangle.color.red, triangle.color.green, triangle.color.blue,
                                         static_cast<float>(triangle.opacity)});
    record.count = 3 * triangles.Count();
    glCreateVertexArrays(1, &record.vertexArray);
    record.buffers[0] = MakeBuffer(values.data(), values.size() * sizeof(float));
    FloatAttribute(record.vertexArray, 0, record.buffers[0], 0, 3);
    FloatAttribute(record.vertexArray, 1, record.buffers[0], 36 * static_cast<std::size_t>(triangles.Count()), 4);
}

// A common form for group texts and the triad's labels, so that both go through FillTexts.
struct TextItem {
    Trivex anchor;
    Z3DView::Color color;
    ZTools::String text;
};

/// Measures every text, then renders them one after the other into one
/// alpha buffer, bottom row first, behind a buffer texture.
void FillTexts(Buffers& record, const std::vector<TextItem>& texts, bool mathAllowed)
{
    const int face = Z3DView::Defaults().textFaceIndex;
    std::vector<float> values;
    std::vector<unsigned> params;
    // Math images are kept from the measuring pass for the copying pass. Two passes are needed
    // because the size of the buffer storage is fixed when it is made, and the total is known only
    // after the last text is measured.
    std::vector<CoverageImage> mathImages(texts.size());
    unsigned offset = 0;
    for (const TextItem& item : texts)
        Put(values, item.anchor);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        Put(values, texts[i].color);
        unsigned width = 0;
        unsigned above = 0;
        unsigned below = 0;
        if (mathAllowed && Z3DView::IsMathText(texts[i].text)) {
            MathText& math = MathText::Instance();
            // The MathText instance is shared, so the size pushed here has to be popped again
            // before anyone else draws with it.
            math.PushSize(Z3DView::DisplayDefaults::kTextFaceSize * 3 / 2);
            math.DrawCoverage(texts[i].text, mathImages[i]);
            math.PopSize();
            width = static_cast<unsigned>(mathImages[i].width);
            above = static_cast<unsigned>(mathImages[i].baseline);
            below = static_cast<unsigned>(mathImages[i].height - mathImages[i].baseline);
        } else {
            const ZTools::TextMeasure size = ZTools::MeasureText(face, texts[i].text);
            width = static_cast<unsigned>(size.width);
            above = static_cast<unsigned>(size.ascent);
            below = static_cast<unsigned>(size.descent);
        }
        // The offset is where this text's pixels begin, one byte per pixel without padding. If the
        // first text is 10 wide, 8 above and 2 below the baseline, it takes 100 bytes and the
        // second starts at 100.
        params.insert(params.end(), {width, above, below, offset});
        offset += width * (above + below);
    }
    record.count = static_cast<int>(texts.size());
    PositionsAndColors(record, values, record.count);
    record.buffers[1] = MakeBuffer(params.data(), params.size() * sizeof(unsigned));
    UintAttribute(record.vertexArray, 2, record.buffers[1], 4);
    record.buffers[2] = MakeBuffer(offset, [&](unsigned char* target) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Element 3 of each group of four parameters is the offset stored by the measuring
            // pass, so both passes must visit the texts in the same order.
            unsigned char* place = target + params[4 * i + 3];
            const CoverageImage& math = mathImages[i];
            // An image that was never drawn has width 0, which marks a text to be rendered with
            // the plain face.
            if (math.width == 0) {
                ZTools::RenderTextInto(face, texts[i].text, place, true);
                continue;
            }
            // Rows are copied in reverse to put the bottom one first: with a height of 12, target
            // row 0 comes from image row 11.
            for (int row = 0; row < math.height; ++row)
                for (int column = 0; column < math.width; ++column)
                    place[row * math.width + column] =
                        static_cast<unsigned char>(math.GetPixel(column, math.height - 1 - row));
        }
    });
    glCreateTextures(GL_TEXTURE_BUFFER, 1, &record.texture);
    // The texture only refers to the buffer and holds no copy, so the record keeps both names and
    // both are deleted together. GL_R8UI makes one texel of each byte, which lets the stored
    // offsets serve directly as texel indices.
    glTextureBuffer(record.texture, GL_R8UI, record.buffers[2]);
}

std::vector<TextItem> TextItems(const ZTools::List<DisplayObject::Text>& texts)
{
    std::vector<TextItem> items;
    for (const DisplayObject::Text& text : texts)
        items.push_back({text.position, text.color, text.text});
    return items;
}

void SetWindow(unsigned program, unsigned width, unsigned height)
{
    // glUniform calls act on the program in use, so the caller must have made this program
    // current. The same holds for SetGlyphBox.
    glUniform1ui(glGetUniformLocation(program, "window_width"), width);
    glUniform1ui(glGetUniformLocation(program, "window_height"), height);
}

void SetGlyphBox(unsigned program)
{
    // The box of 8 by 8 goes with the step of 8 texels per kind in FillMarkers; the two have to
    // change together.
    glUniform1ui(glGetUniformLocation(program, "m_width"), 8);
    glUniform1ui(glGetUniformLocation(program, "m_height"), 8);
    glUniform1ui(glGetUniformLocation(program, "m_orig_x"), 3);
    glUniform1ui(glGetUniformLocation(program, "m_orig_y"), 3);
}

} // namespace

unsigned DisplayBackendGlV4::Program(ShaderProgram kind)
{
    // Zero stands for a program not made yet. The reference stores the result in the table, so
    // later calls for the same kind return it without building again.
    unsigned& program = programs[static_cast<int>(kind)];
    if (program == 0)
        program = Z3DView::MakeShaderProgram(kind);
    return program;
}

void DisplayBackendGlV4::UseProgram(ShaderProgram kind, bool window, bool transform)
{
    const unsigned program = Program(kind);
    glUseProgram(program);
    // Uniforms stay with their program between frames. They are set again at each use because the
    // window, camera or clipping may have changed, and because DrawTriad overwrites them in the
    // line and text programs.
    if (window)
        SetWindow(program, display->windowWidth, display->windowHeight);
    if (transform) {
        glUniformMatrix4dv(glGetUniformLocation(program, "trans_mtx"), 1, GL_FALSE, display->combined);
        // Render works out clipVector before its first call with transform set; an earlier call
        // would send the previous frame's planes.
        glUniform4fv(glGetUniformLocation(program, "clip_planes"), 1, clipVector);
    }
}

void DisplayBackendGlV4::DeleteBuffers(Buffers& buffers)
{
    if (buffers.vertexArray)
        glDeleteVertexArrays(1, &buffers.vertexArray);
    for (unsigned& buffer : buffers.buffers)
        if (buffer)
            glDeleteBuffers(1, &buffer);
    if (buffers.texture)
        glDeleteTextures(1, &buffers.texture);
    // Resetting the record clears the names, so a second call deletes nothing and the slot can be
    // filled again at once.
    buffers = Buffers();
}

void DisplayBackendGlV4::GroupCleared(Group& group)
{
    // Data of another type, or none, is left alone. The names are copied to the queue before reset
    // destroys the slots, or the GL objects could no longer be deleted.
    auto* data = dynamic_cast<V4GroupData*>(group.dispData.get());
    if (data) {
        for (Buffers& slot : data->slots)
            orphaned.push_back(slot);
        group.dispData.reset();
    }
    // Lists of all groups are emptied, since the pointers do not tell which group they belong to.
    // Nothing from them is drawn until the next Build collects them again.
    for (auto& list : drawLists)
        list.clear();
    transparentItems.clear();
}

void DisplayBackendGlV4::MakeTriad()
{
    triadMade = true;
    // Three unit segments from the origin along x, y and z. The labels sit on their far ends and
    // are drawn as plain text, with math turned off.
    const std::vector<Trivex> ends = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}};
    const Z3DView::Color black{0.0F, 0.0F, 0.0F, 1.0F};
    FillSegments(triadLines, ends, {black, black, black}, 1.0F);
    FillTexts(triadLabels,
              {{{1, 0, 0}, black, ZTools::String("x")},
               {{0, 1, 0}, black, ZTools::String("y")},
               {{0, 0, 1}, black, ZTools::String("z")}},
              false);
}

void DisplayBackendGlV4::Build()
{
    for (Buffers& buffers : orphaned)
        DeleteBuffers(buffers);
    orphaned.clear();
    if (!triadMade)
        MakeTriad();
    for (auto& list : drawLists)
        list.clear();
    // The transparent triangles are gathered from every visible group at each
    // build, so that hidden and deleted groups leave none behind.
    transparentItems.clear();
    if (transparentBuffer) {
        glDeleteBuffers(1, &transparentBuffer);
        transparentBuffer = 0;
    }

    for (auto entry : display->groups) {
        Group& group = entry.value;
        // A hidden group is skipped before its change bits are reset, so edits made while it is
        // hidden are still uploaded once it is shown.
        if (!group.visible)
            continue;
        // Device data of another type, or none, is replaced here, which is what makes the
        // static_cast below valid.
        if (!dynamic_cast<V4GroupData*>(group.dispData.get()))
            group.dispData = std::make_unique<V4GroupData>();
        auto& data = static_cast<V4GroupData&>(*group.dispData);
        const unsigned changes = group.changes;
        // Handles one kind of primitive: an absent list is not drawn, a changed one is rebuilt,
        // and an unchanged one is queued with the buffers it already has. Old objects are deleted
        // before the fill, because the fill overwrites their names in the slot.
        auto refresh = [&](Kind kind, bool present, unsigned bit, auto&& fill) {
            if (!present)
                return;
            Buffers& slot = data.slots[kind];
            if (changes & bit) {
                DeleteBuffers(slot);
                fill(slot);
            }
            drawLists[kind].push_back(&slot);
        };
        refresh(Markers, Z3DView::Present(group.markers), DisplayObject::MarkersChanged,
                [&](Buffers& slot) { FillMarkers(slot, *group.markers); });
        refresh(Vectors, Z3DView::Present(group.vectors), DisplayObject::VectorsChanged,
                [&](Buffers& slot) { FillVectors(slot, *group.vectors); });
        refresh(Triangles, Z3DView::Present(group.triangles), DisplayObject::TrianglesChanged,
                [&](Buffers& slot) { FillTriangles(slot, *group.triangles); });
        refresh(Texts, Z3DView::Present(group.texts), DisplayObject::TextsChanged,
                [&](Buffers& slot) { FillTexts(slot, TextItems(*group.texts), true); });
        // Spheres need no buffers of their own. The copied records are turned into one matrix and
        // colour each at drawing time, on a shared mesh.
        refresh(Spheres, Z3DView::Present(group.fixed), DisplayObject::FixedChanged, [&](Buffers& slot) {
            slot.spheres.assign(group.fixed->begin(), group.fixed->end());
        });
        refresh(OverlayMarkers, Z3DView::Present(group.secondMarkers), DisplayObject::SecondMarkersChanged,
                [&](Buffers& slot) { FillMarkers(slot, *group.secondMarkers); });
        refresh(OverlayVectors, Z3DView::Present(group.secondVectors), DisplayObject::SecondVectorsChanged,
                [&](Buffers& slot) { FillVectors(slot, *group.secondVectors); });
        // Overlay texts pass false, so they are shown literally even where the same text in the
        // scene would be set as math.
        refresh(OverlayTexts, Z3DView::Present(group.secondTexts), DisplayObject::SecondTextsChanged,
                [&](Buffers& slot) { FillTexts(slot, TextItems(*group.secondTexts), false); });
        refresh(OverlayTriangles, Z3DView::Present(group.secondTriangles), DisplayObject::SecondTrianglesChanged,
                [&](Buffers& slot) { FillTriangles(slot, *group.secondTriangles); });
        refresh(Callouts, Z3DView::Present(group.callouts), DisplayObject::CalloutsChanged,
                [&](Buffers& slot) { FillCallouts(slot, *group.callouts); });
        Z3DView::GatherTransparent(group, transparentItems);
        // Cleared only after every kind has tested its bit, so one pass takes in all pending
        // changes of the group.
        group.changes = 0;
    }
    display->changed = false;
}

void DisplayBackendGlV4::DrawAll(Kind kind, unsigned mode)
{
    for (const Buffers* record : drawLists[kind]) {
        glLineWidth(record->lineWidth);
        // Only text records carry a texture. Marker records leave unit 0 alone, so the glyph
        // texture bound by Render stays in place through the whole list.
        if (record->texture)
            glBindTextureUnit(0, record->texture);
        glBindVertexArray(record->vertexArray);
        glDrawArrays(mode, 0, record->count);
    }
    glBindVertexArray(0);
}

void DisplayBackendGlV4::Render(int)
{
    if (firstFrame) {
        firstFrame = false;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glDisable(GL_DITHER);
        const Z3DView::Color& background = Z3DView::Defaults().background;
        glClearColor(background.red, background.green, background.blue, 0.0F);
    }
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes filled polygons slightly back in depth, so that lines lying on their edges or faces
    // are not partly hidden by them.
    glPolygonOffset(1.0F, 1.0F);
    const unsigned width = display->windowWidth;
    const unsigned height = display->windowHeight;
    // Needed every frame and not just after a resize, because DrawTriad leaves a small viewport
    // behind.
    glViewport(0, 0, static_cast<int>(width), static_cast<int>(height));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);

    int flags = 0;
    clipVector[0] = clipVector[1] = clipVector[2] = 0.0F;
    // Bits 0 to 2 of clipFlags switch on an axis and bits 4 to 6 pick its side. In the packed
    // flags the axis moves to bits 3 to 5 and the side to bits 0 to 2. With 0x22, axis 1 is on
    // with its side bit set, giving 16 + 2 = 18 in clipVector[3].
    if (display->clipFlags & 0xf) {
        for (int axis = 0; axis < 3; ++axis) {
            if (!(display->clipFlags & (1 << axis)))
                continue;
            glEnable(GL_CLIP_DISTANCE0 + axis);
            flags |= 8 << axis;
            clipVector[axis] = static_cast<float>(display->clipPositions[axis]);
            if (display->clipFlags & (1 << (axis + 4)))
                flags |= 1 << axis;
        }
    }
    clipVector[3] = static_cast<float>(flags);

    // Made when the first markers of either sort appear, then shared by scene and overlay markers
    // for all later frames.
    if (!glyphTexture && (!drawLists[Markers].empty() || !drawLists[OverlayMarkers].empty())) {
        glyphBuffer = MakeBuffer(Z3DView::kMarkerGlyphs, sizeof Z3DView::kMarkerGlyphs);
        glCreateTextures(GL_TEXTURE_BUFFER, 1, &glyphTexture);
        glTextureBuffer(glyphTexture, GL_R8UI, glyphBuffer);
    }
    if (display->showMarkers && !drawLists[Markers].empty()) {
        UseProgram(ShaderProgram::Marker, true, true);
        SetGlyphBox(Program(ShaderProgram::Marker));
        glBindTextureUnit(0, glyphTexture);
        DrawAll(Markers, GL_POINTS);
    }
    if (display->showVectors && !drawLists[Vectors].empty()) {
        UseProgram(ShaderProgram::Line, false, true);
        DrawAll(Vectors, GL_LINES);
    }
    if (display->showPolygons && !drawLists[Triangles].empty()) {
        UseProgram(ShaderProgram::Triangle, false, true);
        glUniform1ui(glGetUniformLocation(Program(ShaderProgram::Triangle), "diff_face_sides"),
                     display->diffFaceSides ? 1 : 0);
        DrawAll(Triangles, GL_TRIANGLES);
    }
    if (display->showText && !drawLists[Texts].empty()) {
        UseProgram(ShaderProgram::Text, true, true);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        DrawAll(Texts, GL_POINTS);
        glDisable(GL_BLEND);
    }
    if (!drawLists[Spheres].empty()) {
        // One unit sphere mesh serves every sphere and is uploaded when the first one is drawn.
        if (!sphereArray) {
            const Z3DView::SphereMesh& mesh = Z3DView::UnitSphere();
            std::vector<float> vertices;
            for (const Trivex& v : mesh.vertices)
                Put(vertices, v);
            glCreateVertexArrays(1, &sphereArray);
            sphereBuffers[0] = MakeBuffer(vertices.data(), vertices.size() * sizeof(float));
            sphereBuffers[1] = MakeBuffer(mesh.triangles, sizeof mesh.triangles);
            FloatAttribute(sphereArray, 0, sphereBuffers[0], 0, 3);
            glVertexArrayElementBuffer(sphereArray, sphereBuffers[1]);
        }
        const unsigned program = Program(ShaderProgram::Sphere);
        glUseProgram(program);
        glBindVertexArray(sphereArray);
        for (const Buffers* record : drawLists[Spheres]) {
            for (const DisplayObject::Fixed& sphere : record->spheres) {
                double model[16];
                double transform[16];
                // The model matrix scales about the origin, and elements 12 to 14, the translation
                // column, then move the centre to the sphere's position. With scale 2 and centre
                // (5, 0, 0), mesh point (1, 0, 0) lands at (7, 0, 0). The product with the
                // combined matrix is made in double on the processor.
                Z3DView::ScaleAboutPoint(model, Trivex(), Z3DView::SphereScale(*display, sphere.size));
                model[12] = sphere.position.x;
                model[13] = sphere.position.y;
                model[14] = sphere.position.z;
                Z3DView::MultMatrix(display->combined, model, transform);
                const float color[3] = {sphere.color.red, sphere.color.green, sphere.color.blue};
                glUniform3fv(glGetUniformLocation(program, "f_color"), 1, color);
                glUniformMatrix4dv(glGetUniformLocation(program, "trans_mtx"), 1, GL_FALSE, transform);
                // 180 indices make 60 triangles; the number has to agree with the index array of
                // the shared mesh.
                glDrawElements(GL_TRIANGLES, 180, GL_UNSIGNED_INT, nullptr);
            }
        }
        glBindVertexArray(0);
    }
    // Comes after the opaque primitives, so that their colours are already there to blend with,
    // and before clipping is switched off, so that the same planes apply.
    if (display->showPolygons)
        DrawTransparent();
    for (int axis = 0; axis < 3; ++axis)
        glDisable(GL_CLIP_DISTANCE0 + axis);
    // From here on the drawing order alone decides what covers what: later overlays lie on top of
    // earlier ones.
    glDisable(GL_DEPTH_TEST);

    if (!drawLists[OverlayTriangles].empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        UseProgram(ShaderProgram::OverlayTriangle, true, false);
        DrawAll(OverlayTriangles, GL_TRIANGLES);
        glDisable(GL_BLEND);
    }
    if (!drawLists[OverlayVectors].empty()) {
        UseProgram(ShaderProgram::OverlayLine, true, false);
        DrawAll(OverlayVectors, GL_LINES);
    }
    if (!drawLists[OverlayMarkers].empty()) {
        UseProgram(ShaderProgram::OverlayMarker, true, false);
        SetGlyphBox(Program(ShaderProgram::OverlayMarker));
        glBindTextureUnit(0, glyphTexture);
        DrawAll(OverlayMarkers, GL_POINTS);
    }
    if (!drawLists[OverlayTexts].empty()) {
        UseProgram(ShaderProgram::OverlayText, true, false);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        DrawAll(OverlayTexts, GL_POINTS);
        glDisable(GL_BLEND);
    }
    if (!drawLists[Callouts].empty()) {
        UseProgram(ShaderProgram::Callout, true, false);
        // The matrix is set by hand because UseProgram with transform set would send the clip
        // planes too.
        glUniformMatrix4dv(glGetUniformLocation(Program(ShaderProgram::Callout), "trans_mtx"), 1, GL_FALSE,
                           display->combined);
        DrawAll(Callouts, GL_LINES);
    }
    if (display->showAxes && triadMade)
        DrawTriad();
    glUseProgram(0);
    glFlush();
}

void DisplayBackendGlV4::DrawTransparent()
{
    if (transparentItems.empty())
        return;
    const int n = static_cast<int>(transparentItems.size());
    // A triangle needs 21 floats: 9 for the corners and 12 for three colours with opacity. Two
    // triangles take 168 bytes, with the colours starting at byte 72. That offset depends on n, so
    // a new count needs both a new buffer and new attribute offsets.
    if (!transparentBuffer || transparentRoom != n) {
        if (transparentBuffer)
            glDeleteBuffers(1, &transparentBuffer);
        glCreateBuffers(1, &transparentBuffer);
        glNamedBufferStorage(transparentBuffer, static_cast<GLsizeiptr>(21 * sizeof(float) * n), nullptr,
                             GL_MAP_WRITE_BIT);
        transparentRoom = n;
        if (!transparentArray)
            glCreateVertexArrays(1, &transparentArray);
        FloatAttribute(transparentArray, 0, transparentBuffer, 0, 3);
        FloatAttribute(transparentArray, 1, transparentBuffer, 36 * static_cast<std::size_t>(n), 4);
    }
    // The order depends on the eye, so it is settled anew every frame.
    Z3DView::SortFarthestFirst(transparentItems, display->camera.eye);
    auto* target = static_cast<float*>(glMapNamedBuffer(transparentBuffer, GL_WRITE_ONLY));
    if (!target)
        return;
    // Must be worked out before the loop, which moves target along. Positions and colours are then
    // written side by side in sorted order, so each corner keeps its own colour.
    float* colors = target + 9 * n;
    for (const TransTriItem& item : transparentItems) {
        for (const Trivex& corner : item.triangle->corners) {
            *target++ = static_cast<float>(corner.x);
            *target++ = static_cast<float>(corner.y);
            *target++ = static_cast<float>(corner.z);
            const Z3DView::Color& color = item.triangle->color;
            for (float value : {color.red, color.green, color.blue, static_cast<float>(item.triangle->opacity)})
                *colors++ = value;
        }
    }
    glUnmapNamedBuffer(transparentBuffer);
    UseProgram(ShaderProgram::Triangle, false, true);
    // The opaque pass uses the same program and may have left this uniform at 1, so it is set back
    // explicitly.
    glUniform1ui(glGetUniformLocation(Program(ShaderProgram::Triangle), "diff_face_sides"), 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(transparentArray);
    glDrawArrays(GL_TRIANGLES, 0, 3 * n);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void DisplayBackendGlV4::DrawTriad()
{
    double ortho[16];
    double view[16];
    double triad[16];
    Z3DView::Ortho(ortho, -1.5, 1.5, -1.5, 1.5, -0.5, 2.0);
    // Looks at the origin using only the view direction and the up vector, so the triad turns with
    // the camera but ignores panning and zoom.
    Z3DView::LookAt(view, Z3DView::ViewDirection(*display), Trivex(), display->camera.up);
    Z3DView::MultMatrix(ortho, view, triad);
    const float noClip[4] = {0, 0, 0, 0};
    // The box is 3 units wide on 100 pixels, so a unit axis seen side-on is about 33 pixels long,
    // and the half unit beyond its end leaves room for the label.
    glViewport(0, 0, 100, 100);
    const unsigned lines = Program(ShaderProgram::Line);
    glUseProgram(lines);
    glUniformMatrix4dv(glGetUniformLocation(lines, "trans_mtx"), 1, GL_FALSE, triad);
    glUniform4fv(glGetUniformLocation(lines, "clip_planes"), 1, noClip);
    glLineWidth(1.0F);
    glBindVertexArray(triadLines.vertexArray);
    glDrawArrays(GL_LINES, 0, triadLines.count);
    const unsigned text = Program(ShaderProgram::Text);
    glUseProgram(text);
    // The text program needs the size of this small viewport in place of the window's, to match
    // the call to glViewport above.
    SetWindow(text, 100, 100);
    glUniformMatrix4dv(glGetUniformLocation(text, "trans_mtx"), 1, GL_FALSE, triad);
    glUniform4fv(glGetUniformLocation(text, "clip_planes"), 1, noClip);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTextureUnit(0, triadLabels.texture);
    glBindVertexArray(triadLabels.vertexArray);
    glDrawArrays(GL_POINTS, 0, triadLabels.count);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}
