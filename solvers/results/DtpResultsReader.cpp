/*
 * Reads a keyword-driven results file, together with the files it includes, into a FemResults. A
 * stack of open files presents them as one stream of lines; Loop looks up the first field of the
 * current line in a table and calls the handler found there. LOADSTEP, SUBSTEP and PHASE records
 * set the current id, and the value blocks after them are stored under that id or its replacement,
 * so the order of records matters. A block handler reads lines until one does not belong to it and
 * pushes that line back for Loop. Values collect in the reader's own results and are merged into
 * the caller's at the end, so a read that throws leaves the caller's unchanged.
 */
#include "solvers/results/DtpResultsReader.h"
#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"
#include "solvers/results/ResultsFields.h"

#include <cfloat>
#include <cmath>
#include <filesystem>

namespace ZTools {

namespace {

// More sub steps than one SUBSTEP record may announce.
constexpr int MaxNewSubSteps = 100000;

// Gives one spelling per file, so that Open can compare names: "a/../b.dtp" and "b.dtp" come out
// equal. When the path cannot be resolved, it is compared as given.
String Canonical(const String& path)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path.CStr(), error);
    return error ? path : String(canonical.string().c_str());
}

/// An included name, relative to the directory of the file that includes it.
String BesideFile(const String& includingFile, const String& name)
{
    const std::filesystem::path included(name.CStr());
    if (included.is_absolute())
        return name;
    // An including file named without a directory has an empty parent path, and the included name
    // is then used as it stands.
    return String((std::filesystem::path(includingFile.CStr()).parent_path() / included).string().c_str());
}

