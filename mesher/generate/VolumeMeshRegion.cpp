/*
 * Brings the boundary of the region into the mesher, either from the region model or from a text
 * file, and can write the model's boundary out as such a file. LoadRegion picks the source, then
 * looks for coincident vertices and prepares the front, which need the vertices and faces in
 * place. Both sources are checked completely before the first vertex is stored, so refused input
 * enters nothing. Vertices are stored before the faces that name them, and both ways reverse the
 * corner order of each face.
 */
#include "mesher/generate/VolumeMesh.h"

#include "base/Ascii85.h"
#include "base/ExceptBase.h"
#include "base/FileIterator.h"
#include "base/NumberText.h"
#include "base/Timers.h"
#include "femodel/FemModel.h"
#include "mesher/frontend/MesherStreams.h"
#include "mesher/generate/KeySpan.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <ostream>
#include <vector>

namespace Msh3D {

using ZTools::String;
using ZTools::Trivex;

namespace {

constexpr const char* kDefaultRegionFile = "volume_rgn.rgn";

// Corner count of a region model element: 3 for triangles (type 8, 9), 4 for
// quadrilaterals (10, 11), 0 for every other element.
int RegionCornerCount(int type)
{
    if (type == 8 || type == 9)
        return 3;
    if (type == 10 || type == 11)
        return 4;
    return 0;
}

// The encoded coordinates of a NODE line: six words, each "z" or five digits
// '!'..'u' whose value fits 32 bits, and nothing after them.
bool DecodeRegionPoint(const char* text, Trivex& point)
{
    // The shape is checked first because DecodeTrivex gets a bare pointer with no length. Short
    // text stops at its terminator, which is below '!', so nothing past the end is read.
    const char* cursor = text;
    for (int word = 0; word < 6; ++word) {
        if (*cursor == 'z') {
            ++cursor;
            continue;
        }
        std::uint64_t value = 0;
        for (int k = 0; k < 5; ++k, ++cursor) {
            if (*cursor < '!' || *cursor > 'u')
                return false;
            value = value * 85u + static_cast<std::uint64_t>(*cursor - '!');
        }
        // Five digits can exceed 32 bits: "uuuuu" is 85^5 − 1 = 4437053124, above 4294967295, and
        // is refused. The 64-bit sum itself cannot overflow.
        if (value > 0xffffffffu)
            return false;
    }
    if (*cursor != '\0')
        return false;
    const char* read = text;
    point = ZTools::Ascii85::DecodeTrivex(read);
    return true;
}

// The octree's cube around the region needs a finite edge and centre, as do
// the bounds of its cells: a node's coordinates stay within this, where their
// spans, midpoints and the cube's margins cannot overflow. Past it (or
// infinite, or not a number), cells never narrow down to a point and refine
// without end.
constexpr double kLargestRegionCoordinate = 1e300;

bool RegionPointFits(const Trivex& point)
{
    // The comparison is negated on purpose: a NaN fails every comparison, so it is refused here,
    // while a plain "greater than" test would let it through.
    for (int axis = 0; axis < 3; ++axis)
        if (!(std::fabs(point[axis]) <= kLargestRegionCoordinate))
            return false;
    return true;
}

// Which node ids the region model has: in an array by id where its ids are
// dense (a look-up in the model's table is a miss per face corner), else by
// the table itself.
class RegionNodes {
public:
    // Keeps a reference to the model, which must outlive this object and keep its nodes unchanged,
    // since the array is filled only here.
    explicit RegionNodes(const ZTools::FemModel& regionModel) : model(regionModel)
    {
        const KeySpan span = KeySpanOf(model.nodes);
        if (!span.dense)
            return;
        low = span.low;
        present.assign(span.Size(), 0);
        for (const auto entry : model.nodes)
            present[static_cast<std::size_t>(std::int64_t{entry.key} - low)] = 1;
    }
    /// Whether the model has a node of this id.
    bool Contains(int id) const
    {
        // An empty array means the ids were not dense, or there were none, and the table answers.
        // The difference is taken in 64 bits, so ids far apart cannot overflow. With low = 100 and
        // five slots, id 103 reads slot 3, and 99 gives -1 and is absent.
        if (present.empty())
            return model.nodes.Contains(id);
        const std::int64_t slot = std::int64_t{id} - low;
        return slot >= 0 && slot < static_cast<std::int64_t>(present.size()) && present[slot];
    }

private:
    const ZTools::FemModel& model;
    std::vector<char> present;
    int low = 0;
};

// One face line of the region file, kept for the checks after the whole file is read.
struct RegionFileFace {
    int count = 0;
    int ids[4] = {};
    int lineNumber = 0;
    String line;
};

} // namespace

String VolumeMesh::RegionFilePath() const
{
    return regionFileName.Length() > 0 ? regionFileName : String(kDefaultRegionFile);
}

// The file is written only after LoadModelBoundary has returned, so a model that is refused leaves
// no region file behind.
void VolumeMesh::LoadRegion(const ZTools::FemModel& regionModel)
{
    if (readRegionFile) {
        ReadRegionFile();
    } else {
        LoadModelBoundary(regionModel);
        if (writeRegionFile)
            WriteRegionFile(regionModel);
    }
    FindCoincidentVertices();
    ZTools::Timers& timers = ZTools::Timers::Instance();
    const int token = timers.Start("Oct_tree:", 1);
    PrepareFront();
    timers.Stop(token);
}

// Enters the triangles and quadrilaterals of the region model. The first loops only check and
// throw; the last two store, nodes before faces.
void VolumeMesh::LoadModelBoundary(const ZTools::FemModel& regionModel)
{
    // Every face must find its corners before anything is entered.
    ZTools::Dict<FaceKey, int> elemOfKey;
    const RegionNodes regionNodes(regionModel);
    for (const auto entry : regionModel.elems) {
        const ZTools::Fem::Elem& elem = entry.value;
        const int corners = RegionCornerCount(elem.type);
        if (corners == 0)
            continue;
        // Only the leading corner nodes are used; an element may have more nodes, and those are
        // ignored. Fewer would make the loop below read past the list.
        if (elem.nodes.Count() < corners)
            throw ZTools::LookupError(
                String::Format("region element %d has %d nodes, fewer than its %d corners", entry.key,
                               elem.nodes.Count(), corners));
        for (int i = 0; i < corners; ++i)
            if (!regionNodes.Contains(elem.nodes[i]))
                throw ZTools::LookupError(
                    String::Format("region element %d names node %d, which the region model lacks", entry.key,
                                   elem.nodes[i]));
        // The key identifies a face by its corners, so a second element with the same key is
        // refused, and the message names both elements.
        const FaceKey key = KeyOf(corners, elem.nodes.begin());
        if (const int* other = elemOfKey.Find(key))
            throw ZTools::ArgumentError(String::Format(
                "region elements %d and %d have the same corners %d, %d, %d: a crack side needs its own "
                "(coincident) inner nodes, a face may not be shared by both sides",
                *other, entry.key, key.ids[0], key.ids[1], key.ids[2]));
        elemOfKey.Set(key, entry.key);
    }
    for (const auto entry : regionModel.nodes) {
        const Trivex& p = entry.value.position;
        if (!RegionPointFits(p))
            throw ZTools::ArgumentError(String::Format(
                "region node %d lies at (%g, %g, %g): a coordinate beyond %g or not a number", entry.key, p.x, p.y,
                p.z, kLargestRegionCoordinate));
    }
    for (const auto entry : regionModel.nodes)
        StoreVertex(entry.key, entry.value.position);
    for (const auto entry : regionModel.elems) {
        const ZTools::List<int>& ids = entry.value.nodes;
        const int corners = RegionCornerCount(entry.value.type);
        // The corners go in backwards, which turns the winding of the face round: nodes 1, 2, 3
        // are entered as 3, 2, 1.
        if (corners == 3)
            AddInputTriangle(ids[2], ids[1], ids[0]);
        else if (corners == 4)
            AddInputQuad(ids[3], ids[2], ids[1], ids[0]);
    }
}

// Writes one NODE line per node, with id, three decimals and the coded position, and one FACE line
// per boundary element. Corners keep the model's order, because ReadRegionFile does the reversing.
// A failure gives a message, not an exception.
void VolumeMesh::WriteRegionFile(const ZTools::FemModel& regionModel) const
{
    const String path = RegionFilePath();
    std::ofstream out(path.CStr());
    if (out) {
        out << "ENCODE:\n";
        for (const auto entry : regionModel.nodes) {
            // Seventeen significant digits are enough to get the same double back, so the decimals
            // lose nothing. Readers of an encoded file use the coded field after them.
            const Trivex& p = entry.value.position;
            out << "NODE: " << entry.key << ' ' << ZTools::GeneralText(p.x, 17) << ' '
                << ZTools::GeneralText(p.y, 17) << ' ' << ZTools::GeneralText(p.z, 17) << ' '
                << ZTools::Ascii85::EncodeTrivex(p) << '\n';
        }
        for (const auto entry : regionModel.elems) {
            const int corners = RegionCornerCount(entry.value.type);
            if (corners == 0)
                continue;
            out << "FACE: " << corners;
            for (int i = 0; i < corners; ++i)
                out << ' ' << entry.value.nodes[i];
            out << '\n';
        }
        // Flushing here brings buffered write errors, such as a full disk, into the stream's state
        // before it is tested below. That test also catches a file that could not be opened.
        out.flush();
    }
    if (!out)
        MesherStream(MessageStream) << "Cannot write the region file " << path << std::endl;
}

void VolumeMesh::ReadRegionFile()
{
    if (regionFileName.Length() == 0)
        regionFileName = kDefaultRegionFile;
    const String path = regionFileName;
    std::ifstream in(path.CStr());
    if (!in) {
        MesherStream(MessageStream) << "Cannot open the region file " << path << std::endl;
        return;
    }
    ZTools::FileIterator lines(in);
    // Every refusal names the file, the line and what is wrong with it.
    auto refuse = [&path](int lineNumber, const String& line, const String& problem) {
        throw ZTools::FileIterator::NumValuesExc(line, path, lineNumber, problem);
    };
    auto fail = [&lines, &refuse](const String& problem) { refuse(lines.LineNumber(), lines.Line(), problem); };
    // Checks the number of fields before the access, so a line cut short is refused with its
    // number and text.
    auto field = [&lines, &fail](int index) -> String& {
        if (index >= lines.Peek())
            fail("a line lacks a field");
        return lines.Field(index);
    };

    ZTools::List<ZTools::Pair<int, Trivex>> nodes;
    ZTools::Dict<int, int> nodeIds;
    ZTools::List<RegionFileFace> regionFaces;
    bool encoded = false;
    // Only collects. Faces may stand before their nodes in the file, so their corners are checked
    // after the loop. Lines with another keyword are passed over.
    for (lines.Next(); lines.More(); lines.Next()) {
        const String keyword = lines.Field(0);
        if (keyword == "ENCODE:") {
            encoded = true;
        } else if (keyword == "NODE:") {
            int id = 0;
            if (!ZTools::ParseInt(field(1).CStr(), id))
                fail("the node's id is not a whole number");
            Trivex position;
            // ENCODE: applies to the NODE lines after it. Field 5 is then the only source of the
            // position, and the decimals in fields 2 to 4 are not read.
            if (encoded) {
                if (!DecodeRegionPoint(field(5).CStr(), position))
                    fail("the node's coded position cannot be read");
            } else {
                for (int axis = 0; axis < 3; ++axis)
                    if (!ZTools::ParseDouble(field(2 + axis).CStr(), position[axis]))
                        fail("a coordinate is not a number");
            }
            if (!RegionPointFits(position))
                fail(String::Format("a coordinate beyond %g or not a number", kLargestRegionCoordinate));
            nodes.Append({id, position});
            nodeIds.Set(id, 0);
        } else if (keyword == "FACE:") {
            RegionFileFace face;
            // The count must be checked before the corners are read, since ids has room for four.
            if (!ZTools::ParseInt(field(1).CStr(), face.count) || (face.count != 3 && face.count != 4))
                fail("a face has 3 or 4 corners");
            for (int i = 0; i < face.count; ++i)
                if (!ZTools::ParseInt(field(2 + i).CStr(), face.ids[i]))
                    fail("a corner's id is not a whole number");
            face.lineNumber = lines.LineNumber();
            face.line = lines.Line();
            regionFaces.Append(face);
        }
    }
    // Maps the corners of each face to its line, so a repeated face can name the earlier one.
    // These checks use the line kept in the face, as the iterator is already at the end.
    ZTools::Dict<FaceKey, int> lineOfKey;
    for (const RegionFileFace& face : regionFaces) {
        for (int i = 0; i < face.count; ++i)
            if (!nodeIds.Contains(face.ids[i]))
                refuse(face.lineNumber, face.line,
                       String::Format("corner %d is no node of the file", face.ids[i]));
        // A corner given twice makes a face with a side of no length, which
        // the front cannot hold.
        for (int i = 0; i < face.count; ++i)
            for (int j = i + 1; j < face.count; ++j)
                if (face.ids[i] == face.ids[j])
                    refuse(face.lineNumber, face.line, String::Format("corner %d given twice", face.ids[i]));
        const FaceKey key = KeyOf(face.count, face.ids);
        if (const int* other = lineOfKey.Find(key))
            refuse(face.lineNumber, face.line, String::Format("the corners of line %d again", *other));
        lineOfKey.Set(key, face.lineNumber);
    }

    // Nothing was entered up to this point. From here the order is that of LoadModelBoundary: all
    // vertices, then the faces with their corners reversed, so a written file gives the same
    // winding as the model.
    for (const auto& node : nodes)
        StoreVertex(node.first, node.second);
    for (const RegionFileFace& face : regionFaces) {
        const int* ids = face.ids;
        if (face.count == 3)
            AddInputTriangle(ids[2], ids[1], ids[0]);
        else
            AddInputQuad(ids[3], ids[2], ids[1], ids[0]);
    }
}

} // namespace Msh3D
