#pragma once
#include "base/List.h"
#include "base/Trivex.h"

#include <fstream>
#include <initializer_list>
#include <memory>
#include <ostream>

namespace ZTools {
class TemplateParams;
}

namespace Msh3D {

class Flaw;
struct MeshParams;

/// The records of the mesher journal: a plain-text account of what the
/// insertion front end was given, in the order it was given, so that a failed
/// insertion can be replayed and studied. Each record is one or more lines
/// starting with an upper-case tag and a colon; fields are separated by one
/// blank, flags written as 1 or 0, and the stream is flushed after every
/// record so the journal survives a crash. The region's node, element and
/// boundary-face records are the exception: a large model gives a million of
/// them, and a flush each, one write to the file per line, took longer than
/// the front end's own work on them. They go out with the stream's buffer,
/// and the next record of any other kind flushes them; every record that
/// comes before the front end's own work is therefore in the file before
/// that work starts. Numbers are written in the C locale, and the stream's
/// own formatting state is never changed.
namespace MesherJournal {

/// The journal's file, opened (created or emptied) with a buffer large
/// enough that a large region's tens of megabytes of records go to the file
/// in a few writes, not one for every few kilobytes; what is written and when
/// a record reaches the file by a flush are the same. The stream fails, and
/// its writes are lost, when the file cannot be opened.
class JournalFile {
public:
    explicit JournalFile(const char* fileName);
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;
    std::ofstream& Stream() { return file; }

private:
    // Declared first, so that the stream, flushed as it closes, goes first.
    std::unique_ptr<char[]> buffer;
    std::ofstream file;
};

/// The tag followed by each value (one blank before each), on one line.
void WriteInts(std::ostream& out, const char* tag, std::initializer_list<int> values);
/// "SYMS: " count, an empty line, then the face keys ten to a line.
void WriteSymmetryFaces(std::ostream& out, const ZTools::List<int>& faceKeys);
/// "NODE: " id, x, y, z (17 significant digits) and the retained flag; not
/// flushed.
void WriteNode(std::ostream& out, int id, const ZTools::Trivex& position, bool retained);
/// "ELEM: " id, region, shape letter, order letter and node count, then the
/// node slots on a second line indented by three blanks; not flushed.
void WriteElement(std::ostream& out, int id, int region, int shape, int order, const int (&nodes)[20]);
/// "BFCT: " id, the given id count, four corners (-1 unless exactly four were
/// given), the two regions and the retained flag; not flushed.
void WriteBoundaryFace(std::ostream& out, int id, const ZTools::List<int>& corners, int regionA, int regionB,
                       bool retained);
/// "TEMPLATE_PARAMS: " alone, then the parameters' own section.
void WriteTemplateParams(std::ostream& out, const ZTools::TemplateParams& params);
/// "ATHS: " angle in degrees (17 significant digits).
void WriteKinkAngle(std::ostream& out, double degrees);
/// "PLNS: " angle in degrees (17 significant digits) and minimum facet count.
void WritePlanarSeed(std::ostream& out, double degrees, int facets);
/// "FAIL: " and the text of the refusal that ended the insertion.
void WriteRefusal(std::ostream& out, const char* text);
/// "MCMD: PYRAMID" for 0, "MCMD: CONSTRAINT" otherwise.
void WriteMeshCommand(std::ostream& out, int command);
/// The "MSHP:" block of the meshing parameters (reals to 6 significant digits).
void WriteMeshParams(std::ostream& out, const MeshParams& params);
/// The flaw block from "CRCK:" (crack) or "FLAW:" (body) to "ENDF:" (reals to
/// 17 significant digits).
void WriteFlaw(std::ostream& out, const Flaw& flaw, bool crack);

} // namespace MesherJournal

} // namespace Msh3D
