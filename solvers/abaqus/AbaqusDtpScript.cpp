/*
 * Builds the Python script that copies an ABAQUS output database into a text results file, and the
 * command line that starts it. One template serves both Python syntaxes: ScriptText expands its
 * syntax markers in a single pass, then SetValue fills the data block by name, and the finished
 * text is saved in the job's directory. That order matters, since a path filled in earlier would
 * be scanned for markers too. Before this, WriteAbaqusDtpScript settles the syntax from the
 * caller's flag and any release named in the launcher. The output choices reach the script as
 * literals in its data block, where they select frames, sets and fields.
 */
#include "solvers/abaqus/AbaqusDtpScript.h"

#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/Platform.h"
#include "base/TextCatalog.h"

#include <algorithm>
#include <string>

namespace ZTools {

// Goes into the template in place of "@scalar_data", which stands at the left margin, so the def
// must start in column 0. SetValue keeps the marker's own line end, which is why none is needed
// here.
const char* const PythonScalarData = R"PY(def ScalarData(data):
    # The value of a scalar output, which may come bare or as a sequence of
    # one component; None for a vector or tensor.
    try:
        count = len(data)
    except TypeError:
        return data
    if count == 1:
        return data[0]
    return None)PY";

namespace {

// The script in one text for both syntaxes. Four forms differ between the
// Python of ABAQUS 2023 and older (2) and of 2024 on (3), each written here as
// a marker that ScriptText replaces:
//   @print(items)      a whole print statement to fw
//   @has(dict, key)    membership of a key
//   @keys(dict)        the keys to iterate over
//   @range             range or xrange
const char* const ScriptTemplate = R"PY(# -*- coding: utf-8 -*-
from odbAccess import *
import os
import math

# analysis specific data
directory = @directory
file_name = @file_name
node_set = @node_set
elem_set = @elem_set
do_all_frames = @do_all_frames
do_nodal_strain = @do_nodal_strain
do_integration_stress = @do_integration_stress

@scalar_data

def OutputNodeValues(fw,dtp_label,frame,odb_key,node_set):
    @print(dtp_label)
    field = frame.fieldOutputs[odb_key]
    if node_set is not None:
        field = field.getSubset(region=node_set)
    values = field.values
    if len(values) == 0:
        return
    if ScalarData(values[0].data) is not None:
        for v in values:
            value = float(ScalarData(v.data))
            if value != 0.0:
                @print(v.nodeLabel, value)
    elif len(values[0].data) == 3:
        for v in values:
            @print(v.nodeLabel, float(v.data[0]), float(v.data[1]), float(v.data[2]))

def OutputElemAtNodeValues(fw,dtp_label,frame,odb_key,elems,elem_set):
    @print(dtp_label)
    field = frame.fieldOutputs[odb_key].getSubset(position=ELEMENT_NODAL)
    if elem_set is not None:
        field = field.getSubset(region=elem_set)
    values = field.values
    if len(values) == 8:
        order = [2, 3, 6, 7, 0, 1, 4, 5]
    elif len(values) == 27:
        order = [6, 7, 8, 15, 16, 17, 24, 25, 26, 3, 4, 5, 12, 13, 14, 21, 22, 23, 0, 1, 2, 9, 10, 11, 18, 19, 20]
    else:
        order = @range(len(values))
    nc = 0
    last_label = None
    for i in order:
        v = values[i]
        if v.elementLabel != last_label:
            nc = 0
            last_label = v.elementLabel
        else:
            nc = nc + 1
        if len(v.data) >= 6:
            @print(v.elementLabel, elems[v.elementLabel][nc], float(v.data[0]), float(v.data[1]), float(v.data[2]), float(v.data[3]), float(v.data[4]), float(v.data[5]))

def OutputElemAtGpValues(fw,dtp_label,frame,odb_key,elem_set):
    @print(dtp_label)
    field = frame.fieldOutputs[odb_key].getSubset(position=INTEGRATION_POINT)
    if elem_set is not None:
        field = field.getSubset(region=elem_set)
    ip = 0
    last_label = None
    for v in field.values:
        if v.elementLabel != last_label:
            ip = 0
            last_label = v.elementLabel
        else:
            ip = ip + 1
        if ScalarData(v.data) is not None:
            @print(v.elementLabel, ip, float(ScalarData(v.data)))
        elif len(v.data) >= 6:
            @print(v.elementLabel, ip, float(v.data[0]), float(v.data[1]), float(v.data[2]), float(v.data[3]), float(v.data[4]), float(v.data[5]))

def GetElemConn(assembly):
    elems = {}
    for name in @keys(assembly.instances):
        for e in assembly.instances[name].elements:
            elems[e.label] = e.connectivity
    return elems

def SameTemp(frame,odb_key):
    values = frame.fieldOutputs[odb_key].values
    for v in values:
        if v.data != values[0].data:
            return False
    return True

def KeyMap(frame):
    key_map = {}
    for key in @keys(frame.fieldOutputs):
        key_map[key.split()[0]] = key
    return key_map

def DoFrame(frame):
    key_map = KeyMap(frame)
    @print('TIME', frame.frameValue)
    if @has(key_map, 'U'):
        OutputNodeValues(fw, 'DISPLACEMENT', frame, key_map['U'], node_set)
    if @has(key_map, 'NT11'):
        if SameTemp(frame, key_map['NT11']):
            @print('TEMPERATURE')
            @print('ALL ', ScalarData(frame.fieldOutputs[key_map['NT11']].values[0].data))
        else:
            OutputNodeValues(fw, 'TEMPERATURE', frame, key_map['NT11'], node_set)
    if @has(key_map, 'CPRESS'):
        OutputNodeValues(fw, 'PRESSURE', frame, key_map['CPRESS'], node_set)
    if @has(key_map, 'CSHEAR1'):
        OutputNodeValues(fw, 'SHEAR STRESS 1', frame, key_map['CSHEAR1'], node_set)
    if @has(key_map, 'CSHEAR2'):
        OutputNodeValues(fw, 'SHEAR STRESS 2', frame, key_map['CSHEAR2'], node_set)
    if do_nodal_strain:
        if @has(key_map, 'E'):
            OutputElemAtNodeValues(fw, 'STRAIN ELEMENT NODAL', frame, key_map['E'], elems, elem_set)
        if @has(key_map, 'EE'):
            OutputElemAtNodeValues(fw, 'ELASTIC STRAIN ELEMENT NODAL', frame, key_map['EE'], elems, elem_set)
        if @has(key_map, 'THE'):
            OutputElemAtNodeValues(fw, 'THERMAL STRAIN ELEMENT NODAL', frame, key_map['THE'], elems, elem_set)
        if @has(key_map, 'LE'):
            OutputElemAtNodeValues(fw, 'LOGARITHMIC STRAIN ELEMENT NODAL', frame, key_map['LE'], elems, elem_set)
    if do_integration_stress:
        if @has(key_map, 'S'):
            OutputElemAtGpValues(fw, 'STRESS ELEMENT INTEGRATION POINTS', frame, key_map['S'], elem_set)

def DoFrequency(step):
    frame = step.frames[0]
    key_map = KeyMap(frame)
    @print('NUM PHASE ', 1)
    @print('#', frame.description)
    @print('PHASE ', 0, ' Deg')
    if @has(key_map, 'U'):
        OutputNodeValues(fw, 'DISPLACEMENT', step.frames[1], key_map['U'], node_set)
    if @has(key_map, 'NT11'):
        @print('TEMPERATURE')
        for v in step.frames[0].fieldOutputs[key_map['NT11']].values:
            @print(v.nodeLabel, ScalarData(v.data))

def DoSteadyStateDynamics(step):
    key_map = KeyMap(step.frames[0])
    labels = []
    real = []
    imaginary = []
    temp_labels = []
    temps = []
    if @has(key_map, 'U'):
        for v in step.frames[2].fieldOutputs[key_map['U']].values:
            labels.append(v.nodeLabel)
            real.append(v.data)
            imaginary.append(v.conjugateData)
    if @has(key_map, 'NT11'):
        for v in step.frames[0].fieldOutputs[key_map['NT11']].values:
            temp_labels.append(v.nodeLabel)
            temps.append(ScalarData(v.data))
    @print('NUM PHASE ', 2)
    for angle, data in ((0, real), (90, imaginary)):
        @print('PHASE ', angle, ' Deg')
        @print('DISPLACEMENT')
        for i in @range(len(labels)):
            @print(labels[i], float(data[i][0]), float(data[i][1]), float(data[i][2]))
        if @has(key_map, 'NT11'):
            @print('TEMPERATURE')
            for i in @range(len(temp_labels)):
                @print(temp_labels[i], temps[i])

def DoModalDynamics(step,do_all_frames):
    key_map = KeyMap(step.frames[0])
    frames = step.frames
    first = 0
    if not do_all_frames:
        first = len(frames) - 1
    for i in @range(first, len(frames)):
        @print('SUBSTEP', i)
        if @has(key_map, 'U'):
            OutputNodeValues(fw, 'DISPLACEMENT', frames[i], key_map['U'], node_set)
        if @has(key_map, 'NT11'):
            OutputNodeValues(fw, 'TEMPERATURE', frames[i], key_map['NT11'], node_set)

def GetFrameLabel(frame):
    words = frame.description.split()
    if len(words) > 1 and words[0] == 'Increment':
        return words[1].split(':')[0]
    return None

def DoStatic(step,do_nodal_strain,do_all_frames):
    frames = step.frames
    count = len(frames)
    if count == 1:
        indices = [0]
    elif not do_all_frames:
        indices = [count - 1]
    elif do_nodal_strain:
        indices = list(@range(0, count))
    else:
        indices = list(@range(1, count))
    if len(indices) > 1:
        for i in indices:
            label = GetFrameLabel(frames[i])
            if label is None:
                label = i
            @print('SUBSTEP', label)
            DoFrame(frames[i])
    else:
        DoFrame(frames[count - 1])

os.chdir(directory)
odb = openOdb(file_name + '.odb', readOnly=True)
fw = open(file_name + '.dtp', 'w')
elems = {}
if do_nodal_strain or do_integration_stress:
    elems = GetElemConn(odb.rootAssembly)
instance = None
if @has(odb.rootAssembly.instances, 'PART-1-1'):
    instance = odb.rootAssembly.instances['PART-1-1']
if instance is not None and @has(instance.nodeSets, node_set):
    node_set = instance.nodeSets[node_set]
else:
    node_set = None
if instance is not None and @has(instance.elementSets, elem_set):
    elem_set = instance.elementSets[elem_set]
else:
    elem_set = None
@print('NUM STEP', len(odb.steps))
for name in @keys(odb.steps):
    step = odb.steps[name]
    @print('LOADSTEP', step.number)
    procedure = step.procedure.upper()
    if procedure == '*FREQUENCY' and step.domain == MODAL:
        DoFrequency(step)
    elif procedure == '*STEADY STATE DYNAMICS' and step.domain == FREQUENCY:
        DoSteadyStateDynamics(step)
    elif procedure == '*MODAL DYNAMIC' and step.domain == TIME:
        DoModalDynamics(step, do_all_frames)
    else:
        DoStatic(step, do_nodal_strain, do_all_frames)
fw.close()
)PY";

