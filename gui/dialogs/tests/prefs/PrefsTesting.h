#pragma once
// What the preference panel tests share: finding a panel's buttons by label.
#include <fx.h>

namespace PrefsTesting {

/// The button of the kind and label under the window; null when there is none.
template <class Button>
Button* Find(FX::FXWindow* root, const char* label)
{
    for (FX::FXWindow* child = root->getFirst(); child; child = child->getNext()) {
        if (auto* button = dynamic_cast<Button*>(child); button && button->getText() == label)
            return button;
        if (Button* found = Find<Button>(child, label))
            return found;
    }
    return nullptr;
}

} // namespace PrefsTesting
