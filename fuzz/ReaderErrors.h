#pragma once
#include "base/FileIterator.h"
#include "records/HouseFormat.h"

#include <sstream>
#include <string>

namespace ZTools::Fuzz {

/// Runs a reader over the text; the errors every house-format reader declares
/// (a section error, too few values on a line) are normal outcomes.
template <class Read>
void ReadSection(const std::string& text, Read read)
{
    std::istringstream stream(text);
    try {
        read(stream);
    } catch (const HouseFormat::SectionError&) {
    } catch (const FileIterator::NumValuesExc&) {
    }
}

/// The same with a line reader on the text.
template <class Read>
void ReadLines(const std::string& text, Read read)
{
    ReadSection(text, [&read](std::istream& stream) {
        FileIterator lines(stream);
        read(lines);
    });
}

} // namespace ZTools::Fuzz
