#pragma once
// Help documents and the browser: free services of the shell.
#include "base/List.h"
#include "base/String.h"
#include "gui/framework/ViewInterfaces.h"

#include <memory>

class Zorva3DObject;

/// The help directory of the settings ("prog_defs" / "help_dir"), one
/// doubled trailing separator removed.
ZTools::String HelpDirectory();
/// Whether the file-system entry exists.
bool FileExists(const ZTools::String& path);
/// The folder of the documents the program ships (the user's guide and the
/// command reference as HTML, with the guide's pictures): doc/zorva3d beside
/// the installation directory (ZORVA3D_PATH). An installed program keeps its
/// run-time files in P/share/zorva3d and its documents in
/// P/share/doc/zorva3d; the build puts them in doc/zorva3d of the build
/// tree, beside the folder of the program it builds. Empty when the
/// installation directory is not known.
ZTools::String ShippedDocumentDirectory();
/// The "file://" address of a path made absolute, percent-encoded
/// ("/a b.pdf" gives "file:///a%20b.pdf").
ZTools::String DocumentAddress(const ZTools::String& path);
/// Opens the document in the user's browser, at the section (an anchor of
/// the page) when one is named.
void OpenDocument(const ZTools::String& path, const ZTools::String& section = ZTools::String());
/// Lets the user find a help document (of the extension, "pdf" or "html"),
/// saying in which folders it was looked for; the chosen directory becomes
/// the help directory and the document is opened (at the section, when one
/// is named). False when cancelled; `path` gets the document's address.
bool LocateHelpDocument(Zorva3DObject* application, const ZTools::String& title, const ZTools::String& extension,
                        const ZTools::List<ZTools::String>& searched, ZTools::String& path,
                        const ZTools::String& section = ZTools::String());
/// Starts the user's browser on the address without waiting for it (the
/// ended child is reaped); a warning when it cannot be started.
void StartBrowser(const ZTools::String& address);

/// What a result viewer copies from the application: the model display
/// (an empty one without a model) and the main view's state.
struct ViewerModel {
    explicit ViewerModel(Zorva3DObject& app);
    std::unique_ptr<Z3DView::DisplayManager> empty;
    const Z3DView::DisplayManager* model = nullptr;
    Z3DView::ViewState viewState;
};
