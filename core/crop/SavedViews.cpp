/*
 * Writes and reads named camera views as a text section in braces, and reads a bare run of camera
 * numbers from a stream. The names and cameras lists run in parallel, with the reset view at index
 * 0, and the default view is an index into them. The section helpers advance a line, check its
 * field count and then convert, throwing on a mismatch. The section reader fills a local object
 * and moves it out at the very end, so a refusal leaves the caller's views unchanged.
 */
#include "core/crop/SavedViews.h"

#include "base/TextCatalog.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

namespace Z3DView {

namespace {

constexpr const char* Section = "SAVED_VIEWS";

// Callers rely on this not returning: the code after a failed check reads the fields or uses the
// value that the check has just rejected.
[[noreturn]] void Refuse(const ZTools::FileIterator& in, const char* what)
{
    ZTools::HouseFormat::ThrowSectionError<ViewFormatException>(in, Section, what);
}

// The next line of the section; the end of the input inside it is a fault.
void NextLine(ZTools::FileIterator& in)
{
    ZTools::HouseFormat::NextSectionLine<ViewFormatException>(in, Section);
}

double Real(ZTools::FileIterator& in, int field)
{
    const ZTools::String& text = in.Field(field);
    char* end = nullptr;
    // strtod does not clear errno on success, so a stale ERANGE would refuse a good number. The
    // whole field must convert: "1.5x" stops at the x and is refused.
    errno = 0;
    const double value = std::strtod(text.CStr(), &end);
    if (end == text.CStr() || *end != '\0' || errno == ERANGE)
        Refuse(in, "a camera value is not a number");
    return value;
}

int Integer(ZTools::FileIterator& in, int field)
{
    const ZTools::String& text = in.Field(field);
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.CStr(), &end, 10);
    // Where long has 64 bits, 3000000000 converts without ERANGE, so the explicit bounds keep the
    // cast within int. The lower bound also refuses -2147483648.
    if (end == text.CStr() || *end != '\0' || errno == ERANGE || value < -2147483647L || value > 2147483647L)
        Refuse(in, "a whole number was expected");
    return static_cast<int>(value);
}

ZTools::Trivex Triple(ZTools::FileIterator& in)
{
    NextLine(in);
    if (in.Peek() != 3)
        Refuse(in, "a camera line needs three numbers");
    return {Real(in, 0), Real(in, 1), Real(in, 2)};
}

double Single(ZTools::FileIterator& in)
{
    NextLine(in);
    if (in.Peek() != 1)
        Refuse(in, "a camera line needs one number");
    return Real(in, 0);
}

// The line must begin with the keyword and carry one whole number.
int Keyed(ZTools::FileIterator& in, const char* keyword)
{
    NextLine(in);
    // The count is tested before the fields are read; further fields after the number are ignored.
    if (in.Peek() < 2 || in.Field(0) != keyword)
        Refuse(in, ZTools::String::Format("\"%s\" was expected", keyword).CStr());
    return Integer(in, 1);
}

bool IsClosingBrace(ZTools::FileIterator& in)
{
    return in.Peek() == 1 && in.Field(0) == "}";
}

} // namespace

SavedViews::SavedViews()
{
    // ReadSavedViews assigns to names[0] and cameras[0] without appending, so it depends on this
    // first entry.
    names.Append(ZTools::String(ResetViewName(true)));
    cameras.Append(Camera());
}

const char* ResetViewName(bool isDefault)
{
    return ZTools::TextCatalog::Instance().TranslateC(isDefault ? "(reset) (d)" : "(reset)");
}

void WriteCameraText(std::ostream& out, const Camera& camera)
{
    // A stream of its own: the numbers take the default notation whatever
    // the caller's stream was set to.
    std::ostringstream text;
    // The line order must match ReadCameraText. Default notation keeps six significant digits, so
    // 1234.5678 is written as 1234.57.
    for (const ZTools::Trivex* v : {&camera.eye, &camera.target, &camera.up})
        text << v->x << ' ' << v->y << ' ' << v->z << '\n';
    text << camera.fieldOfView << '\n'
         << camera.nearDistance << '\n'
         << camera.farDistance << '\n'
         << (camera.perspective ? 1 : 0) << '\n';
    out << text.str();
}

Camera ReadCameraText(ZTools::FileIterator& in)
{
    Camera camera;
    camera.eye = Triple(in);
    camera.target = Triple(in);
    camera.up = Triple(in);
    camera.fieldOfView = Single(in);
    camera.nearDistance = Single(in);
    camera.farDistance = Single(in);
    NextLine(in);
    if (in.Peek() != 1)
        Refuse(in, "the projection line needs one flag");
    camera.perspective = Integer(in, 0) != 0;
    return camera;
}

