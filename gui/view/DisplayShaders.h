#pragma once

/// The GLSL programs of the OpenGL 4.5 back-end, one per primitive kind.
namespace Z3DView {

enum class ShaderProgram {
    Marker,
    Line,
    Text,
    Triangle,
    Sphere,
    OverlayMarker,
    OverlayLine,
    OverlayText,
    OverlayTriangle,
    Callout,
};
inline constexpr int kShaderPrograms = 10;

/// Compiles and links the program of that kind; a stage that does not compile
/// or a link that fails is logged as a warning and the handle returned anyway.
unsigned MakeShaderProgram(ShaderProgram kind);
/// Compiles and links the stages (geometry may be null) into a program.
unsigned CompileProgram(const char* vertex, const char* geometry, const char* fragment);

} // namespace Z3DView
