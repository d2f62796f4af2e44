/*
 * Builds the process-wide record of display defaults from the settings and a font lookup, and
 * decides which OpenGL back-end the process can run. The record lives in one function-local
 * static, as do the font path and the back-end request, so start-up code sets the latter two
 * through the returned references before the first display reads them. Loading a colour runs from
 * the registry text through the parser, with a built-in text as the fallback. The back-end choice
 * is a separate step that needs a GL context current.
 */
#include "gui/view/DisplayDefaults.h"

#include "base/SettingsRegistry.h"
#include "gui/view/GlyphCache.h"

#include <GL/glew.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

using ZTools::String;

namespace Z3DView {

namespace {

// The default is parsed first and the setting over it: ParseColorText leaves the colour alone on a
// malformed text, so a bad setting yields the default.
Color ColorSetting(const char* key, const char* defaultText)
{
    Color color;
    ParseColorText(defaultText, color);
    const String text = ZTools::SettingsRegistry::Instance().ReadString("z3d_3d_color", key, defaultText);
    ParseColorText(text.CStr(), color);
    return color;
}

bool IsFile(const String& path)
{
    // The error_code overload reports an unreadable path as false instead of throwing.
    std::error_code error;
    return !path.IsEmpty() && std::filesystem::is_regular_file(path.CStr(), error);
}

// The file of the face fontconfig matches best for the pattern, or empty.
String MatchFontFile(const char* pattern)
{
    String file;
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!wanted)
        return file;
    // Both substitutions have to run before FcFontMatch, which expects a completed pattern; the
    // null argument selects fontconfig's current configuration.
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, wanted, &result)) {
        FcChar8* path = nullptr;
        // The path belongs to the match, so it is turned into a String before the pattern is
        // destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file = String(reinterpret_cast<const char*>(path));
        FcPatternDestroy(match);
    }
    FcPatternDestroy(wanted);
    return file;
}

// The fontconfig pattern for a Windows font file's base name.
String FontPattern(const String& path)
{
    // The base name of either separator: the start-up names Windows paths.
    const String name = path.PathBaseName();
    const String lower = name.Lower();
    if (lower == String("arial"))
        return String("Arial");
    if (lower == String("msyh"))
        return String(":lang=zh-cn");
    return name;
}

void LoadTextFace(DisplayDefaults& defaults)
{
    // An empty TextFacePath is allowed here: FontFileFor then goes straight to DejaVu Sans. Index
    // -1 marks that no font file was found. The 8 points at 144 dots per inch make 8 × 144 / 72 =
    // 16 pixels.
    defaults.textFaceFile = FontFileFor(TextFacePath());
    defaults.textFaceIndex = defaults.textFaceFile.IsEmpty()
                                 ? -1
                                 : ZTools::AddFace(defaults.textFaceFile, DisplayDefaults::kTextFaceSize,
                                                   DisplayDefaults::kTextFaceResolution);
}

} // namespace

DisplayDefaults& Defaults()
{
    static DisplayDefaults defaults;
    return defaults;
}

bool ParseColorText(const char* text, Color& color)
{
    if (!text || text[0] != '#')
        return false;
    unsigned channels[3];
    for (int c = 0; c < 3; ++c) {
        unsigned value = 0;
        for (int digit = 0; digit < 2; ++digit) {
            // A short text ends the parse at its terminator, which is no hex digit, so nothing
            // behind it is read. In "#b2b2b2" each pair gives 11 × 16 + 2 = 178, stored as 178 /
            // 255.
            const char ch = text[1 + 2 * c + digit];
            int nibble = -1;
            if (ch >= '0' && ch <= '9')
                nibble = ch - '0';
            else if (ch >= 'a' && ch <= 'f')
                nibble = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F')
                nibble = ch - 'A' + 10;
            if (nibble < 0)
                return false;
            value = value * 16 + static_cast<unsigned>(nibble);
        }
        channels[c] = value;
    }
    // Reached only after six digits, so index 7 exists; a longer text such as "#rrggbbaa" is
    // refused.
    if (text[7] != '\0')
        return false;
    color = {static_cast<float>(channels[0]) / 255.0F, static_cast<float>(channels[1]) / 255.0F,
             static_cast<float>(channels[2]) / 255.0F, 1.0F};
    return true;
}

void LoadDisplayDefaults()
{
    DisplayDefaults& defaults = Defaults();
    defaults.loaded = true;
    defaults.lineWidth = ZTools::SettingsRegistry::Instance().ReadReal("z3d_linewidth", "linewidth", 1.0);
    defaults.background = ColorSetting("Background Color", "#ffffff");
    defaults.vector = ColorSetting("Vector Color", "#000000");
    defaults.text = ColorSetting("Text Color", "#000000");
    defaults.polygon = ColorSetting("Polygon Color", "#b2b2b2");
    defaults.marker = ColorSetting("Marker Color", "#000000");
    LoadTextFace(defaults);
}

String& TextFacePath()
{
    static String path;
    return path;
}

String FontFileFor(const String& path)
{
    if (IsFile(path))
        return path;
    if (!path.IsEmpty()) {
        // Fontconfig returns its closest face even for an unknown name, so a non-empty path seldom
        // gets as far as the DejaVu Sans lookup.
        const String found = MatchFontFile(FontPattern(path).CStr());
        if (IsFile(found))
            return found;
    }
    const String fallback = MatchFontFile("DejaVu Sans");
    return IsFile(fallback) ? fallback : String();
}

int& BackendRequest()
{
    static int request = 2;
    return request;
}

int BackendForVersion(const char* versionText)
{
    int major = 0;
    int minor = 0;
    // "4.6.0" gives 2 and "3.3" gives 1. A null text, or one starting with a word, gives 1.
    if (!versionText || std::sscanf(versionText, "%d.%d", &major, &minor) != 2)
        return 1;
    return major > 4 || (major == 4 && minor >= 5) ? 2 : 1;
}

int ChooseBackend()
{
    // Takes effect only when set before glewInit; GLEW then loads entry points that the driver
    // does not list as extensions.
    glewExperimental = GL_TRUE;
    const GLenum error = glewInit();
    if (error != GLEW_OK)
        std::cerr << "glew init error: " << reinterpret_cast<const char*>(glewGetErrorString(error)) << std::endl;
    // Tested after glewInit, so GLEW is set up for either back-end, and a requested 1 returns
    // without the fallback note.
    if (BackendRequest() == 1)
        return 1;
    // The 4.5 back-end reaches its entry points through GLEW.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (error == GLEW_OK && BackendForVersion(version) == 2)
        return 2;
    std::cerr << "OpenGL version 4.5 not available on" << std::endl;
    std::cerr << "this hardware, using OpenGL version 1.1" << std::endl;
    return 1;
}

} // namespace Z3DView