bool ReadCameraNumbers(std::istream& in, Camera& camera)
{
    // Three triples, three single numbers and the projection flag make 13. The caller's camera is
    // assigned after all of them convert, so a false return leaves it untouched, though the words
    // read are gone from the stream.
    double values[13];
    for (double& value : values) {
        // Word by word, so that "1e999" or "nan" are refused like any other
        // word that is not a finite number.
        std::string word;
        if (!(in >> word))
            return false;
        char* end = nullptr;
        errno = 0;
        value = std::strtod(word.c_str(), &end);
        if (end == word.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(value))
            return false;
    }
    Camera read;
    read.eye = {values[0], values[1], values[2]};
    read.target = {values[3], values[4], values[5]};
    read.up = {values[6], values[7], values[8]};
    read.fieldOfView = values[9];
    read.nearDistance = values[10];
    read.farDistance = values[11];
    read.perspective = values[12] != 0.0;
    camera = read;
    return true;
}

void WriteSavedViews(std::ostream& out, const SavedViews& views)
{
    out << Section << "\n{\nVERSION: 1\nNUM_VIEWS: " << views.names.Count() << '\n';
    for (int i = 0; i < views.names.Count(); ++i) {
        out << "NAME: " << views.names[i].CStr() << '\n';
        WriteCameraText(out, views.cameras[i]);
    }
    // Index 0 is left out because the reader takes a missing DEFAULT line as 0.
    if (views.names.Count() > 0 && views.defaultView != 0)
        out << "DEFAULT: " << views.defaultView << '\n';
    out << "}\n";
}

void ReadSavedViews(ZTools::FileIterator& in, SavedViews& views)
{
    SavedViews read;
    read.names[0] = ResetViewName(false);
    NextLine(in);
    // The input may stand before the section name or just past it. In the first case this line is
    // the name and the next the brace; in the second it is the brace already. The brace line is
    // skipped without being compared.
    if (in.Peek() > 0 && in.Field(0) == Section)
        NextLine(in); // the brace
    NextLine(in);
    if (in.Peek() < 2 || in.Field(0) != "VERSION:")
        Refuse(in, "\"VERSION:\" was expected");
    if (Integer(in, 1) != 1)
        ZTools::HouseFormat::ThrowSectionError<ViewVersionException>(in, Section, "only version 1 is read");
    const int count = Keyed(in, "NUM_VIEWS:");
    if (count < 0)
        Refuse(in, "the number of views is negative");
    const ZTools::String resetName(ResetViewName(false));
    for (int i = 0; i < count; ++i) {
        NextLine(in);
        if (in.Peek() < 1 || in.Field(0) != "NAME:")
            Refuse(in, "\"NAME:\" was expected");
        if (in.Peek() < 2)
            throw ZTools::FileIterator::NumValuesExc(ZTools::String(in.Line()), in.Name(), in.LineNumber());
        // Just the first word of the name is compared, so with untranslated text both "(reset)"
        // and "(reset) (d)" match. Such an entry replaces the camera at index 0 instead of adding
        // a second reset view.
        const bool resetEntry = i == 0 && in.Field(1) == resetName;
        ZTools::String name = in.Field(1);
        // A name with spaces arrives as several fields and is joined again with single spaces:
        // "NAME: left side" gives "left side".
        for (int field = 2; field < in.Peek(); ++field)
            name += ZTools::String(" ") + in.Field(field);
        const Camera camera = ReadCameraText(in);
        if (resetEntry) {
            read.cameras[0] = camera;
        } else {
            read.names.Append(name);
            read.cameras.Append(camera);
        }
    }
    NextLine(in);
    int defaultView = 0;
    if (!IsClosingBrace(in)) {
        if (in.Peek() < 2 || in.Field(0) != "DEFAULT:")
            Refuse(in, "\"DEFAULT:\" or \"}\" was expected");
        defaultView = Integer(in, 1);
        // The limit is the list length, not the count in the file. Two views without a reset entry
        // make three names, as the constructed one stays at index 0, so 0 to 2 are valid.
        if (defaultView < 0 || defaultView >= read.names.Count())
            Refuse(in, "the default names no view");
        NextLine(in);
        if (!IsClosingBrace(in))
            Refuse(in, "\"}\" was expected");
    }
    read.defaultView = defaultView;
    // The name was set without the default mark above, as the default is known only here; 0 comes
    // from a missing DEFAULT line or an explicit 0.
    if (defaultView == 0)
        read.names[0] = ResetViewName(true);
    views = std::move(read);
}

} // namespace Z3DView
