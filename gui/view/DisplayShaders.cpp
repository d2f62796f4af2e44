#include "gui/view/DisplayShaders.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"

#include <GL/glew.h>

#include <string>

namespace Z3DView {
namespace {

// Pieces shared by several stages.
const char* const kHeader = "#version 450 core\n";
const char* const kTransform = R"(
// clip_planes.w holds a flag per axis: bit a flips the kept side, bit a + 3
// puts the plane in use. An unused plane gets a distance that keeps every
// point, since some drivers clip on whatever distance the shader writes even
// with GL_CLIP_DISTANCEi disabled.
uniform dmat4 trans_mtx;
uniform vec4 clip_planes;
out gl_PerVertex { vec4 gl_Position; float gl_ClipDistance[3]; };
void Transform(vec3 p)
{
    gl_Position = vec4(trans_mtx * dvec4(p, 1.0));
    int flags = int(clip_planes.w);
    for (int a = 0; a < 3; ++a) {
        if ((flags & (8 << a)) == 0)
            gl_ClipDistance[a] = 1.0;
        else
            gl_ClipDistance[a] = (flags & (1 << a)) != 0 ? clip_planes[a] - p[a] : p[a] - clip_planes[a];
    }
}
)";
const char* const kWindow = R"(
uniform uint window_width;
uniform uint window_height;
vec4 WindowPoint(vec3 p)
{
    return vec4(2.0 * p.x / float(window_width) - 1.0, 2.0 * p.y / float(window_height) - 1.0, 0.0, 1.0);
}
)";
// Moves a clip-space point to the lower-left corner of its pixel.
const char* const kSnap = R"(
uniform uint window_width;
uniform uint window_height;
in gl_PerVertex { vec4 gl_Position; float gl_ClipDistance[3]; } gl_in[];
out gl_PerVertex { vec4 gl_Position; float gl_ClipDistance[3]; };
vec2 PixelSize() { return vec2(2.0 / float(window_width), 2.0 / float(window_height)); }
ivec2 SnappedPixel(vec4 p)
{
    vec2 n = p.xy / p.w;
    return ivec2(int((n.x + 1.0) / PixelSize().x), int((n.y + 1.0) / PixelSize().y));
}
void Corner(ivec2 pixel, float depth)
{
    gl_Position = vec4(vec2(pixel) * PixelSize() - 1.0, depth, 1.0);
    for (int a = 0; a < 3; ++a)
        gl_ClipDistance[a] = gl_in[0].gl_ClipDistance[a];
    EmitVertex();
}
)";

const char* const kMarkerVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 color;
layout(location = 2) in uint offset;
out vec3 m_color;
out uint m_offset;
void main() { Transform(position); m_color = color; m_offset = offset; }
)";
const char* const kOverlayMarkerVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 color;
layout(location = 2) in uint offset;
out vec3 m_color;
out uint m_offset;
out gl_PerVertex { vec4 gl_Position; float gl_ClipDistance[3]; };
void main()
{
    gl_Position = WindowPoint(position);
    for (int a = 0; a < 3; ++a)
        gl_ClipDistance[a] = 0.0;
    m_color = color;
    m_offset = offset;
}
)";
const char* const kMarkerGeometry = R"(
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;
uniform uint m_width;
uniform uint m_height;
uniform uint m_orig_x;
uniform uint m_orig_y;
in vec3 m_color[];
in uint m_offset[];
flat out ivec2 mrk_coord;
flat out vec3 mrk_color;
flat out uint mrk_width;
flat out uint mrk_offset;
void main()
{
    vec4 p = gl_in[0].gl_Position;
    ivec2 corner = SnappedPixel(p) - ivec2(int(m_orig_x), int(m_orig_y));
    ivec2 size = ivec2(int(m_width), int(m_height));
    float depth = p.z / p.w;
    for (int i = 0; i < 4; ++i) {
        mrk_coord = corner;
        mrk_color = m_color[0];
        mrk_width = m_width;
        mrk_offset = m_offset[0];
        Corner(corner + ivec2(i % 2, i / 2) * size, depth);
    }
    EndPrimitive();
}
)";
// The most significant bit of a glyph row is its leftmost pixel.
const char* const kMarkerFragment = R"(
layout(binding = 0) uniform usamplerBuffer TextTexture;
flat in ivec2 mrk_coord;
flat in vec3 mrk_color;
flat in uint mrk_width;
flat in uint mrk_offset;
out vec4 frag_color;
void main()
{
    ivec2 loc = ivec2(gl_FragCoord.xy) - mrk_coord;
    uint row = texelFetch(TextTexture, int(mrk_offset) + loc.y).r;
    if ((row & (0x80u >> uint(loc.x))) == 0u)
        discard;
    frag_color = vec4(mrk_color, 1.0);
}
)";

