#pragma once
// Answers to the message boxes and step dialogs of the growth page tests.
#include <fx.h>

#include <string>

namespace growth_testing {

/// The first label text of the window's tree that is not empty and not a
/// button's: a message box's message.
inline std::string MessageText(FX::FXWindow* window)
{
    for (FX::FXWindow* child = window->getFirst(); child; child = child->getNext()) {
        auto* label = dynamic_cast<FX::FXLabel*>(child);
        if (label && !dynamic_cast<FX::FXButton*>(child) && !label->getText().empty())
            return label->getText().text();
        const std::string inner = MessageText(child);
        if (!inner.empty())
            return inner;
    }
    return std::string();
}

/// A message box's caption and message, kept when it is answered with OK.
struct Message {
    std::string caption;
    std::string text;
};

} // namespace growth_testing