/// The open stream of a readable file; null for a directory or a file that does not open.
std::unique_ptr<std::ifstream> OpenFile(const String& path)
{
    std::error_code error;
    // A directory is ruled out first because on some platforms a stream opens on one and only
    // fails when read. The error_code form keeps a missing path from throwing here; it then fails
    // to open below.
    if (std::filesystem::is_directory(path.CStr(), error))
        return nullptr;
    std::unique_ptr<std::ifstream> stream =
        std::make_unique<BufferedInputFile>(path.CStr(), std::ios::in | std::ios::binary);
    return stream->is_open() ? std::move(stream) : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// File stack

DtpFileStack::FileOpenError::FileOpenError(const String& fileName)
    : ExceptBase(0, fileName, String::FormatUnbounded("Error reading file: %s", fileName.CStr()).CStr()),
      fileName(fileName)
{
}

DtpFileStack::~DtpFileStack()
{
    // The iterators read from the streams by reference, so they go first.
    iterators.Clear();
    streams.Clear();
}

// Puts a file on top of the stack and makes its first line current. The checks come before the
// first Append, so a failed open leaves the four parallel lists as they were and of equal length.
void DtpFileStack::Open(const String& name)
{
    // Paths are kept as given: on this platform '\' is an ordinary character
    // of a file name, so a results directory may hold one. Only a name read
    // from an INCLUDE line that opens nowhere as written is tried once more
    // with '\' read as '/', for files whose includes were written with the
    // other separator.
    List<String> candidates;
    if (iterators.Count() == 0) {
        candidates.Append(name);
    } else {
        // Index -1 is the last entry, here the file whose INCLUDE line is being followed.
        candidates.Append(BesideFile(names[-1], name));
        String slashed = name;
        slashed.Replace('\\', '/');
        if (slashed != name)
            candidates.Append(BesideFile(names[-1], slashed));
    }
    std::unique_ptr<std::ifstream> stream;
    String path;
    for (const String& candidate : candidates) {
        stream = OpenFile(candidate);
        if (stream) {
            path = candidate;
            break;
        }
    }
    const String canonical = stream ? Canonical(path) : String();
    bool onStack = false;
    // Compares with the files still open, which stops a file from including itself directly or
    // through others. A file that was read to its end and popped may be included again.
    for (const String& open : canonicalNames)
        onStack = onStack || open == canonical;
    if (!stream || onStack || iterators.Count() >= MaxDepth) {
        Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Error reading file: %s"), name.CStr());
        throw FileOpenError(name);
    }
    // Taken before the move: the stream object stays at its heap address when its owner goes into
    // the list, so the iterator's reference remains valid.
    std::ifstream& in = *stream;
    streams.Append(std::move(stream));
    iterators.Append(std::make_unique<FileIterator>(in, path));
    names.Append(path);
    canonicalNames.Append(canonical);
    iterators[-1]->Next();
}

// Removes the top entry of all four lists, the iterator before the stream it reads.
void DtpFileStack::Pop()
{
    iterators.RemoveLast();
    streams.RemoveLast();
    names.RemoveLast();
    canonicalNames.RemoveLast();
}

// Moves to the next line of the combined stream. Afterwards the current line is neither the end of
// an included file nor an INCLUDE line with a name, so handlers can read blocks that run across
// file boundaries.
void DtpFileStack::Next()
{
    if (iterators.Count() == 0)
        return;
    iterators[-1]->Next();
    FollowIncludes();
}

void DtpFileStack::FollowIncludes()
{
    for (;;) {
        // A finished file is popped and its includer moved on from the INCLUDE line, which is
        // still its current one; without that step the same file would be opened again. The loop
        // repeats when the includer ends there too.
        while (iterators.Count() > 0 && !iterators[-1]->More()) {
            Pop();
            if (iterators.Count() > 0)
                iterators[-1]->Next();
        }
        if (iterators.Count() == 0)
            return;
        FileIterator& top = *iterators[-1];
        // An INCLUDE without a file name is not followed; it stays current and reaches OnInclude.
        if (!BeginsWithUpper(top.Field(0), "INCLUDE") || top.Peek() < 2)
            return;
        // The loop then looks at the new top, whose first line may itself be an INCLUDE.
        Open(top.Field(1));
        // The included file's first line is current; an empty file ends at once.
    }
}

// Makes the following Next deliver the current line again. At the end of the input there is no
// line to return, and nothing happens.
void DtpFileStack::PushBack()
{
    if (iterators.Count() > 0 && iterators[-1]->More())
        iterators[-1]->PushBackLine();
}

bool DtpFileStack::AtEnd() const
{
    return iterators.Count() == 0 || !iterators[-1]->More();
}

int DtpFileStack::FieldCount()
{
    return iterators.Count() == 0 ? 0 : iterators[-1]->Peek();
}

// Needs an open file, unlike FieldCount and Line, which also answer on an empty stack; callers
// test AtEnd or FieldCount first.
String& DtpFileStack::Field(int index)
{
    return iterators[-1]->Field(index);
}

// Names the innermost open file and its line, so an error in an included file is reported there.
// After the last file is popped, the line and name are empty and the number is 0.
void DtpFileStack::Fail(const char* what) const
{
    if (iterators.Count() == 0)
        throw FileIterator::NumValuesExc(String(), String(), 0, what);
    throw FileIterator::NumValuesExc(String(iterators[-1]->Line()), names[-1], iterators[-1]->LineNumber(), what);
}

const char* DtpFileStack::Line() const
{
    return iterators.Count() == 0 ? "" : iterators[-1]->Line();
}

// ---------------------------------------------------------------------------
// Reader

DtpResultsReader::DtpResultsReader()
{
    using R = DtpResultsReader;
    const std::pair<const char*, Handler> full[] = {
        {"INCLUDE", &R::OnInclude},
        {"PHASE", &R::OnPhase},
        {"LOADSTEP", &R::OnLoadStep},
        {"SUBSTEP", &R::OnSubStep},
        {"TIME", &R::OnTime},
        {"DISPLACEMENT", &R::OnDisplacement},
        {"VOLTAGE", &R::OnVoltage},
        {"TEMPERATURE", &R::OnTemperature},
        {"PRESSURE", &R::OnPressure},
        {"SHEAR", &R::OnShear},
        {"SLIP", &R::OnSlip},
        {"GAP", &R::OnGap},
        {"STATUS", &R::OnStatus},
        {"CONTACT", &R::OnContact},
        {"STRESS", &R::OnStress},
        {"STRAIN", &R::OnStrain},
        {"ELASTIC", &R::OnElasticStrain},
        {"THERMAL", &R::OnThermalStrain},
        {"LOGARITHMIC", &R::OnLogStrain},
        {"INITIAL_STRESS", &R::OnInitialStress},
        {"INITIAL_STRAIN", &R::OnInitialStrain},
        {"ELASTIC_STRAIN_ENERGY_DENSITY", &R::OnElasticEnergy},
        {"PLASTIC_STRAIN_ENERGY_DENSITY", &R::OnPlasticEnergy},
        {"CURRENT_DENSITY", &R::OnFlux},
        {"HEAT_FLUX", &R::OnFlux},
        {"ELECTRIC_FIELD_INTENSITY", &R::OnGradient},
        {"TEMPERATURE_GRADIENT", &R::OnGradient},
        {"CMBL", &R::OnCmbl},
    };
    // Both tables map the first field of a line to a member function. CURRENT_DENSITY and
    // HEAT_FLUX share one handler, as do the two gradient keywords.
    for (const auto& entry : full)
        fullTable.Set(String(entry.first), entry.second);
    // With these two records alone, a pass collects the steps and stores no block values; other
    // lines find no handler and are skipped.
    stepTable.Set(String("LOADSTEP"), &R::OnLoadStep);
    stepTable.Set(String("SUBSTEP"), &R::OnSubStep);
}

void DtpResultsReader::ReadRecords(const String& fileName)
{
    Loop(fileName, fullTable);
}

void DtpResultsReader::ReadStepRecords(const String& fileName)
{
    Loop(fileName, stepTable);
}

// Calls the handler for each line whose first field is in the table and passes over the others. A
// handler must leave the last line it used current, or push back the one it did not use, because
// Next follows it.
void DtpResultsReader::Loop(const String& fileName, const Dict<String, Handler>& table)
{
    stack.Open(fileName);
    // A file may begin with an INCLUDE line.
    stack.FollowIncludes();
    while (!stack.AtEnd()) {
        if (const Handler* handler = table.Find(stack.Field(0)))
            (this->*(*handler))();
        stack.Next();
    }
}

void DtpResultsReader::Fail(const char* what)
{
    stack.Fail(what);
}

int DtpResultsReader::IntAt(int index)
{
    int value = 0;
    if (!ParseResultsId(stack.Field(index), value))
        Fail("a whole number is expected");
    return value;
}

double DtpResultsReader::RealAt(int index)
{
    double value = 0.0;
    if (!ParseDouble(stack.Field(index).CStr(), value))
        Fail("a number is expected");
    return value;
}

// Decides whether the block under the current header is wanted and sets storeId for it. On false
// the caller returns at once, and Loop passes over the value lines because no keyword starts with
// a digit. A step of -1 switches filter or replacement off. With filter (2, 1) and replacement (1,
// 0), blocks of load step 2, sub step 1 are stored under (1, 0) and others are skipped.
bool DtpResultsReader::StartBlock()
{
    if (phaseSkip)
        return false;
    if (filter.step != -1 && !(currentId == filter))
        return false;
    storeId = replacement.step != -1 ? replacement : currentId;
    return true;
}

// Calls take for each line after the header that starts with a digit, and returns their number,
// including lines take chose not to store. A line with a field count outside minFields to
// maxFields ends the whole read with an exception.
template <class Take>
int DtpResultsReader::ValueLines(int minFields, int maxFields, Take take)
{
    int count = 0;
    for (stack.Next(); !stack.AtEnd(); stack.Next()) {
        if (!StartsWithDigit(stack.Field(0)))
            break;
        const int fields = stack.FieldCount();
        if (fields < minFields || fields > maxFields)
            Fail("a value line of another length");
        take();
        ++count;
    }
    // The line that ended the block is usually the next header; Loop's Next must see it again.
    stack.PushBack();
    return count;
}

// ---------------------------------------------------------------------------
// Step records

void DtpResultsReader::OnInclude()
{
    Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC("Processing INCLUDE"));
}

