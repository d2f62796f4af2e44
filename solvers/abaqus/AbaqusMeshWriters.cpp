#include "solvers/abaqus/AbaqusDeckWriter.h"

namespace ZTools {

namespace {

// The text right-aligned in width characters (never cut).
String RightAligned(const String& text, int width)
{
    String aligned;
    for (int i = text.Length(); i < width; ++i)
        aligned += " ";
    aligned += text;
    return aligned;
}

} // namespace

String AbaqusDeckWriter::NodeLine(int id, const Trivex& position)
{
    String line = String::Format("%8d,", id);
    line += RightAligned(Real(position.x), 19);
    line += ",";
    line += RightAligned(Real(position.y), 19);
    line += ",";
    line += RightAligned(Real(position.z), 19);
    return line;
}

void AbaqusDeckWriter::WriteNodes()
{
    Line(writeMode == 1 ? "*Node, nset=all_nodes" : "*Node");
    const bool linear = options.elem_order == 1;
    for (int id = 0; id <= model.maxNodeIdInUse; ++id) {
        const FemModel::Node* node = model.nodes.Find(id);
        if (!node || (linear && midsideNodes.Contains(id)))
            continue;
        Line(NodeLine(id, node->position));
    }
    bool headerWritten = false;
    for (auto entry : model.nativeNodes) {
        if (model.nodes.Contains(entry.key))
            continue;
        if (!headerWritten)
            Line("*Node");
        headerWritten = true;
        Line(NodeLine(entry.key, entry.value.position));
    }
}

} // namespace ZTools