const char* const kLineVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 color;
out vec3 l_color;
void main() { Transform(position); l_color = color; }
)";
const char* const kOverlayLineVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 color;
out vec3 l_color;
void main() { gl_Position = WindowPoint(position); l_color = color; }
)";
const char* const kLineFragment = R"(
in vec3 l_color;
out vec4 frag_color;
void main() { frag_color = vec4(l_color, 1.0); }
)";

const char* const kTriangleVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
out vec4 pass_color;
void main() { Transform(position); pass_color = color; }
)";
const char* const kTriangleGeometry = R"(
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
uniform bool diff_face_sides;
in gl_PerVertex { vec4 gl_Position; float gl_ClipDistance[3]; } gl_in[];
out gl_PerVertex { vec4 gl_Position; float gl_ClipDistance[3]; };
in vec4 pass_color[];
out vec4 v_color;
const vec3 l0 = vec3(0.0, -0.707106781, -0.707106781);
const vec3 l1 = vec3(0.577350269, 0.577350269, -0.577350269);
const vec3 l2 = vec3(-0.577350269, 0.577350269, -0.577350269);
void main()
{
    vec3 p0 = gl_in[0].gl_Position.xyz;
    vec3 n = normalize(cross(gl_in[2].gl_Position.xyz - p0, gl_in[1].gl_Position.xyz - p0));
    vec3 base = pass_color[0].rgb;
    if (diff_face_sides && n.z > 0.0)
        base *= 0.5;
    vec3 shaded = clamp(0.70 * base + 0.25 * abs(dot(n, l0) + dot(n, l1) + dot(n, l2)) * base, 0.0, 1.0);
    for (int i = 0; i < 3; ++i) {
        gl_Position = gl_in[i].gl_Position;
        for (int a = 0; a < 3; ++a)
            gl_ClipDistance[a] = gl_in[i].gl_ClipDistance[a];
        v_color = vec4(shaded, pass_color[i].a);
        EmitVertex();
    }
    EndPrimitive();
}
)";
const char* const kColorFragment = R"(
in vec4 v_color;
out vec4 frag_color;
void main() { frag_color = v_color; }
)";
const char* const kOverlayTriangleVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
out vec4 v_color;
void main() { gl_Position = WindowPoint(position); v_color = color; }
)";

