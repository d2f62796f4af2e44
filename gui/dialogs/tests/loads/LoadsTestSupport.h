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

} // namespace loads_test
