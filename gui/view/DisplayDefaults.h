#pragma once
#include "base/String.h"
#include "core/crop/DisplayManager.h"

namespace Z3DView {

/// What every display starts from, read from the settings once per process
/// (at the first display made); later setting changes apply at the next start.
struct DisplayDefaults {
    bool loaded = false;
    Color background{1.0F, 1.0F, 1.0F, 1.0F};
    Color vector{0.0F, 0.0F, 0.0F, 1.0F};
    Color text{0.0F, 0.0F, 0.0F, 1.0F};
    Color polygon{178.0F / 255.0F, 178.0F / 255.0F, 178.0F / 255.0F, 1.0F};
    /// Also of fixed spheres and callouts.
    Color marker{0.0F, 0.0F, 0.0F, 1.0F};
    /// Base line width in pixels.
    double lineWidth = 1.0;
    /// The font file that the text-face path named, as found on this system.
    ZTools::String textFaceFile;
    /// The face's index in the GL text cache; -1 until loaded and when loading failed.
    int textFaceIndex = -1;

    static constexpr int kTextFaceSize = 8;         ///< points
    static constexpr int kTextFaceResolution = 144; ///< dots per inch
};

/// The process's defaults record.
DisplayDefaults& Defaults();
/// Reads the line width and the colours ("z3d_linewidth", "z3d_3d_color") and
/// loads the text face; the display constructor calls it once per process.
void LoadDisplayDefaults();
/// "#rrggbb" as a colour of alpha 1; false (colour untouched) for any other text.
bool ParseColorText(const char* text, Color& color);

/// The text-face path the start-up sets before the first display: a font
/// file, or a Windows font path that is looked up among this system's fonts.
ZTools::String& TextFacePath();
/// The font file for a font path: an existing file as it is; else, by the file's
/// base name, the face fontconfig gives for it ("arial" as "Arial", "msyh" for
/// Simplified Chinese); else DejaVu Sans; empty when there is no font at all.
ZTools::String FontFileFor(const ZTools::String& path);

/// The back-end the start-up asks for: 1 for OpenGL 1.1, 2 (the default) for
/// OpenGL 4.5 when the context offers it.
int& BackendRequest();
/// The back-end for a GL_VERSION text: 2 from version 4.5 on, else 1 (also
/// for a text that does not begin with "major.minor").
int BackendForVersion(const char* versionText);
/// Settles the back-end with a GL context current: initialises GLEW, then 1
/// when asked for, else by the context's version (1 when GLEW failed), with a
/// note on standard error whenever it falls back to 1.
int ChooseBackend();

} // namespace Z3DView