// The text between the parentheses that open at `open`, and the position after them.
std::string Parenthesised(const std::string& text, std::size_t open, std::size_t& after)
{
    // Counts open parentheses so that nested calls stay inside the result: for "(v.nodeLabel,
    // float(x))" the depth goes 1, 2, 1, 0 and the text ends at the last one. Parentheses inside
    // Python string literals are counted as well, so a marker's strings must keep them balanced.
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        // The depth drops only when the character is a closing parenthesis, because the && skips
        // the decrement for everything else.
        if (text[i] == '(')
            ++depth;
        else if (text[i] == ')' && --depth == 0) {
            // The caller goes on copying from here, so what follows the marker, such as the colon
            // of an if line, is kept.
            after = i + 1;
            return text.substr(open + 1, i - open - 1);
        }
    }
    // Without a matching parenthesis the rest of the text is the argument, and the position is set
    // to the end so that the caller's search stops.
    after = text.size();
    return text.substr(open + 1);
}

// Copies the template from left to right and translates each syntax marker on the way. Neither the
// output nor a marker's arguments are scanned again, so a marker written inside the parentheses of
// another would reach the script untranslated.
std::string ScriptText(bool python3)
{
    const std::string text = ScriptTemplate;
    std::string out;
    std::size_t at = 0;
    for (std::size_t marker; (marker = text.find('@', at)) != std::string::npos;) {
        out += text.substr(at, marker - at);
        std::size_t after = marker + 1;
        if (text.compare(marker, 7, "@print(") == 0) {
            // The offset is that of the opening parenthesis, the last character of the seven
            // compared; the branches below count theirs the same way.
            const std::string items = Parenthesised(text, marker + 6, after);
            // "@print('SUBSTEP', i)" becomes "print('SUBSTEP', i, file=fw)" or "print >>fw,
            // 'SUBSTEP', i"; both put a blank between the items and end the line. At least one
            // item is needed, or the Python 3 form would begin with a comma. The file must be
            // called fw wherever the marker is used.
            out += python3 ? "print(" + items + ", file=fw)" : "print >>fw, " + items;
        } else if (text.compare(marker, 5, "@has(") == 0) {
            const std::string arguments = Parenthesised(text, marker + 4, after);
            // The first comma followed by a blank parts dictionary and key, so the separator must
            // be written exactly so and the dictionary expression must not contain it.
            const std::size_t comma = arguments.find(", ");
            const std::string dict = arguments.substr(0, comma);
            const std::string key = arguments.substr(comma + 2);
            // Python 3 dictionaries have no has_key. The parentheses keep the test a single
            // operand where it follows "and". "@has(key_map, 'U')" gives "('U' in key_map)" or
            // "key_map.has_key('U')".
            out += python3 ? "(" + key + " in " + dict + ")" : dict + ".has_key(" + key + ")";
        } else if (text.compare(marker, 6, "@keys(") == 0) {
            const std::string dict = Parenthesised(text, marker + 5, after);
            // A Python 3 dictionary returns a view from keys(); list() makes it a list, as Python
            // 2 returns.
            out += python3 ? "list(" + dict + ".keys())" : dict + ".keys()";
        } else if (text.compare(marker, 6, "@range") == 0) {
            // Only the name is replaced; its parentheses and arguments are copied as ordinary
            // text.
            after = marker + 6;
            out += python3 ? "range" : "xrange";
        } else {
            // Markers of the data block, such as "@directory", come through here: the sign is kept
            // and the name follows with the next piece of text, ready for SetValue.
            out += '@';
        }
        at = after;
    }
    // The text after the last marker; when that marker ended the template, this is empty.
    out += text.substr(at);
    return out;
}

