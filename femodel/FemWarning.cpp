#include "femodel/FemWarning.h"

#include "base/Logger.h"
#include "base/String.h"
#include "base/TextCatalog.h"

#include <cstdarg>

namespace ZTools {

void FemWarning(const char* format, ...)
{
    // The catalogue keeps a translation only when its conversions match the
    // source text's, so the translated text is a safe format for these arguments.
    const char* translated = TextCatalog::Instance().TranslateC(format);
    va_list arguments;
    va_start(arguments, format);
    const String text = String::FormatUnboundedV(translated, arguments);
    va_end(arguments);
    Logger::Instance().Warning("%s", text.CStr());
}

} // namespace ZTools
