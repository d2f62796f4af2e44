/*
 * Reads an ABAQUS results file written as text, turning its starred records into typed words and
 * handing each record to a handler chosen by its integer key. Order in the file matters: an
 * increment or modal record sets the current id, a header record sets the node or element, and the
 * stress, strain and contact records after them are stored under both. Values gather in a private
 * result set that is merged into the caller's only after the whole input has been read, so a
 * malformed value, which throws, leaves the caller's results as they were. Listing the steps runs
 * the same loop with a smaller handler table and no result set at all.
 */
#include "solvers/results/AbaqusFilReader.h"
#include "base/ColTensor.h"
#include "base/Dict.h"
#include "base/FileIterator.h"
#include "base/NumberText.h"
#include "base/Trivex.h"

#include <cmath>
#include <iostream>
#include <string>

namespace ZTools {

namespace {

// The warning on element temperatures is printed once in a run.
bool elementTemperatureWarning = true;

// The text without its leading and trailing blanks.
String WithoutBlanks(const std::string& text)
{
    const std::size_t start = text.find_first_not_of(' ');
    // Text of blanks only, or empty text, gives an empty string; without this test npos would go
    // to substr as a start and throw.
    if (start == std::string::npos)
        return String();
    const std::size_t end = text.find_last_not_of(' ');
    return String(text.substr(start, end - start + 1).c_str());
}

// One word of a record: an integer ("I", a two-digit width, the digits), a
// float ("D", 22 characters) or a text ("A", 8 characters).
struct FilWord {
    // None is the kind of a word that is not there, so a check for any of the other kinds fails on
    // it without a separate test for presence.
    enum Kind { None = -1, Integer = 0, Float = 1, Text = 2 };
    Kind kind = None;
    String text;
};

// The records of the file: each begins with '*' and runs to the next one;
// line ends anywhere in a record are dropped.
class AbaqusFilIterator {
public:
    AbaqusFilIterator(std::istream& in) : stream(in) {}

    /// Rewinds the stream and reads the first record.
    bool ReadFirstRecord()
    {
        // The flags are cleared first because seekg does nothing on a stream whose fail flag is
        // still set.
        stream.clear();
        stream.seekg(0);
        lineNumber = 1;
        return ReadNextRecord();
    }
    /// The next record's text into record; false at the end of the input.
    bool ReadNextRecord()
    {
        // Characters come straight from the stream buffer, so reaching the end sets no stream
        // flag; the end shows as a record that stayed empty.
        record.clear();
        recordLine = lineNumber;
        std::streambuf* buffer = stream.rdbuf();
        if (!buffer || !stream.good())
            return false;
        while (true) {
            const int c = buffer->sgetc();
            if (c == std::char_traits<char>::eof())
                break;
            // The character was only peeked at, so the '*' of the next record stays in the buffer
            // and opens the next call.
            if (c == '*' && !record.empty())
                break;
            buffer->sbumpc();
            if (c == '\n')
                ++lineNumber;
            // A '*' that gets here stands before any text. Skipping it, and repeated stars or line
            // ends, keeps an empty record from being taken for the end of the input.
            if (c == '\r' || c == '\n' || c == '*')
                continue;
            // Set at the first character kept, so an error names the line where the record's text
            // begins and not the line where the previous record ended.
            if (record.empty())
                recordLine = lineNumber;
            // A tab becomes one blank, so it still counts as one character in the fixed-width
            // words.
            record.push_back(c == '\t' ? ' ' : static_cast<char>(c));
        }
        return !record.empty();
    }

    std::string record;
    int recordLine = 0;

private:
    std::istream& stream;
    int lineNumber = 1;
};

// Holds the state of one pass over the file. Handlers take no arguments: they read the words of
// the current record and the id and entity left by earlier records.
class AbaqusFilReader {
public:
    using Handler = void (AbaqusFilReader::*)();

    AbaqusFilReader(std::istream& in, FemResults* target, const String& name)
        : records(in), target(target), name(name)
    {
        RegisterHandlers();
    }

