#pragma once
// Shared steps of the load step and distribution dialogs' tests.
#include <fx.h>

#include <string>
#include <vector>

namespace loads_test {

/// The texts of a list box's items.
inline std::vector<std::string> Items(FX::FXListBox* box)
{
    std::vector<std::string> out;
    for (int i = 0; i < box->getNumItems(); ++i)
        out.push_back(box->getItemText(i).text());
    return out;
}

/// The first window below the window (depth first) that is a T; null when none is.
template <class T>
T* FindChild(FX::FXWindow* window)
{
    for (FX::FXWindow* child = window->getFirst(); child; child = child->getNext()) {
        if (auto* found = dynamic_cast<T*>(child))
            return found;
        if (T* found = FindChild<T>(child))
            return found;
    }
    return nullptr;
}

} // namespace loads_test
