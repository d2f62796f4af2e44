#include "gui/dialogs/flaw/AnchorAtNodePanel.h"

#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

using namespace FX;

FXIMPLEMENT(AnchorAtNodePanel, Z3DDialogPanel, nullptr, 0)

AnchorAtNodePanel::AnchorAtNodePanel(FXComposite* parent, Z3DDialogBox* owner, const ZTools::List<int>* accepted)
    : Z3DDialogPanel(parent, owner, LAYOUT_FILL_X | LAYOUT_FILL_Y), acceptedNodes(accepted)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* row = new FXHorizontalFrame(column, LAYOUT_FILL_X);
    new FXLabel(row, UiLabel("Node Number: "));
    nodeField = new Z3DIntFieldObs(&nodeNumber, row, 10, nullptr, 0,
                                   FXuint(TEXTFIELD_INTEGER) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
}

// The field observes the panel's own value: it goes first.
AnchorAtNodePanel::~AnchorAtNodePanel()
{
    DeleteChildren(this);
}

bool AnchorAtNodePanel::IsComplete()
{
    return !nodeField->getText().empty();
}

bool AnchorAtNodePanel::CanAccept()
{
    // The field writes its value a moment after the last key: OK pressed
    // sooner must still check the number on screen.
    const FXString text = nodeField->getText().trim();
    char* end = nullptr;
    const long typed = std::strtol(text.text(), &end, 10);
    if (!text.empty() && end && *end == '\0' && typed >= INT_MIN && typed <= INT_MAX)
        nodeNumber.Set(static_cast<int>(typed));
    if (acceptedNodes)
        for (int id : *acceptedNodes)
            if (id == nodeNumber.value)
                return true;
    char message[128];
    std::snprintf(message, sizeof message, UiText("Node %d is not on the symmetry crack surface"), nodeNumber.value);
    Z3DMessages::Warning(this, MBOX_OK, UiText("Surface Node"), "%s", message);
    return false;
}
