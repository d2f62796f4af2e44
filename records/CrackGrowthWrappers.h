#pragma once
#include "base/Dict.h"
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "records/CrackGrowthData.h"

#include <cstdint>
#include <ostream>
#include <variant>

namespace ZTools {

// The "CRACK_GROWTH_DATA" section is read and written by walking one table per
// record level: each entry names a stored member, its keyword, its kind of
// value and its presence bit. Storing a new member means adding an entry.

/// Names of the values of an enumeration, with the reverse lookup built from
/// them the first time a name is looked up.
class EnumNames {
public:
    /// Adds a value and its name (in the order the names are to be filled).
    void Add(int value, const char* name) { forward_.Set(value, ZTools::String(name)); }
    /// The name of a value, or null.
    const ZTools::String* Name(int value) const { return forward_.Find(value); }
    /// The value of a name, or null; fills the reverse dictionary on first use.
    const int* Value(const ZTools::String& name);
    /// The value-to-name dictionary, in its iteration order.
    const ZTools::Dict<int, ZTools::String>& Forward() const { return forward_; }
    /// Number of entries of the reverse dictionary (0 until the first lookup).
    int ReverseCount() const { return reverse_.Count(); }

private:
    ZTools::Dict<int, ZTools::String> forward_;
    ZTools::Dict<ZTools::String, int> reverse_;
};

/// The descriptor table of the history level.
class CrackGrowthWrapper {
public:
    enum Kind { INT32 = 0, REAL = 1, VECTOR = 2 };
    struct CrackGrowthDesc {
        std::uint32_t bit;
        ZTools::String name;
        int kind;
        std::variant<double CrackGrowthData::*, ZTools::Trivex CrackGrowthData::*> member;
    };

    CrackGrowthWrapper();
    int Count() const { return table_.Count(); }
    /// Entry by index (negative counts from the end).
    const CrackGrowthDesc& Entry(int index) const { return table_[index]; }

    /// Reads the history body into the record (steps and maps included); the
    /// current line is the body's first line.
    void Read(CrackGrowthData& data, ZTools::FileIterator& in);
    /// Writes the history body.
    void Write(const CrackGrowthData& data, std::ostream& out) const;

private:
    void ReadLoadCaseMaps(CrackGrowthData& data, ZTools::FileIterator& in);
    ZTools::List<CrackGrowthDesc> table_;
};

/// The descriptor table of the crack-step level, with the names of the
/// extension types, stop reasons and SIF computation flags.
class CrackStepWrapper {
public:
    enum Kind { INT32 = 0, REAL = 1, TEXT = 2, INT64 = 3, EXT_TYPE = 4, STOP_REASON = 5, SIF_FLAGS = 6 };
    struct CrackStepDesc {
        std::uint32_t bit;
        ZTools::String name;
        int kind;
        std::variant<std::int32_t CrackStep::*, double CrackStep::*, ZTools::String CrackStep::*,
                     std::int64_t CrackStep::*>
            member;
    };

    CrackStepWrapper();
    int Count() const { return table_.Count(); }
    const CrackStepDesc& Entry(int index) const { return table_[index]; }

    EnumNames extTypes;
    EnumNames stopReasons;
    EnumNames sifFlags;

    /// Reads one crack step (fronts included) into a new step record.
    void Read(CrackStep& step, ZTools::FileIterator& in);
    void Write(const CrackStep& step, std::ostream& out) const;

private:
    void ReadField(CrackStep& step, const CrackStepDesc& desc, ZTools::FileIterator& in);
    ZTools::List<CrackStepDesc> table_;
};

/// The descriptor table of the crack-front level, with the smoothing-type names.
class CrackFrontWrapper {
public:
    enum Kind {
        INT32 = 0, REAL = 1, BOOL = 2, TEXT = 3, VECTOR = 4, REAL_LIST = 5, VECTOR_LIST = 6, FIT_PARAMS = 7
    };
    struct CrackFrontDesc {
        std::uint32_t bit;
        ZTools::String name;
        int kind;
        std::variant<std::int32_t CrackFront::*, double CrackFront::*, bool CrackFront::*,
                     ZTools::String CrackFront::*, ZTools::Trivex CrackFront::*,
                     ZTools::List<double> CrackFront::*, ZTools::List<ZTools::Trivex> CrackFront::*,
                     FitFrontParams::FitData CrackFront::*>
            member;
    };

    CrackFrontWrapper();
    int Count() const { return table_.Count(); }
    const CrackFrontDesc& Entry(int index) const { return table_[index]; }

    EnumNames smoothingTypes;

    /// Reads one crack front (points included) into a new front record.
    void Read(CrackFront& front, ZTools::FileIterator& in);
    void Write(const CrackFront& front, std::ostream& out) const;

private:
    ZTools::List<CrackFrontDesc> table_;
};

/// The descriptor table of the front-point level.
class FrontPointWrapper {
public:
    enum Kind {
        INT32 = 0, REAL = 1, VECTOR = 2, TEXT = 3, REAL_LIST = 4, VECTOR_LIST = 5, FRACTIONS = 6,
        REAL_LISTS = 7, AXES = 8, INT16_PAIR = 9, REAL_PAIR = 10
    };
    using Axes = ZTools::Trivex[3];
    using SectionPair = std::int16_t[2];
    struct FrontPointDesc {
        std::uint32_t bit;
        ZTools::String name;
        int kind;
        std::variant<std::int32_t FrontPoint::*, double FrontPoint::*, ZTools::Trivex FrontPoint::*,
                     ZTools::LeanList<double> FrontPoint::*, ZTools::LeanList<ZTools::Trivex> FrontPoint::*,
                     ZTools::List<FractionalPart> FrontPoint::*, ZTools::List<ZTools::List<double>> FrontPoint::*,
                     Axes FrontPoint::*, SectionPair FrontPoint::*, double FrontPointExtras::*,
                     ZTools::Trivex FrontPointExtras::*, ZTools::String FrontPointExtras::*>
            member;
    };

    FrontPointWrapper();
    int Count() const { return table_.Count(); }
    const FrontPointDesc& Entry(int index) const { return table_[index]; }

    /// Reads one front point into a new point record.
    void Read(FrontPoint& point, ZTools::FileIterator& in);
    void Write(const FrontPoint& point, std::ostream& out) const;
    /// Copies every member present in the source into the target and sets its
    /// bit there; the target's other members and bits stay.
    void Merge(FrontPoint& target, const FrontPoint& source) const;

private:
    ZTools::List<FrontPointDesc> table_;
};

} // namespace ZTools
