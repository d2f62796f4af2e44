#pragma once
// Finding the NASGRO entries' widgets by their texts and reading them back.
#include "gui/framework/ObsFields.h"

#include <fx.h>

#include <string>

namespace nasgro_test {

/// The first window of type T under root (depth first) whose label text is `text`.
template <class T>
T* FindLabelled(FX::FXWindow* root, const std::string& text)
{
    for (FX::FXWindow* child = root->getFirst(); child; child = child->getNext()) {
        if (auto* labelled = dynamic_cast<T*>(child); labelled && text == labelled->getText().text())
            return labelled;
        if (T* found = FindLabelled<T>(child, text))
            return found;
    }
    return nullptr;
}

/// The shown text of a field.
inline std::string Text(FX::FXTextField* field)
{
    return field->getText().text();
}

/// Whether the field is coloured as holding an invalid value.
inline bool ShownInvalid(const FX::FXTextField* field)
{
    return field->getBackColor() == kInvalidColor;
}

} // namespace nasgro_test