// Replaces "@name" of the template's data block by the value.
void SetValue(std::string& text, const char* name, const std::string& value)
{
    // The line end is part of the search, so a longer name with the same beginning does not match.
    // It also keeps values already filled in from matching, because PythonLiteral turns a line end
    // within a path into an escape.
    const std::string marker = std::string("@") + name + "\n";
    const std::size_t at = text.find(marker);
    // One character less than the marker is replaced, which leaves the line end in place. Only the
    // first occurrence is filled, and a name the template lacks changes nothing.
    if (at != std::string::npos)
        text.replace(at, marker.size() - 1, value);
}

} // namespace

const char* PythonBool(bool value)
{
    return value ? "True" : "False";
}

// Escapes byte by byte: "it's" becomes 'it\'s' and a tab becomes \x09. Bytes from 0x80 on pass
// unchanged, so UTF-8 names stay as they are, in keeping with the coding line at the top of the
// script.
String PythonLiteral(const String& text)
{
    String literal = "'";
    for (const char* p = text.CStr(); *p; ++p) {
        // Where char is signed, a byte from 0x80 on would be negative and would pass for a control
        // character in the test against 0x20.
        const unsigned char c = static_cast<unsigned char>(*p);
        // Without this a quote would end the literal early, and a Windows path such as C:\new
        // would be read with a line end in it.
        if (c == '\\' || c == '\'')
            literal += String::Format("\\%c", c);
        else if (c < 0x20 || c == 0x7F)
            literal += String::Format("\\x%02x", c);
        else
            literal += String(*p);
    }
    literal += "'";
    return literal;
}