void DtpResultsReader::OnLoadStep()
{
    loadStep = stack.FieldCount() > 1 ? IntAt(1) : 0;
    // Sub steps count anew in each load step, so the next SUBSTEP record fills in from 1.
    subStep = 0;
    steps.Append(ResultsId{loadStep, 0});
    phaseSkip = false;
    currentId = ResultsId{loadStep, 0};
}

void DtpResultsReader::OnSubStep()
{
    const int number = stack.FieldCount() > 1 ? IntAt(1) : 0;
    // Rejecting negative numbers first keeps the subtraction from overflowing, and the limit
    // bounds how many ids one record can add below.
    if (number < 0 || number - subStep > MaxNewSubSteps)
        Fail("a sub step out of range");
    phaseSkip = false;
    // Adds the sub steps the file left out as well: after sub step 2, SUBSTEP 5 adds 3, 4 and 5. A
    // number not above the current one adds none but still becomes current.
    for (int k = subStep + 1; k <= number; ++k) {
        const ResultsId id{loadStep, k};
        steps.Append(id);
        // Marks the sub step as pending; OnDisplacement clears the mark of the id it stores under.
        own.pendingSubSteps.Set(id, DBL_MAX);
    }
    subStep = number;
    currentId = ResultsId{loadStep, subStep};
}

