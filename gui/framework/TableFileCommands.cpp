/*
 * Joins the file dialogs to the table readers and writers, one function per kind of table and
 * direction. Each one asks for a file, gets back an open stream and its name, and passes the
 * stream to the matching ZTools routine. If the dialog yields no file, the function returns at
 * once, before the caller's data is touched or anything is written. Writers end in Finish, which
 * turns a failed write into a message and a false result.
 */
#include "gui/framework/TableFileCommands.h"

#include "gui/framework/FileDialogs.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/UiText.h"

#include <fstream>

using ZTools::List;
using ZTools::String;

namespace {

// The type names are shown translated; the dialogs do not translate callers' names.
List<String> Names(std::initializer_list<const char*> names)
{
    List<String> list;
    for (const char* name : names)
        list.Append(String(UiText(name)));
    return list;
}

// Not translated, unlike the type names: these are parts of file names. The two lists are matched
// by position, so they need the same length and order.
List<String> Extensions(std::initializer_list<const char*> extensions)
{
    List<String> list;
    for (const char* extension : extensions)
        list.Append(String(extension));
    return list;
}

// A file that could not be written completely is reported, so the user does
// not take a truncated file for the saved table.
bool Finish(FX::FXWindow* owner, SaveFileStream& out, const String& fileName)
{
    // Closing writes out what is still buffered and can itself fail, on a full disk for example,
    // so the stream is tested only afterwards.
    out.close();
    if (out)
        return true;
    ShowWriteError(owner, fileName);
    return false;
}

// Shared by curve and scatter points, which are saved in the same format although they are read by
// different routines.
bool AskWritePoints(FX::FXWindow* owner, const ZTools::TablePoints& points)
{
    SaveFileStream out;
    String fileName;
    if (!AskSaveFile(owner, Extensions({"txt"}), Names({"Text"}), out, fileName))
        return false;
    ZTools::WritePoints(out, points);
    return Finish(owner, out, fileName);
}

} // namespace

bool AskReadCurvePoints(FX::FXWindow* owner, ZTools::TablePoints& points)
{
    std::ifstream in;
    String fileName;
    if (!AskOpenFile(owner, Extensions({"txt"}), Names({"Text"}), in, fileName))
        return false;
    // Replaces the caller's points rather than adding to them. The result is true once a file was
    // opened, whatever the reader found in it.
    points = ZTools::ReadCurvePoints(in);
    return true;
}

bool AskSaveCurvePoints(FX::FXWindow* owner, const ZTools::TablePoints& points)
{
    return AskWritePoints(owner, points);
}

// The reader gets only the stream, so the file type picked in the dialog has no influence on how
// the text is split.
bool AskReadGridTable(FX::FXWindow* owner, ZTools::TableGrid& grid)
{
    std::ifstream in;
    String fileName;
    if (!AskOpenFile(owner, Extensions({"txt", "csv"}), Names({"Space or tab separated", "Comma separated values"}), in,
                     fileName))
        return false;
    grid = ZTools::ReadGridTable(in);
    return true;
}

bool AskSaveGridTable(FX::FXWindow* owner, const ZTools::TableGrid& grid)
{
    SaveFileStream out;
    String fileName;
    if (!AskSaveFile(owner, Extensions({"txt", "csv"}), Names({"Tab separated values", "Comma separated values"}), out,
                     fileName))
        return false;
    // The delimiter depends on the name that AskSaveFile filled in, so it can be worked out only
    // after the dialog.
    ZTools::WriteGridTable(out, grid, ZTools::GridDelimiterFor(fileName));
    return Finish(owner, out, fileName);
}

bool AskReadScatterPoints(FX::FXWindow* owner, ZTools::TablePoints& points)
{
    std::ifstream in;
    String fileName;
    if (!AskOpenFile(owner, Extensions({"txt"}), Names({"Text"}), in, fileName))
        return false;
    points = ZTools::ReadScatterPoints(in);
    return true;
}

bool AskSaveScatterPoints(FX::FXWindow* owner, const ZTools::TablePoints& points)
{
    return AskWritePoints(owner, points);
}

// The old values are lost once a file has been opened, even if the new list is shorter.
bool AskReadValueList(FX::FXWindow* owner, List<double>& values)
{
    std::ifstream in;
    String fileName;
    if (!AskOpenFile(owner, Extensions({"txt"}), Names({"Text"}), in, fileName))
        return false;
    values = ZTools::ReadValueList(in);
    return true;
}

bool AskSaveValueList(FX::FXWindow* owner, const List<double>& values)
{
    SaveFileStream out;
    String fileName;
    if (!AskSaveFile(owner, Extensions({"txt"}), Names({"Text"}), out, fileName))
        return false;
    ZTools::WriteValueList(out, values);
    return Finish(owner, out, fileName);
}

// False covers both no file and a wrong format. The second case has already been reported here, so
// callers should not show a message of their own.
bool AskReadCurveFamilyCsv(FX::FXWindow* owner, ZTools::InterpFunc2D& family)
{
    std::ifstream in;
    String fileName;
    if (!AskOpenFile(owner, Extensions({"csv"}), Names({"Comma separated"}), in, fileName))
        return false;
    // The reader works directly on the caller's family; no copy is kept here to return to.
    if (ZTools::ReadCurveFamilyCsv(in, family))
        return true;
    ShowErrorBox(owner, String(UiText("File read Error")),
                 String(UiText("This file does not appear to have the proper format")));
    return false;
}

// Gives -1 when no file was opened, otherwise the reader's own result. Compare it with -1 rather
// than using it as a condition, because -1 counts as true.
int AskReadCurveFamilyTable(FX::FXWindow* owner, ZTools::InterpFunc2D& family)
{
    std::ifstream in;
    String fileName;
    if (!AskOpenFile(owner, Extensions({"txt"}), Names({"Text"}), in, fileName))
        return -1;
    return ZTools::ReadCurveFamilyTable(in, family);
}

// The three labels go to the writer unchanged, so any translation is up to the caller.
bool AskSaveCurveFamily(FX::FXWindow* owner, const ZTools::InterpFunc2D& family, const String& keyLabel,
                        const String& xLabel, const String& yLabel)
{
    SaveFileStream out;
    String fileName;
    if (!AskSaveFile(owner, Extensions({"csv"}), Names({"Comma separated"}), out, fileName))
        return false;
    ZTools::WriteCurveFamilyCsv(out, family, keyLabel, xLabel, yLabel);
    return Finish(owner, out, fileName);
}
