#pragma once
// The framework's user-visible texts pass through the UI-text catalogue once,
// when a widget is built.
#include "base/TextCatalog.h"

#include <fx.h>

/// The catalogue's translation of a UI text (valid until the next two calls).
inline const char* UiText(const char* text)
{
    return ZTools::TextCatalog::Instance().TranslateC(text);
}

/// The translation as a toolkit string, kept by the caller.
inline FX::FXString UiLabel(const char* text)
{
    return FX::FXString(UiText(text));
}
