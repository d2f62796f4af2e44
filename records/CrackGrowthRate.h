#pragma once
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/String.h"
#include "records/HouseFormat.h"

#include <memory>
#include <ostream>

namespace ZTools {

/// One part of a growth-rate model (the da/dN or the da/dt model) with its
/// parameters and units; the growth-rate code derives the model kinds.
class GrowthModelData {
public:
    virtual ~GrowthModelData() = default;
    /// A deep copy.
    virtual std::unique_ptr<GrowthModelData> Clone() const = 0;
    /// Whether the model works with crystallographic (resolved-shear) stress intensities.
    virtual bool UsesSlipPlanes() const { return false; }
    /// Writes the part's block (its kind lines first), every line behind the prefix.
    virtual void WriteBlock(std::ostream& out, const ZTools::String& prefix) const = 0;
    /// Appends the part's block as text lines.
    virtual void WriteBlockLines(ZTools::List<ZTools::String>& lines) const = 0;
};

/// The crack growth-rate object of one material: an optional cycles part
/// (da/dN) and an optional time part (da/dt). Lists of them are stored as the
/// section "CRACK_GROWTH_RATE".
class CrackGrowthRate {
public:
    /// A line that is not the keyword expected at its place, or a part this
    /// program cannot read.
    class FormatError : public HouseFormat::SectionError {};
    /// A version above 3 (section) or above 2 (lines).
    class VersionException : public HouseFormat::SectionError {};

    using ModelList = ZTools::List<std::unique_ptr<CrackGrowthRate>>;

    /// No parts, threshold switch on.
    CrackGrowthRate() = default;
    /// A deep copy: the parts are cloned.
    CrackGrowthRate(const CrackGrowthRate& other);
    CrackGrowthRate& operator=(const CrackGrowthRate& other);
    virtual ~CrackGrowthRate();

    /// True when the cycles part exists and works with crystallographic stress intensities.
    bool UsesSlipPlanes() const;

    /// Reads the section from the iterator's next line; leaves it on ")".
    static ModelList ReadList(ZTools::FileIterator& in);
    /// Reads the lines form (no name, parentheses or indentation).
    static ModelList ReadListFromLines(const ZTools::List<ZTools::String>& lines);
    /// Writes the section, every line behind the prefix.
    static void WriteList(const ModelList& models, std::ostream& out, const ZTools::String& prefix);
    /// The lines form.
    static ZTools::List<ZTools::String> WriteListLines(const ModelList& models);

    std::unique_ptr<GrowthModelData> cyclesPart;
    std::unique_ptr<GrowthModelData> timePart;
    bool thresholdSwitch = true;
};

} // namespace ZTools