    void ReadRecords(bool stepsOnly);
    // Needs a target; a reader built with a null one, as for listing steps, must not call this.
    void MergeResults() { target->Merge(own); }

    // A step of -1 switches the field off: filter then takes every id, and replacement leaves ids
    // as the file gives them.
    ResultsId filter{-1, -1};
    ResultsId replacement{-1, -1};
    List<ResultsId> steps;

private:
    void RegisterHandlers();
    /// The record length and key from the first two words; key -1 when the
    /// record has no valid header.
    bool ReadHeader(int& length, int& key);
    /// Reads the integer word at the position; false when there is none.
    bool ReadIntegerWord(std::size_t& position, FilWord& word) const;
    void SplitWords(int length);
    const FilWord& Word(int number) const;
    int IntOf(int number);
    double FloatOf(const FilWord& word, const char* message);
    [[noreturn]] void Fail(const char* message) const;
    /// Whether a value record is to be stored, and under which id.
    bool Takes(ResultsId& storeId) const;
    /// Up to count float values from the word on; text words are skipped when asked.
    List<double> FloatValues(int first, int count, bool skipText, const char* message);
    static ColTensor TensorOf(const List<double>& values);

    void OnIncrementStart();
    void OnModalRecord();
    void OnElementHeader();
    void OnContactNode();
    void OnOutputRequest();
    void OnDisplacement();
    void OnNodalTemperature();
    void OnStress();
    void OnTotalStrain();
    void OnPlasticStrain();
    void StoreTensor(FemResults::ResultsType type, bool skipText, const char* message);
    void OnContactTraction();
    void OnContactDisplacement();
    void OnElementLoads();
    void OnJIntegral();
    void CheckElement();
    void CheckNode();
    void CheckNodeSet();
    void CheckNodeSetEntries();
    void CheckLabels();

