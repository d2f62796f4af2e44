/*
 * Parses into a local result that is moved to the caller only on success, with the format chosen
 * by the first field of the first line.
 */
#include "gui/dialogs/model/RetainedFile.h"

#include "base/FileIterator.h"
#include "base/NumberText.h"
#include "records/IntList.h"

namespace ZTools {

bool ReadRetainedFile(std::istream& in, const String& name, RetainedFileContent& out)
{
    FileIterator lines(in, name);
    lines.Next();
    RetainedFileContent read;
    if (lines.More() && lines.Field(0) == "RETAINED_NODES") {
        read.nodes = true;
        // The section reader parses the keyword line itself, so that line is given back first.
        lines.PushBackLine();
        try {
            List<std::int32_t> ids;
            IntList::Read(ids, lines);
            for (std::int32_t id : ids)
                read.ids.Append(id);
        } catch (const HouseFormat::SectionError&) {
            return false;
        } catch (const FileIterator::NumValuesExc&) {
            return false;
        }
    } else {
        // An empty stream ends here too and succeeds with no ids.
        for (; lines.More(); lines.Next())
            read.ids.Append(LeadingInt(lines.Field(0).CStr()));
    }
    out = std::move(read);
    return true;
}

} // namespace ZTools