// Maps the angle to a sub step: 0 gives 1 and 90 gives 2. Other angles make StartBlock refuse
// blocks until a PHASE of 0 or 90, a SUBSTEP or a LOADSTEP follows. No entry is added to steps.
void DtpResultsReader::OnPhase()
{
    if (stack.FieldCount() > 1) {
        const double angle = RealAt(1);
        phaseSkip = false;
        if (angle == 0.0)
            subStep = 1;
        else if (angle == 90.0)
            subStep = 2;
        else
            phaseSkip = true;
    }
    currentId = ResultsId{loadStep, subStep};
}

void DtpResultsReader::OnTime()
{
    const double time = stack.FieldCount() > 1 ? RealAt(1) : 0.0;
    if (filter.step != -1 && !(currentId == filter))
        return;
    // Stored under the same id StartBlock would choose, so times and values stay together when a
    // step is renamed.
    own.stepTimes.Set(replacement.step != -1 ? replacement : currentId, time);
}

// ---------------------------------------------------------------------------
// Value blocks

void DtpResultsReader::OnDisplacement()
{
    if (!StartBlock())
        return;
    int stored = 0;
    // Lines of three fields carry no third component, which becomes 0. The first value of a node
    // wins, and only newly stored values count towards clearing the pending mark.
    ValueLines(3, 4, [&] {
        const int node = IntAt(0);
        const Trivex value(RealAt(1), RealAt(2), stack.FieldCount() == 4 ? RealAt(3) : 0.0);
        if (!own.HasValue(node, 0, FemResults::Displacement, storeId)) {
            own.AddValue(node, 0, FemResults::Displacement, value, storeId);
            ++stored;
        }
    });
    if (stored > 0)
        own.ClearPendingSubStep(storeId);
    own.AddType(FemResults::Displacement, 0);
}

void DtpResultsReader::OnVoltage()
{
    if (!StartBlock())
        return;
    ValueLines(2, 2, [&] {
        const int node = IntAt(0);
        // The scalar is kept as the first component of a displacement value, so a node that
        // already has a displacement under this id keeps it.
        const Trivex value(RealAt(1), 0.0, 0.0);
        if (!own.HasValue(node, 0, FemResults::Displacement, storeId))
            own.AddValue(node, 0, FemResults::Displacement, value, storeId);
    });
    own.AddType(FemResults::Displacement, 0);
}

void DtpResultsReader::OnTemperature()
{
    if (!StartBlock())
        return;
    // Looks at the line after the header, which may replace the node list: "ALL 20" sets one
    // temperature for the whole step, and "REF LOADSTEP 3" points to load step 3, with -1 for the
    // sub step.
    stack.Next();
    if (!stack.AtEnd() && stack.FieldCount() >= 2 && stack.Field(0) == "ALL") {
        own.uniformTemps.Set(storeId, RealAt(1));
        own.AddType(FemResults::Temperature, 0);
        return;
    }
    if (!stack.AtEnd() && stack.FieldCount() >= 3 && stack.Field(0) == "REF" && stack.Field(1) == "LOADSTEP") {
        own.tempSources.Set(storeId, ResultsId{IntAt(2), -1});
        return;
    }
    // An ordinary value line: ValueLines starts with Next, so without this the first node would be
    // lost.
    stack.PushBack();
    StoreScalarBlock(FemResults::Temperature, true);
}

