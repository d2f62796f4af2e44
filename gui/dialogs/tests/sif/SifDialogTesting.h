#pragma once
// What the growth result window tests share: the file dialogs answered with
// a path in the test's home, as a user picks it.
#include "core/Z3DCore.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/DisplayObject.h"

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace sif_test {

/// A viewer's option word as the core table writers' flag list.
inline ZTools::List<ZCore::Z3DCore::WriteSifFlags> WriterFlags(std::uint32_t options)
{
    ZTools::List<ZCore::Z3DCore::WriteSifFlags> flags;
    for (int bit = 0; bit < 32; ++bit)
        if ((options >> bit) & 1u)
            flags.Append(static_cast<ZCore::Z3DCore::WriteSifFlags>(1u << bit));
    return flags;
}

/// The model a viewer copies: a solid of one line.
inline void AddViewerModel(DisplayObject& model)
{
    model.PushGroup("solid");
    model.AddVector(ZTools::Trivex(0, 0, 0), ZTools::Trivex(1, 1, 1));
    model.PopGroup();
}

/// The items of the list box.
inline std::vector<std::string> ListItems(FX::FXListBox* list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list->getNumItems(); ++i)
        items.emplace_back(list->getItem(i).text());
    return items;
}

/// Writes the file into the test's home and returns its path.
inline std::string HomeFile(const std::string& name, const std::string& text)
{
    const std::string path = GuiTest::HomeDirectory() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

/// Answers the next file dialog, open or save, with the path; `then` runs
/// first when the choice will bring up another modal box.
inline void AnswerFile(const std::string& path, std::function<void()> then = nullptr)
{
    GuiTest::AnswerModal([path, then](FX::FXWindow* modal) {
        auto* box = dynamic_cast<Z3DDialogBox*>(modal);
        auto* browser = box ? dynamic_cast<Z3DFilePanel*>(box->Panel()) : nullptr;
        if (!browser) {
            ADD_FAILURE() << "not a file dialog";
            modal->handle(nullptr, FXSEL(FX::SEL_COMMAND, FX::FXDialogBox::ID_CANCEL), nullptr);
            return;
        }
        if (then)
            then();
        // A save dialog joins its directory and name; an open dialog takes the path whole.
        if (browser->mode == Z3DFilePanel::SAVE_FILE) {
            browser->fileName.Set(ZTools::String(path.substr(path.rfind('/') + 1).c_str()));
            browser->path.Set(ZTools::String(path.substr(0, path.rfind('/')).c_str()));
        } else {
            browser->path.Set(ZTools::String(path.c_str()));
        }
        box->handle(box->acceptButton, FXSEL(FX::SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
}

} // namespace sif_test