const char* const kTextVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 color;
layout(location = 2) in uvec4 t_params;
out vec3 t_color;
out uvec4 t_param;
void main() { Transform(position); t_color = color; t_param = t_params; }
)";
const char* const kOverlayTextVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 color;
layout(location = 2) in uvec4 t_params;
out vec3 t_color;
out uvec4 t_param;
out gl_PerVertex { vec4 gl_Position; float gl_ClipDistance[3]; };
void main()
{
    gl_Position = WindowPoint(position);
    for (int a = 0; a < 3; ++a)
        gl_ClipDistance[a] = 0.0;
    t_color = color;
    t_param = t_params;
}
)";
// The image's baseline runs through the anchor's pixel row.
const char* const kTextGeometry = R"(
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;
in vec3 t_color[];
in uvec4 t_param[];
flat out ivec2 tex_coord;
flat out vec3 tex_color;
flat out uint tex_width;
flat out uint tex_offset;
void main()
{
    vec4 p = gl_in[0].gl_Position;
    uvec4 params = t_param[0];
    ivec2 corner = SnappedPixel(p) - ivec2(0, int(params.z));
    ivec2 size = ivec2(int(params.x), int(params.y + params.z));
    float depth = p.z / p.w;
    for (int i = 0; i < 4; ++i) {
        tex_coord = corner;
        tex_color = t_color[0];
        tex_width = params.x;
        tex_offset = params.w;
        Corner(corner + ivec2(i % 2, i / 2) * size, depth);
    }
    EndPrimitive();
}
)";
const char* const kTextFragment = R"(
layout(binding = 0) uniform usamplerBuffer TextTexture;
flat in ivec2 tex_coord;
flat in vec3 tex_color;
flat in uint tex_width;
flat in uint tex_offset;
out vec4 frag_color;
void main()
{
    ivec2 loc = ivec2(gl_FragCoord.xy) - tex_coord;
    uint r = texelFetch(TextTexture, int(tex_offset) + loc.y * int(tex_width) + loc.x).r;
    if (r == 0u)
        discard;
    frag_color = vec4(tex_color, float(r) / 255.0);
}
)";

const char* const kSphereVertex = R"(
layout(location = 0) in vec3 pos_norm;
uniform dmat4 trans_mtx;
uniform vec3 f_color;
out vec4 v_color;
const vec3 l0 = vec3(0.0, -0.707106781, -0.707106781);
const vec3 l1 = vec3(0.577350269, 0.577350269, -0.577350269);
const vec3 l2 = vec3(-0.577350269, 0.577350269, -0.577350269);
void main()
{
    gl_Position = vec4(trans_mtx * dvec4(pos_norm, 1.0));
    vec3 n = pos_norm;
    float light = -dot(n, l0) - dot(n, l1) - dot(n, l2);
    v_color = vec4(clamp(0.70 * f_color + 0.25 * light * f_color, 0.0, 1.0), 1.0);
}
)";

const char* const kCalloutVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 color;
out vec3 pass_color;
void main() { gl_Position = vec4(position, 1.0); pass_color = color; }
)";
// A callout whose anchor lies outside the depth range is not drawn at all.
const char* const kCalloutGeometry = R"(
layout(lines) in;
layout(line_strip, max_vertices = 6) out;
uniform dmat4 trans_mtx;
in vec3 pass_color[];
out vec3 l_color;
void Point(vec2 pixel)
{
    gl_Position = vec4(2.0 * pixel.x / float(window_width) - 1.0, 2.0 * pixel.y / float(window_height) - 1.0, 0.0, 1.0);
    l_color = pass_color[0];
    EmitVertex();
}
void main()
{
    vec2 tail = gl_in[0].gl_Position.xy;
    vec4 head = vec4(trans_mtx * dvec4(gl_in[1].gl_Position.xyz, 1.0));
    float depth = head.z / head.w;
    if (!(depth > -1.0 && depth < 1.0))
        return;
    vec2 h = vec2(float(window_width) * (head.x / head.w + 1.0) / 2.0,
                  float(window_height) * (head.y / head.w + 1.0) / 2.0);
    Point(h);
    Point(tail);
    EndPrimitive();
    float ang = atan(h.y - tail.y, h.x - tail.x);
    float c = cos(ang);
    float s = sin(ang);
    Point(h);
    Point(vec2(h.x - 10.0 * c - 4.0 * s, h.y - 10.0 * s + 4.0 * c));
    EndPrimitive();
    Point(h);
    Point(vec2(h.x - 10.0 * c + 4.0 * s, h.y - 10.0 * s - 4.0 * c));
    EndPrimitive();
}
)";
const char* const kCalloutWindow = R"(
uniform uint window_width;
uniform uint window_height;
)";