// The command is set before the script is saved, so it is filled in even when the result is false;
// callers must go by the result.
bool WriteAbaqusDtpScript(const String& jobPath, const AbaqusOutOptions& options, String& command, int python3)
{
    command = "";
    // A processor count typed into the launcher text belongs on the job line.
    String launcher;
    // Copies up to the first "cpus" in upper or lower case and drops everything from there on:
    // "abaqus cpus=4" leaves "abaqus ". The min keeps the four-character window inside the text
    // near its end.
    for (const char* p = options.executable.CStr(); *p; ++p) {
        if (String(p).Substring(0, std::min(4, String(p).Length())).Lower() == "cpus") {
            Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC("CPUS should not be part of executable string"));
            break;
        }
        launcher += String(*p);
    }
    // Closes an opening quote whose partner went with the cut, as in "abaqus cpus=4" typed with
    // quotes around the whole. A lone quote needs its own test, since it is first and last
    // character at once and would look closed.
    if (launcher.CStr()[0] == '"' && (launcher.Length() == 1 || launcher.CStr()[launcher.Length() - 1] != '"'))
        launcher += "\"";
    // Searched in upper case, so "abq2024" is found too. When no release is named, the caller's
    // flag stands.
    const int release = launcher.Upper().Find("ABQ20");
    if (release >= 0) {
        // Starts behind the three letters and takes at most four characters: "abq2023hf4" gives
        // 2023.
        const int year = LeadingInt(launcher.Substring(release + 3, std::min(release + 7, launcher.Length())));
        // A flag that contradicts the release is reported and corrected: 0 with 2024 becomes 1,
        // and 1 with 2023 becomes 0.
        if ((year >= 2024 && python3 == 0) || (year <= 2023 && python3 == 1)) {
            Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC("Invalid ABAQUS version flag"));
            python3 = year >= 2024 ? 1 : 0;
        }
    }
    // The script is named without a directory, so the command has to be run from the directory the
    // script is written to.
    command = String::FormatUnbounded("%s python writeDtpFile.py", launcher.CStr());

    // The script changes to this directory before it opens the database and the results file, both
    // by base name alone. With "." it stays where it was started.
    String directory = jobPath.PathDirectory();
    if (!options.include_path || directory.IsEmpty())
        directory = ".";
    static const char* const nodeSets[] = {"all_nodes", "LOCAL_CRACKED_NODES", "ALL_TEMPLATE_NODES"};
    // An index outside the table falls back to "all_nodes". If the instance PART-1-1 has no set of
    // the chosen name, the script drops the restriction and writes the nodes of the whole field.
    const char* nodeSet = options.output_nset >= 0 && options.output_nset <= 2 ? nodeSets[options.output_nset] : "all_nodes";

    // Any flag but 1 gives the older syntax.
    std::string script = ScriptText(python3 == 1);
    SetValue(script, "directory", PythonLiteral(directory).CStr());
    SetValue(script, "file_name", PythonLiteral(jobPath.PathBaseName()).CStr());
    SetValue(script, "node_set", PythonLiteral(nodeSet).CStr());
    // Already a Python literal. As with the node set, a model without this element set gets its
    // element results unrestricted.
    SetValue(script, "elem_set", "'TEMPLATE_ELEMENTS'");
    // Otherwise static and modal dynamic steps write their last frame only.
    SetValue(script, "do_all_frames", PythonBool(options.output_frequency == 1));
    // This also shifts the frames of a static step when all are wanted: of five frames, 0 to 4 are
    // written with strains but 1 to 4 without.
    SetValue(script, "do_nodal_strain", PythonBool(options.nodal_strain));
    SetValue(script, "do_integration_stress", PythonBool(options.contour_integral));
    SetValue(script, "scalar_data", PythonScalarData);
    // The script runs in the job's directory, so it is written there even
    // when the path it carries is only ".".
    const String scriptDirectory = jobPath.PathDirectory().IsEmpty() ? String(".") : jobPath.PathDirectory();
    // The name is fixed, so jobs in the same directory share this one path.
    const String path = scriptDirectory + "/writeDtpFile.py";
    if (!Platform::SaveFileWhole(path, script.data(), script.size())) {
        Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Cannot write the results script %s"), path.CStr());
        return false;
    }
    return true;
}

} // namespace ZTools
