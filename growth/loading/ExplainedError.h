#pragma once
#include "base/String.h"
#include "records/HouseFormat.h"

namespace ZTools {

/// A section error of the load-schedule readers that also says what was
/// wrong, after the file, the line and the refused text of its base.
template <class Base>
class ExplainedError : public Base {
public:
    /// Sets the line (from 1) and the refused text of a reader without a file.
    void LocateText(int line, const ZTools::String& text)
    {
        this->Locate(ZTools::String(), line);
        this->lineText = text;
        this->SetMessage(ZTools::String::FormatUnbounded("bad file section at %s: \"%s\"", this->detail.CStr(),
                                                         text.CStr()));
    }
    /// Adds what was wrong to the message.
    void Explain(const char* why)
    {
        reason = why;
        this->SetMessage(ZTools::String::FormatUnbounded("%s: %s", this->what(), why));
    }
    /// Takes over the place and the message of another section error, so that
    /// a reader that reports an inner error under its own class loses nothing.
    void TakePlace(const HouseFormat::SectionError& other)
    {
        this->fileName = other.fileName;
        this->lineNumber = other.lineNumber;
        this->lineText = other.lineText;
        this->detail = other.detail;
        this->SetMessage(other.what());
    }

    ZTools::String reason;   ///< what was wrong; empty when the base message says it all
};

} // namespace ZTools
