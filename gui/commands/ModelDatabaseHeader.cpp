/*
 * Turns the text of a model database into a header record in two passes over one line iterator.
 * The first pass takes the version, then the original model name, then the file names of the
 * static block behind it; the second starts again from the top and collects the extra load files.
 * The record is filled locally and handed out at the end, so a failed read leaves the caller's
 * record alone. A separate helper cuts the full-deck marker out of a mesh name.
 */
#include "gui/commands/ModelDatabaseHeader.h"

#include "base/FileIterator.h"
#include "base/NumberText.h"

#include <cstring>

namespace ZTools {

namespace {

bool FirstFieldIs(FileIterator& lines, const char* keyword)
{
    // The field count is checked before field 0 is read, so an exhausted stream or a line without
    // fields is no match.
    return lines.More() && lines.Peek() > 0 && std::strcmp(lines.Field(0).CStr(), keyword) == 0;
}

/// The fields after the keyword joined by single blanks; empty for a keyword alone.
String Rest(FileIterator& lines)
{
    return lines.Peek() > 1 ? lines.RestOfLine() : String();
}

/// The whole line, its fields joined by single blanks.
String WholeLine(FileIterator& lines)
{
    List<String> fields;
    const int count = lines.Peek();
    for (int i = 0; i < count; ++i)
        fields.Append(lines.Field(i));
    return String::Join(fields, ' ');
}

/// A count from the text; 0 for a missing or negative one.
int Count(const String& text)
{
    const int value = LeadingInt(text.CStr());
    return value < 0 ? 0 : value;
}

void ReadStaticMeta(FileIterator& lines, ModelDatabaseHeader& header)
{
    for (lines.Next(); lines.More(); lines.Next()) {
        const String& keyword = lines.Field(0);
        if (keyword == ")" && lines.Peek() == 1)
            return;
        if (keyword == "MESH_FILE:") {
            header.meshFile = Rest(lines);
        } else if (keyword == "RSLT_FILE:") {
            header.resultsFile = Rest(lines);
        } else if (keyword == "GLOBAL_FILE:") {
            header.globalFile = Rest(lines);
            // With mesh and results already named, nothing more is needed from the block;
            // otherwise the scan goes on to the lone ")" or the end of the stream.
            if (!header.meshFile.IsEmpty() && !header.resultsFile.IsEmpty())
                return;
        }
    }
}

void ReadExtraFiles(FileIterator& lines, ModelDatabaseHeader& header)
{
    for (lines.Next(); lines.More(); lines.Next()) {
        if (!FirstFieldIs(lines, "EXTRA_MODEL_FILES:"))
            continue;
        const int count = lines.Peek() > 1 ? Count(lines.Field(1)) : 0;
        List<String> files;
        for (int i = 0; i < count; ++i) {
            lines.Next();
            if (!lines.More())
                break;
            files.Append(WholeLine(lines));
        }
        // A later block replaces the list of an earlier one, and a stream that ends early keeps
        // the names read so far.
        header.extraFiles = files;
    }
}

} // namespace

bool ReadModelDatabaseHeader(std::istream& in, const String& name, ModelDatabaseHeader& out)
{
    FileIterator lines(in, name);
    lines.Next();
    if (!lines.More())
        return false;

    ModelDatabaseHeader header;
    const String first = lines.Field(0);
    if (first == "Z3DMETA") {
        lines.Next();
        if (!lines.ReadVersion(header.version)) {
            // Older writers put the version elsewhere or not at all: the
            // names are still read from the line after the header on.
            header.versionMissing = true;
            header.version = 0.0;
            if (!lines.Rewind())
                return false;
            lines.Next();
        }
    } else {
        // The version is the number after the first five characters of the field; a shorter field
        // gives 0.
        header.version = first.Length() > 5 ? LeadingDouble(first.CStr() + 5) : 0.0;
    }

    lines.Next();
    lines.SkipTo("ORIG_MODEL_NAME:");
    // The static block is looked for only behind the original model name: without that line the
    // mesh, results and global names stay empty too.
    if (lines.More()) {
        header.origModelName = Rest(lines);
        lines.Next();
        lines.SkipTo("STATICMETA");
        if (lines.More())
            ReadStaticMeta(lines, header);
    }

    // A stream that cannot rewind here still succeeds, with no extra files.
    if (lines.Rewind())
        ReadExtraFiles(lines, header);
    out = header;
    return true;
}

String CutFullMeshSuffix(String& meshName)
{
    const String lower = meshName.Lower();
    for (const char* suffix : {"_full.cdb", "_full.inp", "_full.bdf"}) {
        const int at = lower.Find(String(suffix));
        // Position 0 is refused, since cutting there would leave a bare extension.
        if (at > 0) {
            // For "Wing_FULL.cdb" the suffix is found at 4: "Wing" and the text from 9, ".cdb",
            // give "Wing.cdb".
            meshName = meshName.Substring(0, at) + meshName.Substring(at + 5);
            return String(suffix);
        }
    }
    return String();
}

} // namespace ZTools