// Reads lines of a node and one value. With firstWins, a node that already has a value of this
// type under storeId keeps it; otherwise every line is handed to AddValue.
void DtpResultsReader::StoreScalarBlock(FemResults::ResultsType type, bool firstWins)
{
    ValueLines(2, 2, [&] {
        const int node = IntAt(0);
        const double value = RealAt(1);
        if (!firstWins || !own.HasValue(node, 0, type, storeId))
            own.AddValue(node, 0, type, value, storeId);
    });
    own.AddType(type, 0);
}

void DtpResultsReader::OnPressure()
{
    if (StartBlock())
        StoreScalarBlock(FemResults::ResultsType(8), true);
}

void DtpResultsReader::OnShear()
{
    // The header needs exactly three fields, the last being the direction: 1 goes to type 14 and 2
    // to type 15. For other directions the value lines are left for Loop to skip.
    if (stack.FieldCount() != 3 || !StartBlock())
        return;
    const int direction = IntAt(2);
    if (direction == 1)
        StoreScalarBlock(FemResults::ResultsType(14), true);
    else if (direction == 2)
        StoreScalarBlock(FemResults::ResultsType(15), true);
}

// Two blocks, one per tangential direction, give the slip magnitude.
void DtpResultsReader::OnSlip()
{
    if (!StartBlock())
        return;
    const FemResults::ResultsType type = FemResults::ResultsType(11);
    ValueLines(2, 2, [&] {
        const int node = IntAt(0);
        double value = RealAt(1);
        // The first block stores its value as read, sign included; a later one combines with it,
        // so 3 and then 4 give 5.
        if (own.HasValue(node, 0, type, storeId)) {
            const double earlier = own.ScalarValue(node, 0, type, storeId);
            value = std::sqrt(earlier * earlier + value * value);
        }
        own.AddValue(node, 0, type, value, storeId);
    });
    own.AddType(type, 0);
}

void DtpResultsReader::OnGap()
{
    if (StartBlock())
        StoreScalarBlock(FemResults::ResultsType(12), false);
}

void DtpResultsReader::OnStatus()
{
    if (!StartBlock())
        return;
    const FemResults::ResultsType type = FemResults::ResultsType(6);
    ValueLines(2, 2, [&] {
        const int node = IntAt(0);
        // Any status of 1 or more is stored as 2, so 1 and 3 both become 2. Nodes below 1 get no
        // value, though the type is still added.
        if (RealAt(1) >= 1.0)
            own.AddValue(node, 0, type, 2.0, storeId);
    });
    own.AddType(type, 0);
}

void DtpResultsReader::OnContact()
{
    if (!StartBlock())
        return;
    ValueLines(8, 8, [&] {
        const int node = IntAt(0);
        double values[7];
        // The whole row is parsed before the test below, so a field that is no number ends the
        // read even in a row that would be skipped.
        for (int i = 0; i < 7; ++i)
            values[i] = RealAt(i + 1);
        if (values[0] < 0.0)
            return;
        // The seven columns go to types 6 to 12 in order. These include the types filled by
        // OnStatus (6), OnPressure (8), OnSlip (11) and OnGap (12).
        for (int i = 0; i < 7; ++i)
            own.AddValue(node, 0, FemResults::ResultsType(6 + i), values[i], storeId);
    });
    for (int type = 6; type <= 12; ++type)
        own.AddType(FemResults::ResultsType(type), 0);
}

