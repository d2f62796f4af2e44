#pragma once
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"
#include "growth/rates/Nasgro4.h"
#include "growth/rates/XmlPull.h"
#include "records/CrackGrowthRate.h"
#include "records/HouseFormat.h"

#include <memory>

namespace ZTools {

/// An XML material library is well-formed for the parser but not a material
/// file: no "matfile" root, a value element holding an element, a temperature
/// set without "Temp", or a units text without its four parts.
class XmlParseError : public HouseFormat::SectionError {
public:
    XmlParseError(const String& path, int line, const String& what);
};

/// Reads an XML library of NASGRO 4 material records ("matfile" with one
/// "record" per material, each with temperature sets) and converts their
/// stress-intensity values into the units of the records.
class XmlRead {
public:
    /// One material record.
    struct Nas4Mat {
        String MatIDbase;
        String units;                            ///< the "Units" text as written
        List<String> descriptions;               ///< "Description0" ... "Description3", in document order
        List<Pair<double, Nasgro4>> temperatureSets;   ///< (temperature, parameters), document order
    };

    /// Opens the parser on the file; throws XmlPull::FileOpenError.
    explicit XmlRead(const String& path);
    XmlRead(const XmlRead&) = delete;
    XmlRead& operator=(const XmlRead&) = delete;

    /// Reads the whole document and returns a copy of its records. Throws
    /// XmlParseError and XmlPull::ParseError.
    List<Nas4Mat> Read();
    /// Takes the units of the first record for the file and, when the
    /// stress-intensity unit differs from them, converts every temperature set
    /// of every record, once: a later call finds them converted. False when a
    /// unit is not convertible (nothing changes).
    /// Throws XmlParseError without records or with a short units text, and
    /// ExceptBase codes 136/137 for a length/stress name outside the tables.
    bool CheckSifUnits();
    /// The text of the line the parser is reading, for error messages.
    String CurrentLine() const { return parser->CurrentLine(); }
    /// The records read so far (converted once CheckSifUnits succeeded).
    const List<Nas4Mat>& Records() const { return records; }
    /// Unit names of the file, upper case; empty until CheckSifUnits runs.
    const String& StressUnitName() const { return stressUnit; }
    const String& LengthUnitName() const { return lengthUnit; }
    const String& TemperatureUnitName() const { return temperatureUnit; }
    /// The stress-intensity unit text; cleared once the values were converted.
    const String& SifUnitText() const { return sifUnit; }

    /// Blanks and tabs removed from both ends.
    static String Trim(const String& text);

private:
    Nas4Mat ReadRecord();
    Pair<double, Nasgro4> ReadTempSet();
    String ReadText();
    void ParseUnits();
    void NextEvent();
    [[noreturn]] void Fail(const char* what) const;

    String path;
    std::unique_ptr<XmlPull> parser;
    List<Nas4Mat> records;
    String sifUnit;
    String stressUnit;
    String lengthUnit;
    String temperatureUnit;
    bool sifConverted = false;   ///< the records' values are in the file's units already
};

/// The length code of a unit name ("INCH" and "IN" are inch); throws
/// ExceptBase code 136 with the name for a name outside the table.
int LengthUnitFromName(const String& name);
/// The stress code of a unit name; throws ExceptBase code 137 with the name
/// for a name outside the table.
int StressUnitFromName(const String& name);

/// The units word of a library whose units were checked (CheckSifUnits):
/// length and stress by the name tables, the temperature by its letter, time
/// in seconds.
Units XmlLibraryUnits(const XmlRead& reader);

/// Fills the cycles part of the model with a NASGRO 4 growth model made from
/// record `recordNumber` of the XML file (counted from 1; 0 is the last, a
/// negative number counts back from it). The temperature mode comes from the
/// "CYCLES_TEMP_INTERP:" lines among `lines`. Throws CrackGrowthRate::FormatError
/// for a file that does not open, a record that does not exist or is
/// incomplete, and units that cannot be converted; lets the reader's errors pass.
void ReadCrackGrowthRateXml(CrackGrowthRate& model, const String& path, int recordNumber,
                            const List<String>& lines);

} // namespace ZTools