std::string Join(std::initializer_list<const char*> parts)
{
    std::string text = kHeader;
    for (const char* part : parts)
        text += part;
    return text;
}

unsigned CompileStage(GLenum type, const std::string& source, const char* message, int logBytes)
{
    const unsigned shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    int status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        std::string log(static_cast<std::size_t>(logBytes), '\0');
        glGetShaderInfoLog(shader, logBytes, nullptr, log.data());
        ZTools::Logger::Instance().Warning(ZTools::TextCatalog::Instance().TranslateC(message), log.c_str());
    }
    return shader;
}

} // namespace

unsigned CompileProgram(const char* vertex, const char* geometry, const char* fragment)
{
    unsigned shaders[3] = {0, 0, 0};
    shaders[0] = CompileStage(GL_VERTEX_SHADER, vertex, "Vertex shader compile error %s", 1024);
    if (geometry)
        shaders[1] = CompileStage(GL_GEOMETRY_SHADER, geometry, "Geometry shader compile error %s", 1024);
    shaders[2] = CompileStage(GL_FRAGMENT_SHADER, fragment, "Fragment shader compile error %s", 2048);
    const unsigned program = glCreateProgram();
    for (unsigned shader : shaders)
        if (shader)
            glAttachShader(program, shader);
    glLinkProgram(program);
    int status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        std::string log(2048, '\0');
        glGetProgramInfoLog(program, 2048, nullptr, log.data());
        ZTools::Logger::Instance().Warning(
            ZTools::TextCatalog::Instance().TranslateC("Shader program link error %s"), log.c_str());
    }
    for (unsigned shader : shaders) {
        if (shader) {
            glDetachShader(program, shader);
            glDeleteShader(shader);
        }
    }
    return program;
}

unsigned MakeShaderProgram(ShaderProgram kind)
{
    std::string vertex;
    std::string geometry;
    std::string fragment;
    switch (kind) {
    case ShaderProgram::Marker:
        vertex = Join({kTransform, kMarkerVertex});
        geometry = Join({kSnap, kMarkerGeometry});
        fragment = Join({kMarkerFragment});
        break;
    case ShaderProgram::OverlayMarker:
        vertex = Join({kWindow, kOverlayMarkerVertex});
        geometry = Join({kSnap, kMarkerGeometry});
        fragment = Join({kMarkerFragment});
        break;
    case ShaderProgram::Line:
        vertex = Join({kTransform, kLineVertex});
        fragment = Join({kLineFragment});
        break;
    case ShaderProgram::OverlayLine:
        vertex = Join({kWindow, kOverlayLineVertex});
        fragment = Join({kLineFragment});
        break;
    case ShaderProgram::Triangle:
        vertex = Join({kTransform, kTriangleVertex});
        geometry = Join({kTriangleGeometry});
        fragment = Join({kColorFragment});
        break;
    case ShaderProgram::OverlayTriangle:
        vertex = Join({kWindow, kOverlayTriangleVertex});
        fragment = Join({kColorFragment});
        break;
    case ShaderProgram::Text:
        vertex = Join({kTransform, kTextVertex});
        geometry = Join({kSnap, kTextGeometry});
        fragment = Join({kTextFragment});
        break;
    case ShaderProgram::OverlayText:
        vertex = Join({kWindow, kOverlayTextVertex});
        geometry = Join({kSnap, kTextGeometry});
        fragment = Join({kTextFragment});
        break;
    case ShaderProgram::Sphere:
        vertex = Join({kSphereVertex});
        fragment = Join({kColorFragment});
        break;
    case ShaderProgram::Callout:
        vertex = Join({kCalloutVertex});
        geometry = Join({kCalloutWindow, kCalloutGeometry});
        fragment = Join({kLineFragment});
        break;
    }
    return CompileProgram(vertex.c_str(), geometry.empty() ? nullptr : geometry.c_str(), fragment.c_str());
}

} // namespace Z3DView