    // The iterator keeps a reference to the caller's stream, which must outlive the reader.
    AbaqusFilIterator records;
    FemResults own;
    FemResults* target;
    String name;
    Dict<int, Handler> fullTable;
    Dict<int, Handler> stepsTable;
    List<FilWord> words;
    FilWord noWord;
    int step = 1;
    int incrementOrMode = 0;
    ResultsId current;
    /// The node or element that the value records after it belong to.
    int entity = 0;
    /// 1 when the file's last output request was nodal output.
    int outputRequest = 1;
};

void AbaqusFilReader::RegisterHandlers()
{
    using R = AbaqusFilReader;
    // Keys not listed here are passed over. The handlers named Check only print messages on
    // malformed records and store nothing.
    const std::pair<int, Handler> full[] = {
        {2000, &R::OnIncrementStart}, {1980, &R::OnModalRecord},      {1, &R::OnElementHeader},
        {1504, &R::OnContactNode},    {1911, &R::OnOutputRequest},    {101, &R::OnDisplacement},
        {201, &R::OnNodalTemperature}, {11, &R::OnStress},            {21, &R::OnTotalStrain},
        {22, &R::OnPlasticStrain},    {1511, &R::OnContactTraction},  {1521, &R::OnContactDisplacement},
        {3, &R::OnElementLoads},      {1991, &R::OnJIntegral},        {1900, &R::CheckElement},
        {1901, &R::CheckNode},        {1931, &R::CheckNodeSet},       {1932, &R::CheckNodeSetEntries},
        {1940, &R::CheckLabels},
    };
    for (const auto& entry : full)
        fullTable.Set(entry.first, entry.second);
    // These two records alone introduce ids, so listing steps never splits or checks the bulk of
    // the file.
    stepsTable.Set(2000, &R::OnIncrementStart);
    stepsTable.Set(1980, &R::OnModalRecord);
}

// Leaves the read by an exception, with at most the first 200 characters of the record, its line
// and the input's name.
void AbaqusFilReader::Fail(const char* message) const
{
    const std::string shown = records.record.substr(0, 200);
    throw FileIterator::NumValuesExc(String(shown.c_str()), name, records.recordLine, message);
}

// In "I 3101" the width field " 3" says three digits follow, so the word is "101" and the position
// moves on by 6. Position and word change only on success.
bool AbaqusFilReader::ReadIntegerWord(std::size_t& position, FilWord& word) const
{
    const std::string& text = records.record;
    if (position >= text.size() || text[position] != 'I' || position + 3 > text.size())
        return false;
    int width = 0;
    if (!ParseInt(WithoutBlanks(text.substr(position + 1, 2)).CStr(), width) || width < 1 || width > 23)
        return false;
    // A record cut short inside the digits gives no word, not a shorter number.
    if (position + 3 + width > text.size())
        return false;
    word.kind = FilWord::Integer;
    word.text = WithoutBlanks(text.substr(position + 3, width));
    position += 3 + width;
    return true;
}

bool AbaqusFilReader::ReadHeader(int& length, int& key)
{
    std::size_t position = 0;
    FilWord first;
    FilWord second;
    length = 0;
    // No table holds the key -1, so a record without a valid header is skipped by the lookup in
    // ReadRecords, which ignores the return value.
    key = -1;
    if (!ReadIntegerWord(position, first) || !ParseInt(first.text.CStr(), length))
        return false;
    if (!ReadIntegerWord(position, second) || !ParseInt(second.text.CStr(), key)) {
        std::cout << "Invalid fil record!" << std::endl;
        key = -1;
        return false;
    }
    return true;
}

// The length counts words, the length and key words included, so data starts at word 3: "I 13I
// 3101I 15" gives 3, 101 and 5. Splitting stops early at an unknown letter or a broken integer,
// leaving fewer words than the length claims.
void AbaqusFilReader::SplitWords(int length)
{
    words.Clear();
    const std::string& text = records.record;
    std::size_t position = 0;
    for (int n = 0; n < length; ++n) {
        FilWord word;
        if (position < text.size() && text[position] == 'I') {
            if (!ReadIntegerWord(position, word))
                break;
        } else if (position < text.size() && (text[position] == 'D' || text[position] == 'A')) {
            const bool isFloat = text[position] == 'D';
            const std::size_t size = isFloat ? 22 : 8;
            std::string body = text.substr(position + 1, size);
            const std::size_t start = body.find_first_not_of(' ');
            body = start == std::string::npos ? std::string() : body.substr(start);
            // After the leading blanks are dropped, the body ends at its next blank, which removes
            // the padding.
            body = body.substr(0, body.find(' '));
            word.kind = isFloat ? FilWord::Float : FilWord::Text;
            word.text = String(body.c_str());
            // The position moves by the full fixed width, however much of the body was trimmed;
            // otherwise the next word's letter would be missed.
            position += 1 + size;
        } else {
            break;
        }
        words.Append(word);
    }
}

// Numbers start at 1 as in the record layout. One out of range gives the empty word, so IntOf and
// FloatOf report a missing word as an error. The reference holds only until the words are split or
// cleared again.
const FilWord& AbaqusFilReader::Word(int number) const
{
    return number >= 1 && number <= words.Count() ? words[number - 1] : noWord;
}

int AbaqusFilReader::IntOf(int number)
{
    const FilWord& word = Word(number);
    int value = 0;
    if (word.kind != FilWord::Integer || !ParseInt(word.text.CStr(), value))
        Fail("Invalid fil record!");
    return value;
}

double AbaqusFilReader::FloatOf(const FilWord& word, const char* message)
{
    if (word.kind != FilWord::Float)
        Fail(message);
    // The Fortran exponent letter D is turned into E before parsing: "1.5D+03" becomes "1.5E+03",
    // which is 1500.
    String text = word.text;
    for (int i = 0; i < text.Length(); ++i) {
        if (text.CStr()[i] == 'D' || text.CStr()[i] == 'd')
            text = text.Substring(0, i) + "E" + text.Substring(i + 1);
    }
    double value = 0.0;
    if (!ParseDouble(text.CStr(), value))
        Fail(message);
    return value;
}

// A short record gives a shorter list and no error, and callers fill in zeros. A word of the wrong
// kind within the range throws. Skipped text words do not count towards the limit.
List<double> AbaqusFilReader::FloatValues(int first, int count, bool skipText, const char* message)
{
    List<double> values;
    for (int n = first; n <= words.Count() && values.Count() < count; ++n) {
        if (skipText && Word(n).kind == FilWord::Text)
            continue;
        values.Append(FloatOf(Word(n), message));
    }
    return values;
}

// With filter {2, 5} and replacement {1, 1}, values met under {2, 5} are stored under {1, 1} and
// all others are dropped. The id is set only when the result is true.
bool AbaqusFilReader::Takes(ResultsId& storeId) const
{
    if (filter.step != -1 && !(current == filter))
        return false;
    storeId = replacement.step != -1 ? replacement : current;
    return true;
}

ColTensor AbaqusFilReader::TensorOf(const List<double>& values)
{
    // Values 1 to 6 are passed on as 1, 2, 3, 4, 6, 5, since the last two shears change places.
    // Components the record lacks stay zero.
    double c[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < values.Count() && i < 6; ++i)
        c[i] = values[i];
    // ABAQUS lists the shears 12, 13, 23.
    return ColTensor(c[0], c[1], c[2], c[3], c[5], c[4]);
}

// Records are handled strictly in file order, as the value handlers depend on what the records
// before them set.
void AbaqusFilReader::ReadRecords(bool stepsOnly)
{
    const Dict<int, Handler>& table = stepsOnly ? stepsTable : fullTable;
    for (bool more = records.ReadFirstRecord(); more; more = records.ReadNextRecord()) {
        int length = 0;
        int key = -1;
        ReadHeader(length, key);
        const Handler* handler = table.Find(key);
        if (!handler)
            continue;
        SplitWords(length);
        (this->*(*handler))();
        words.Clear();
    }
}

void AbaqusFilReader::OnIncrementStart()
{
    step = IntOf(8);
    incrementOrMode = IntOf(9);
    current = ResultsId{step, incrementOrMode};
    // Every increment is listed, even one the filter later rejects.
    steps.Append(current);
}

void AbaqusFilReader::OnModalRecord()
{
    const int mode = IntOf(3);
    // A mode equal to the number already current adds no second entry. After increment {2, 1},
    // mode 1 adds nothing, while mode 2 adds {2, 2} and later values go there.
    if (mode != incrementOrMode) {
        steps.Append(ResultsId{step, mode});
        incrementOrMode = mode;
    }
    current = ResultsId{step, incrementOrMode};
}

void AbaqusFilReader::OnElementHeader()
{
    const int location = IntOf(6);
    // Under any other location code the entity keeps its earlier number.
    if (location == 2 || location == 4 || location == 5)
        entity = IntOf(3);
}

void AbaqusFilReader::OnContactNode()
{
    // Contact values share the entity field with element output, so this record must come before
    // the contact records it applies to.
    entity = IntOf(3);
}

void AbaqusFilReader::OnOutputRequest()
{
    // Stays in force until the next output request; the nodal temperature handler uses it to tell
    // nodal output from the rest.
    outputRequest = IntOf(3);
}

void AbaqusFilReader::OnDisplacement()
{
    ResultsId id;
    if (!Takes(id))
        return;
    const int node = IntOf(3);
    // Up to six values are read, and each must be a float, but only the first three are stored.
    // Absent ones count as zero.
    const List<double> values = FloatValues(4, 6, false, "Invalid fil nodal displacement entry!");
    double u[3] = {0, 0, 0};
    for (int i = 0; i < 3 && i < values.Count(); ++i)
        u[i] = values[i];
    own.AddValue(node, 0, FemResults::Displacement, Trivex(u[0], u[1], u[2]), id);
    own.AddType(FemResults::Displacement, 0);
}

void AbaqusFilReader::OnNodalTemperature()
{
    ResultsId id;
    if (!Takes(id))
        return;
    // Tested after the filter, so records of an increment that is not wanted do not trigger the
    // warning.
    if (outputRequest != 1) {
        if (elementTemperatureWarning) {
            std::cout << "Element temperature entry in fil file; not supported!\n" << std::endl;
            std::cout << "Use *Node File, Frequency=1\n" << std::endl;
            std::cout << "NT,\n" << std::endl;
            elementTemperatureWarning = false;
        }
        return;
    }
    const int node = IntOf(3);
    const double value = FloatOf(Word(4), "Invalid fil nodal temperature entry!");
    own.AddValue(node, 0, FemResults::Temperature, value, id);
    own.AddType(FemResults::Temperature, 0);
}

void AbaqusFilReader::StoreTensor(FemResults::ResultsType type, bool skipText, const char* message)
{
    ResultsId id;
    if (!Takes(id))
        return;
    // The entity comes from the latest header record, because the value record itself carries no
    // number.
    own.AddValue(entity, 0, type, TensorOf(FloatValues(3, 6, skipText, message)), id);
    own.AddType(type, 0);
}

void AbaqusFilReader::OnStress()
{
    StoreTensor(FemResults::Stress, false, "Invalid fil stress entry!");
}

void AbaqusFilReader::OnTotalStrain()
{
    StoreTensor(FemResults::TotalStrain, false, "Invalid fil total strain entry!");
}

void AbaqusFilReader::OnPlasticStrain()
{
    // Text words between the components are skipped here, so they neither throw nor take one of
    // the six places.
    StoreTensor(FemResults::PlasticStrain, true, "Invalid fil plastic strain entry!");
}

void AbaqusFilReader::OnContactTraction()
{
    ResultsId id;
    if (!Takes(id))
        return;
    const char* message = "Invalid fil contact traction entry!";
    const double pressure = FloatOf(Word(3), message);
    const double shear1 = FloatOf(Word(4), message);
    const double shear2 = FloatOf(Word(5), message);
    // Extra words only cause the message; the first three values are still stored. A missing one
    // has already thrown above.
    if (words.Count() > 5)
        std::cout << message << std::endl;
    own.AddValue(entity, 0, FemResults::ContactPressure, pressure, id);
    own.AddValue(entity, 0, FemResults::ContactShear1, shear1, id);
    own.AddValue(entity, 0, FemResults::ContactShear2, shear2, id);
    // Status is 2 for any pressure other than zero, of either sign, and 0 otherwise. Contact
    // displacement records supply a status too, taken from the gap.
    own.AddValue(entity, 0, FemResults::ContactStatus, std::abs(pressure) > 0.0 ? 2.0 : 0.0, id);
    for (FemResults::ResultsType type : {FemResults::ContactPressure, FemResults::ContactStatus,
                                         FemResults::ContactShear1, FemResults::ContactShear2})
        own.AddType(type, 0);
}

void AbaqusFilReader::OnContactDisplacement()
{
    ResultsId id;
    if (!Takes(id))
        return;
    const char* message = "Invalid fil contact displacement entry!";
    const double gap = FloatOf(Word(3), message);
    const double slip1 = FloatOf(Word(4), message);
    const double slip2 = FloatOf(Word(5), message);
    if (words.Count() > 5)
        std::cout << message << std::endl;
    own.AddValue(entity, 0, FemResults::ContactGap, gap, id);
    // The two slip components are joined into one magnitude: 3 and 4 give 5.
    own.AddValue(entity, 0, FemResults::ContactSlip, std::sqrt(slip1 * slip1 + slip2 * slip2), id);
    // The comparison is exact: only a gap of zero counts as contact, and a tiny gap gives status
    // 0.
    own.AddValue(entity, 0, FemResults::ContactStatus, gap == 0.0 ? 2.0 : 0.0, id);
    for (FemResults::ResultsType type : {FemResults::ContactGap, FemResults::ContactStatus, FemResults::ContactSlip})
        own.AddType(type, 0);
}

void AbaqusFilReader::OnElementLoads()
{
    ResultsId id;
    if (!Takes(id))
        return;
    const double magnitude = FloatOf(Word(4), "Invalid element loads entry!");
    // Zero loads leave no value, and a file with only such loads does not register the face
    // pressure type either.
    if (magnitude == 0.0)
        return;
    own.AddValue(entity, 1, FemResults::FacePressure, magnitude, id);
    own.AddType(FemResults::FacePressure, 1);
}

void AbaqusFilReader::OnJIntegral()
{
    ResultsId id;
    if (!Takes(id))
        return;
    const int n = IntOf(5);
    const List<double> values = FloatValues(6, 16, false, "Invalid fil J-integral entry!");
    // The count in word 5 picks the last of that many values: with 5 it is the one in word 10. A
    // count below 1 or beyond the values read gives 0. The result is printed and not stored.
    const double value = n >= 1 && n <= values.Count() ? values[n - 1] : 0.0;
    std::cout << "J-integral: " << value << std::endl;
}

void AbaqusFilReader::CheckElement()
{
    if (Word(3).kind != FilWord::Integer) {
        std::cout << "Invalid element record!" << std::endl;
        return;
    }
    int read = 0;
    // Only integers count towards the 28, so each bad entry is reported and the scan goes on past
    // it.
    for (int n = 5; n <= words.Count() && read < 28; ++n) {
        if (Word(n).kind == FilWord::Integer)
            ++read;
        else
            std::cout << "Invalid element entry!" << std::endl;
    }
}

void AbaqusFilReader::CheckNode()
{
    if (Word(3).kind != FilWord::Integer) {
        std::cout << "Invalid node record!" << std::endl;
        return;
    }
    // Fewer than three coordinates are accepted; the first one that is not a float ends the check.
    for (int n = 4; n <= 6 && n <= words.Count(); ++n) {
        if (Word(n).kind != FilWord::Float) {
            std::cout << "Invalid node entry!" << std::endl;
            return;
        }
    }
}

void AbaqusFilReader::CheckNodeSet()
{
    if (Word(3).kind != FilWord::Text) {
        std::cout << "Invalid node set record!" << std::endl;
        return;
    }
    for (int n = 4; n <= words.Count(); ++n) {
        if (Word(n).kind != FilWord::Integer)
            std::cout << "Invalid node set entry!" << std::endl;
    }
}

void AbaqusFilReader::CheckNodeSetEntries()
{
    // These records carry no set name, so the entries start at word 3, one earlier than in
    // CheckNodeSet.
    for (int n = 3; n <= words.Count(); ++n) {
        if (Word(n).kind != FilWord::Integer)
            std::cout << "Invalid node set entry!" << std::endl;
    }
}

void AbaqusFilReader::CheckLabels()
{
    if (Word(3).kind != FilWord::Integer) {
        std::cout << "Invalid label cross reference record!" << std::endl;
        return;
    }
    for (int n = 4; n <= words.Count(); ++n) {
        if (Word(n).kind != FilWord::Text)
            std::cout << "Invalid label cross reference entry!" << std::endl;
    }
}

} // namespace

bool ReadAbaqusFil(std::istream& in, FemResults& results, const String& name)
{
    AbaqusFilReader reader(in, &results, name);
    reader.ReadRecords(false);
    // Merging comes last: if a record throws, the caller's results have not been touched. Errors
    // in values therefore show as exceptions, not as a false return.
    reader.MergeResults();
    return true;
}

bool ReadAbaqusFilForFretting(std::istream& in, FemResults& results, const ResultsId& source,
                              const ResultsId& target, const String& name)
{
    AbaqusFilReader reader(in, &results, name);
    // Both ids must be set before the read, since they are consulted as each value record is met.
    // A source step of -1 would take every increment.
    reader.filter = source;
    reader.replacement = target;
    reader.ReadRecords(false);
    reader.MergeResults();
    return true;
}

bool ListAbaqusFilSteps(std::istream& in, List<ResultsId>& steps, const String& name)
{
    AbaqusFilReader reader(in, nullptr, name);
    reader.ReadRecords(true);
    // The ids are appended in file order to whatever the caller's list already holds.
    for (const ResultsId& id : reader.steps)
        steps.Append(id);
    return true;
}

} // namespace ZTools