// Reads six components per line: after a node number in the plain form, after an element and a
// node number in the element-nodal form. The type is added only when the block had lines.
void DtpResultsReader::ReadTensorBlock(FemResults::ResultsType type, bool elementNodal)
{
    if (!StartBlock())
        return;
    if (!elementNodal) {
        const int lines = ValueLines(7, 7, [&] {
            const int node = IntAt(0);
            ColTensor value;
            for (int i = 0; i < 6; ++i)
                value[i] = RealAt(i + 1);
            own.AddValue(node, 0, type, value, storeId);
        });
        if (lines > 0)
            own.AddType(type, 0);
        return;
    }
    // Element-nodal values: each node's mean over its elements.
    Dict<int, Pair<ColTensor, int>> sums;
    // Sums components and counts rows per node. A node with 10 in one element and 20 in another
    // gets 15. An entry is made only when a row is there to count, so the division below never
    // meets a zero count.
    const int lines = ValueLines(8, 8, [&] {
        const int node = IntAt(1);
        Pair<ColTensor, int>* sum = sums.Find(node);
        if (!sum) {
            sums.Set(node, Pair<ColTensor, int>{ColTensor(), 0});
            sum = sums.Find(node);
        }
        for (int i = 0; i < 6; ++i)
            sum->first[i] += RealAt(i + 2);
        ++sum->second;
    });
    for (const auto entry : sums) {
        ColTensor mean;
        for (int i = 0; i < 6; ++i)
            mean[i] = entry.value.first[i] / entry.value.second;
        own.AddValue(entry.key, 0, type, mean, storeId);
    }
    if (lines > 0)
        own.AddType(type, 0);
}

namespace {

// Compares two neighbouring header fields with upper-case words, ignoring the case in the file.
// The count test comes first so that both fields exist when they are read.
bool WordsAt(DtpFileStack& stack, int first, const char* a, const char* b)
{
    return stack.FieldCount() > first + 1 && stack.Field(first).Upper() == a && stack.Field(first + 1).Upper() == b;
}

} // namespace

void DtpResultsReader::OnStress()
{
    // Integration-point stresses are kept as a list per element, not as nodal values, so they take
    // another path and type.
    if (WordsAt(stack, 1, "ELEMENT", "INTEGRATION")) {
        if (StartBlock())
            ReadPointLists(FemResults::ResultsType(53), true);
        return;
    }
    ReadTensorBlock(FemResults::Stress, WordsAt(stack, 1, "ELEMENT", "NODAL"));
}

void DtpResultsReader::OnStrain()
{
    ReadTensorBlock(FemResults::TotalStrain, WordsAt(stack, 1, "ELEMENT", "NODAL"));
}

void DtpResultsReader::OnElasticStrain()
{
    // The qualifier is looked for from the third field on, since a second word follows the keyword
    // in these headers; that word itself is not checked. The thermal and logarithmic strains do
    // the same.
    ReadTensorBlock(FemResults::ResultsType(18), WordsAt(stack, 2, "ELEMENT", "NODAL"));
}

void DtpResultsReader::OnThermalStrain()
{
    ReadTensorBlock(FemResults::ResultsType(19), WordsAt(stack, 2, "ELEMENT", "NODAL"));
}

void DtpResultsReader::OnLogStrain()
{
    ReadTensorBlock(FemResults::ResultsType(20), WordsAt(stack, 2, "ELEMENT", "NODAL"));
}

void DtpResultsReader::OnInitialStress()
{
    ReadTensorBlock(FemResults::ResultsType(56), false);
}

void DtpResultsReader::OnInitialStrain()
{
    ReadTensorBlock(FemResults::ResultsType(57), false);
}

// Per element, the values of its run of lines in line order: tensors of
// the integration-point stress, or scalars of the energy densities.
void DtpResultsReader::ReadPointLists(FemResults::ResultsType type, bool tensors)
{
    int element = -1;
    List<ColTensor> tensorList;
    List<double> scalarList;
    // Stores the lists of the element just finished and empties them. Before the first line
    // element is -1, and there is nothing to store.
    auto flush = [&] {
        if (element < 0)
            return;
        if (tensors)
            own.AddValue(element, 1, type, tensorList, storeId);
        else
            own.AddValue(element, 1, type, scalarList, storeId);
        tensorList.Clear();
        scalarList.Clear();
    };
    const int fields = tensors ? 8 : 3;
    const int lines = ValueLines(fields, fields, [&] {
        const int id = IntAt(0);
        // A change of element number closes the list: rows for 7, 7, 8 store two entries for 7
        // here, and the call after the loop stores the one for 8. Rows of one element must
        // therefore stand together to form one list.
        if (id != element) {
            flush();
            element = id;
        }
        if (tensors) {
            // Values start at the third field; the second is not read.
            ColTensor value;
            for (int i = 0; i < 6; ++i)
                value[i] = RealAt(i + 2);
            tensorList.Append(value);
        } else {
            scalarList.Append(RealAt(2));
        }
    });
    flush();
    if (lines > 0)
        own.AddType(type, 1);
}

