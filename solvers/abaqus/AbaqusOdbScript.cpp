/*
 * Composes a Python script as a list of text lines, which the caller receives in order. A small
 * builder holds the lines and the chosen Python syntax, and its block helpers all write through
 * the same print helper. The main function emits the imports, the file handling and the nested
 * loops over steps, frames and output keys, then one block for each flag that is set. Blocks are
 * first written one level too shallow and are indented together afterwards, so anything added
 * between those two steps is shifted as well.
 */
#include "solvers/abaqus/AbaqusOdbScript.h"

#include "base/SettingsRegistry.h"
#include "solvers/abaqus/AbaqusDtpScript.h"

namespace ZTools {

namespace {

/// Builds the script's lines in the syntax of one Python.
class OdbScript {
public:
    explicit OdbScript(bool python3) : python3(python3) {}

    void Line(const String& text) { lines.Append(text); }
    /// A print of the items to fw at the indent.
    void Print(const char* indent, const String& items)
    {
        // For the items "'SUBSTEP', i" this gives "print('SUBSTEP', i, file=fw)" in Python 3 and
        // "print >>fw, 'SUBSTEP', i" in Python 2. The script must have opened fw before any such
        // line runs.
        Line(String(indent) + (python3 ? "print(" + items + ", file=fw)" : "print >>fw, " + items));
    }
    /// One data line per value: the label's items then the float()ed
    /// components (count of them; 0 for a scalar, bare or of one
    /// component), separated by "  ".
    void Values(const char* indent, const char* field, const char* labels, int components)
    {
        Line(String(indent) + "for v in " + field + ".values:");
        String items = labels;
        if (components == 0) {
            // ScalarData is a helper inside the generated script, so its definition has to be
            // emitted ahead of the loops.
            items += ", '  ', float(ScalarData(v.data))";
        } else {
            for (int c = 0; c < components; ++c)
                items += String::Format(", '  ', float(v.data[%d])", c);
        }
        Print((String(indent) + "    ").CStr(), items);
    }
    /// The stress or strain block: nodal values, else element-nodal ones.
    void TensorBlock(const char* test, const char* label)
    {
        Line(String("        if ") + test + " :");
        Line("            f = frame.fieldOutputs[fk].getSubset(position=NODAL)");
        // The length test runs in the generated script, separately for each frame and key. An
        // element-nodal row starts with the element label because a node shared by several
        // elements has a value for each of them; the changed heading tells a reader of the output
        // which row layout follows.
        Line("            if len(f.values) == 0:");
        Print("                ", String("'") + label + " ELEMENT NODAL'");
        Line("                f = frame.fieldOutputs[fk].getSubset(position=ELEMENT_NODAL)");
        Values("                ", "f", "v.elementLabel, '  ', v.nodeLabel", 6);
        Line("            else:");
        Print("                ", String("'") + label + "'");
        Values("                ", "f", "v.nodeLabel", 6);
    }
    /// A nodal block: the label, then node label and the value (or vector).
    void NodalBlock(const char* test, const char* label, int components)
    {
        Line(String("        if ") + test + " :");
        Print("            ", String("'") + label + "'");
        Values("            ", "frame.fieldOutputs[fk]", "v.nodeLabel", components);
    }

    bool python3;
    List<String> lines;
};

} // namespace

List<String> writeOdbExtractionScript(const String& odbName, int flags)
{
    const bool python3 = SettingsRegistry::Instance().ReadInt("z3d_abaqus", "version", 0) != 0;
    OdbScript script(python3);
    // For "run/job.odb" the script changes to the directory part, opens job.odb and writes job.dtp
    // there. A bare file name gives ".", since Python's os.chdir fails on an empty string.
    const String directory = odbName.PathDirectory().IsEmpty() ? String(".") : odbName.PathDirectory();
    const String base = odbName.PathFileName().PathWithoutExtension();
    script.Line("from odbAccess import *");
    script.Line("from abaqusConstants import *");
    script.Line("import os");
    script.Line("");
    for (const String& line : String(PythonScalarData).Split('\n'))
        script.Line(line);
    script.Line("os.chdir(" + PythonLiteral(directory) + ")");
    script.Line("");
    script.Line("odb = openOdb(" + PythonLiteral(base + ".odb") + ")");
    script.Line("fw = open(" + PythonLiteral(base + ".dtp") + ",'w')");
    script.Print("", "'NUM STEP', len(odb.steps)");
    script.Line("");
    // Python 3 returns a view from keys() and has no xrange, hence the two spellings here and
    // below.
    script.Line(python3 ? "for step_name in list(odb.steps.keys()):" : "for step_name in odb.steps.keys():");
    script.Print("    ", "'LOADSTEP', odb.steps[step_name].number");
    script.Line(python3 ? "    for i in range(len(odb.steps[step_name].frames)):"
                        : "    for i in xrange(len(odb.steps[step_name].frames)):");
    script.Print("        ", "'SUBSTEP', i");
    script.Line("        frame = odb.steps[step_name].frames[i]");
    script.Line(python3 ? "        for fk in list(frame.fieldOutputs.keys()):"
                        : "        for fk in frame.fieldOutputs.keys():");
    // Each block sits one level further in, inside the loop over the keys.
    const int before = script.lines.Count();
    // The flags are independent bits: 5 writes the displacement and strain blocks, and 0x48 writes
    // status and temperature.
    if (flags & 1)
        script.NodalBlock("fk[0] == 'U'", "DISPLACEMENT", 3);
    if (flags & 2)
        script.TensorBlock("fk[0] == 'S'", "STRESS");
    if (flags & 4)
        script.TensorBlock("fk[0] == 'E'", "STRAIN");
    struct Block {
        int flag;
        const char* test;
        const char* label;
    };
    // Each test compares the start of the key, so a key with further text after the variable name
    // still matches. The slice length must equal the length of the name it is compared with.
    static const Block scalarBlocks[] = {
        {8, "len(fk) >= 7 and fk[0:7] == 'CSTATUS'", "STATUS"},
        {0x10, "len(fk) >= 5 and fk[0:5] == 'COPEN'", "GAP"},
        {0x20, "len(fk) >= 6 and fk[0:6] == 'CPRESS'", "PRESSURE"},
        {0x40, "len(fk) >= 4 and fk[0:4] == 'NT11'", "TEMPERATURE"},
        {0x80, "len(fk) >= 7 and fk[0:7] == 'CSHEAR1'", "SHEAR STRESS 1"},
        {0x100, "len(fk) >= 7 and fk[0:7] == 'CSHEAR2'", "SHEAR STRESS 2"},
        {0x200, "len(fk) >= 6 and fk[0:6] == 'CSLIP1'", "SLIP 1"},
        {0x400, "len(fk) >= 6 and fk[0:6] == 'CSLIP2'", "SLIP 2"},
    };
    for (const Block& block : scalarBlocks)
        if (flags & block.flag)
            script.NodalBlock(block.test, block.label, 0);
    for (int i = before; i < script.lines.Count(); ++i)
        script.lines[i] = "    " + script.lines[i];
    // With no known flag set, the loop over the keys would have no body, which Python rejects.
    // This line is added after the shift above, so it already carries its full twelve spaces.
    if (script.lines.Count() == before)
        script.Line("            pass");
    script.Line("fw.close()");
    return script.lines;
}

} // namespace ZTools
