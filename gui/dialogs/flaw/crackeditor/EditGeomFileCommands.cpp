// The editor's File menu: reading and saving flaw files and writing the
// crack surface as an ASCII STL file.
#include "base/ExceptBase.h"
#include "flaws/EditCrackGeom.h"
#include "flaws/FlawGeometry.h"
#include "geometry/SearchTreeSpline.h"
#include "gui/dialogs/flaw/crackeditor/CrackEditorFiles.h"
#include "gui/dialogs/flaw/crackeditor/EditGeomDialog.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/UiText.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

using namespace FX;
using ZTools::String;

namespace {

/// Asks for a file of the extension and saves what the writer produces; a
/// failed write is reported and leaves the old file.
void SaveAs(FXWindow* owner, const char* extension, const std::function<bool(std::ostream&)>& write)
{
    String fileName;
    if (!AskSaveFile(owner, String(extension), String("Crack geometry"), fileName))
        return;
    std::ostringstream text;
    if (!write(text) || !ReplaceWithText(fileName, text.str()))
        ShowWriteError(owner, fileName);
}

} // namespace

long EditGeomPanel::onCmdReadCrack(FXObject*, FXSelector, void*)
{
    std::ifstream in;
    String fileName;
    if (AskOpenFile(this, String("crk"), String("Flaw Definition"), in, fileName,
                    String(UiText("Locate a .crk flaw file")))) {
        if (activeOperation)
            EndOperation();
        try {
            const std::unique_ptr<ZTools::FlawGeometry> flaw = ZTools::FlawGeometry::ReadFile(in);
            model = std::make_unique<ZTools::EditCrackGeom>(*flaw, surfaceTree);
        } catch (const ZTools::ExceptBase& error) {
            // A rejected file changes nothing; the reader's text says what was wrong where.
            ShowErrorBox(this, String(UiText("Error reading .crk file")),
                         String::FormatUnbounded("%s:\n%s", fileName.CStr(), error.what()));
        }
        in.close();
    }
    RebuildFeatureDisplay();
    return 1;
}

long EditGeomPanel::onCmdSaveCrack(FXObject*, FXSelector, void*)
{
    SaveAs(this, "crk", [this](std::ostream& out) {
        model->ToFlawGeometry()->Write(out);
        return static_cast<bool>(out);
    });
    return 1;
}

long EditGeomPanel::onCmdSaveStl(FXObject*, FXSelector, void*)
{
    SaveAs(this, "stl", [this](std::ostream& out) { return ZTools::WriteCrackStl(*model, out); });
    return 1;
}