void DtpResultsReader::OnElasticEnergy()
{
    if (StartBlock())
        ReadPointLists(FemResults::ResultsType(48), false);
}

void DtpResultsReader::OnPlasticEnergy()
{
    if (StartBlock())
        ReadPointLists(FemResults::ResultsType(49), false);
}

// Fluxes fill components 1 to 3 of the stress-type value, gradients 4 to 6.
void DtpResultsReader::ReadVectorPart(int firstComponent)
{
    if (!StartBlock())
        return;
    ValueLines(4, 4, [&] {
        const int node = IntAt(0);
        ColTensor value;
        // Starts from the value already stored, so a flux block and a gradient block for the same
        // node complete one tensor in either order instead of wiping each other's half.
        if (own.HasValue(node, 0, FemResults::Stress, storeId))
            value = own.TensorValue(node, 0, FemResults::Stress, storeId);
        for (int i = 0; i < 3; ++i)
            value[firstComponent + i] = RealAt(i + 1);
        own.AddValue(node, 0, FemResults::Stress, value, storeId);
    });
    own.AddType(FemResults::Stress, 0);
}

void DtpResultsReader::OnFlux()
{
    ReadVectorPart(0);
}

void DtpResultsReader::OnGradient()
{
    ReadVectorPart(3);
}

void DtpResultsReader::OnCmbl()
{
    if (stack.FieldCount() < 2)
        return;
    const String kind = stack.Field(1).Upper();
    if (kind != "FRNTNODE" && kind != "MAINSIDE" && kind != "MATESIDE" && kind != "TEMPLATE")
        return;
    // Reads past the block without storing it, but still insists on at least four fields per line;
    // the upper limit is in effect none.
    ValueLines(4, 1 << 30, [] {});
}

// ---------------------------------------------------------------------------
// Entry points

namespace {

// Shared by the entry points that read values. Errors leave as exceptions before steps or results
// are touched, so the return value is always true.
bool ReadInto(FemResults& results, List<ResultsId>* steps, const ResultsId& filter, const ResultsId& replacement,
              const String& fileName)
{
    DtpResultsReader reader;
    reader.filter = filter;
    reader.replacement = replacement;
    reader.ReadRecords(fileName);
    if (steps)
        *steps = reader.steps;
    results.Merge(reader.own);
    return true;
}

} // namespace

bool ReadDtpResults(FemResults& results, const String& fileName)
{
    return ReadInto(results, nullptr, ResultsId{-1, -1}, ResultsId{-1, -1}, fileName);
}

bool ReadDtpResultsAndSteps(FemResults& results, List<ResultsId>& steps, const String& fileName)
{
    return ReadInto(results, &steps, ResultsId{-1, -1}, ResultsId{-1, -1}, fileName);
}

bool ReadDtpStepAs(FemResults& results, const ResultsId& filter, const ResultsId& replacement, const String& fileName)
{
    return ReadInto(results, nullptr, filter, replacement, fileName);
}

bool ReadDtpStep(FemResults& results, const ResultsId& filter, const String& fileName)
{
    return ReadInto(results, nullptr, filter, ResultsId{-1, -1}, fileName);
}

// Replaces the caller's list, going through a local one so that a failed read leaves it unchanged;
// ListDtpLoadSteps appends to it instead.
bool ListDtpSteps(List<ResultsId>& steps, const String& fileName)
{
    List<ResultsId> found;
    ListDtpLoadSteps(fileName, found);
    steps = found;
    return true;
}

bool ListDtpLoadSteps(const String& path, List<ResultsId>& steps)
{
    DtpResultsReader reader;
    reader.ReadStepRecords(path);
    steps.AppendAll(reader.steps);
    return true;
}

} // namespace ZTools
