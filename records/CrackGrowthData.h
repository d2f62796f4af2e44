#pragma once
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "records/FitFrontParams.h"
#include "records/HouseFormat.h"
#include "records/LoadStepMap.h"

#include <cfloat>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>

namespace ZTools {

/// The marker of a missing value in a front point (the largest finite double).
inline constexpr double NO_DBL_VALUE = DBL_MAX;

/// A named fraction of a point's extension or kink angle.
struct FractionalPart {
    ZTools::String name;
    double value = 0.0;

    /// Builds a part from its text form "name:thousandths" (the value is the
    /// integer after the first colon divided by 1000; without a colon the
    /// whole text is the name and its leading integer the value).
    static FractionalPart Parse(const char* text);

    bool operator==(const FractionalPart&) const = default;
};

/// The members of a front point that few points carry. They live apart from
/// the point, made when the first of them is set, so that the points of a
/// long growth history stay small.
struct FrontPointExtras {
    ZTools::Trivex DcPoint;            ///< point of the crack-opening displacements
    double Moduli = 0.0;
    double Moduli2 = 0.0;              ///< kept beside Moduli, copied with the point, never stored
    double YS = 0.0;
    double DEPTH = 0.0;
    ZTools::String CGM;
    ZTools::String TGM;
};

/// One point of a crack front with the values computed for it. A member with
/// a presence bit holds a value only while its bit is set; the per-result-set
/// lists hold one entry per result set of the step's load-step map, and an
/// entry equal to NO_DBL_VALUE stands for a missing value. The per-result-set
/// lists are lean (no slots of their own) and the rarely set members are in
/// Extras(): a point as a growth run leaves it takes about 300 bytes and a
/// heap block per list it fills.
struct FrontPoint {
    enum : std::uint32_t {
        HAS_NPOS = 0x1,
        HAS_KS = 0x2,
        HAS_JS = 0x4,
        HAS_TS = 0x8,
        HAS_TEMP = 0x10,
        HAS_COORD = 0x20,
        HAS_AXES = 0x40,
        HAS_KANG = 0x80,
        HAS_EXT = 0x100,
        HAS_NODE_ID = 0x200,
        HAS_SECT_ID = 0x400,
        HAS_GS = 0x800,
        HAS_CODS = 0x1000,
        HAS_DC_POINT = 0x2000,
        HAS_MODULI = 0x4000,
        HAS_YS = 0x8000,
        HAS_DEPTH = 0x10000,
        HAS_EPJS = 0x20000,
        HAS_FEXT = 0x40000,
        HAS_FANG = 0x80000,
        HAS_CGM = 0x100000,
        HAS_TGM = 0x200000,
    };

    std::uint32_t presence = 0;
    double NPos = 0.0;                     ///< normalized position along the front
    ZTools::LeanList<ZTools::Trivex> Ks;   ///< K_I, K_II, K_III per result set
    ZTools::LeanList<ZTools::Trivex> Gs;   ///< energy release rates per result set
    ZTools::LeanList<double> Js;           ///< J per result set
    ZTools::LeanList<double> Ts;           ///< T-stress per result set
    ZTools::LeanList<double> Temp;         ///< temperature per result set
    ZTools::Trivex Coord;                  ///< position
    ZTools::Trivex Axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};   ///< local x, y, z axes (rows)
    double KAng = 0.0;                     ///< kink angle (radians)
    double Ext = 0.0;                      ///< extension for the next step
    std::int32_t NodeId = 0;               ///< FE node at the point
    std::int16_t SectId[2] = {-1, -1};     ///< section ids
    ZTools::LeanList<ZTools::Trivex> CODs; ///< crack-opening displacements per result set
    ZTools::List<ZTools::List<double>> EPJs;   ///< elastic-plastic J values
    ZTools::List<FractionalPart> FExt;         ///< named fractions of the extension
    ZTools::List<FractionalPart> FAng;         ///< named fractions of the kink angle

    /// The rarely set members (DcPoint, Moduli, YS, DEPTH, CGM, TGM): the
    /// point's own, or defaults when none has been set.
    const FrontPointExtras& Extras() const { return extras.part ? *extras.part : NoExtras(); }
    /// The rarely set members for changing them, made on first use.
    FrontPointExtras& EditExtras();
    /// Whether the point holds rarely set members of its own.
    bool HasExtras() const { return extras.part != nullptr; }

    /// Empties the per-result-set values (and FExt, FAng, EPJs) and clears their
    /// bits and those of KAng and Ext.
    void ClearSifData();

private:
    // Owns the extras and copies them with the point.
    struct ExtrasHolder {
        ExtrasHolder() = default;
        ExtrasHolder(const ExtrasHolder& other);
        ExtrasHolder(ExtrasHolder&&) noexcept = default;
        ExtrasHolder& operator=(const ExtrasHolder& other);
        ExtrasHolder& operator=(ExtrasHolder&&) noexcept = default;
        ~ExtrasHolder() = default;
        std::unique_ptr<FrontPointExtras> part;
    };
    static const FrontPointExtras& NoExtras();
    ExtrasHolder extras;
};

/// One crack front of a crack step.
struct CrackFront {
    enum : std::uint32_t {
        HAS_ID = 0x1,
        HAS_START = 0x2,
        HAS_STOP = 0x4,
        HAS_SYMMETRY = 0x8,
        HAS_SRC_FILE = 0x10,
        HAS_EXT_MULT = 0x20,
        HAS_FIT_FRT = 0x40,
        HAS_FIT_OLD = 0x80,
        HAS_FIT_EXT = 0x100,
        HAS_FIT_PARAMS = 0x200,
    };

    std::uint32_t presence = 0;
    std::int32_t id = 0;
    ZTools::Trivex start;
    ZTools::Trivex stop;
    bool symmetry = false;
    ZTools::String srcFile;
    double extMult = 1.0;
    ZTools::List<ZTools::Trivex> fitFrt;   ///< fitted new front points
    ZTools::List<ZTools::Trivex> fitOld;   ///< fitted points of the old front
    ZTools::List<double> fitExt;           ///< extension at each fitted point
    FitFrontParams::FitData fitParams;
    ZTools::List<FrontPoint> points;
};

/// One analysed crack configuration.
struct CrackStep {
    enum : std::uint32_t {
        HAS_NAME = 0x1,
        HAS_EXT_TYPE = 0x8,
        HAS_CYCLES = 0x10,
        HAS_TIME = 0x20,
        HAS_FRACTION = 0x40,
        HAS_STOP_REASON = 0x80,
        HAS_LENGTH = 0x100,
        HAS_TOTAL_PASSES = 0x200,
        HAS_SIF_COMP_FLAGS = 0x400,
    };
    /// Extension types.
    enum ExtensionType : std::int32_t { DIST = 0, CYCLES, TIME, PASS, USER, QUASI_STATIC, MEDIAN };
    /// Why the life integration of the step stopped.
    enum StopReason : std::int32_t {
        STEP_LENGTH = 0, FULL_SCHED, MAX_CYCLES, MAX_TIME, K_CRIT, THRESHOLD, MAX_DEPTH, HCF_THRESH, MAX_STEPS
    };
    /// SIF computation methods and options (bits).
    enum SifCompFlag : std::int32_t {
        M_INTEGRAL = 0x1, DISP_CORR = 0x2, VCCT = 0x4, THERM = 0x10, CFT = 0x20, CFC = 0x40, LROT = 0x80,
        EPJ = 0x100, SIG0 = 0x200, EPS0 = 0x400
    };

    std::uint32_t presence = 0;
    ZTools::String name;
    std::int32_t userStepIndex = 0;   ///< not stored in the section
    std::int32_t extType = DIST;
    std::int64_t cycles = 0;
    double time = 0.0;
    double fraction = 0.0;
    std::int32_t stopReason = STEP_LENGTH;
    double length = 0.0;
    std::int64_t totalPasses = 0;
    std::int32_t sifCompFlags = 0;
    ZTools::List<CrackFront> fronts;
};

/// The crack-growth history of a model: the crack steps with their fronts
/// and points, and the load-step maps, each applying from a crack step on.
/// Indices count from 0; a negative index counts from the end.
class CrackGrowthData {
public:
    /// A "CRACK_GROWTH_DATA" section whose input ends before its "ENDFCGD" line.
    class FormatError : public HouseFormat::SectionError {};

    enum : std::uint32_t { HAS_START_POINT = 0x1, HAS_START_LEN = 0x2 };

    std::uint32_t presence = 0;
    ZTools::Trivex startPoint;
    double startLen = 0.0;
    ZTools::List<CrackStep> steps;
    /// (first crack step from which the map applies, map)
    ZTools::List<ZTools::Pair<int, LoadStepMap>> loadCaseMaps;

    /// A deep copy.
    std::unique_ptr<CrackGrowthData> Clone() const { return std::make_unique<CrackGrowthData>(*this); }

    /// The map in effect at a crack step (-1: the latest); null when no map
    /// is stored. Never adds one.
    LoadStepMap* GetLoadStepMap(int step);
    const LoadStepMap* GetLoadStepMap(int step) const;
    /// The map in effect at a crack step, or else `fallback` set to the
    /// default map (one load step per result set of the first point: its
    /// SIFs, else its longest list of other values) and
    /// returned; nothing is stored.
    LoadStepMap& LoadStepMapOr(int step, LoadStepMap& fallback);
    /// The map in effect at a crack step; the default map is stored first
    /// when there is none.
    LoadStepMap& EnsureLoadStepMap(int step);
    /// Stores a copy of the map as the one applying from crack step s (-1: the last step).
    void SetLoadStepMap(int step, const LoadStepMap& map);

    /// Whether point 0 of front 0 of the last step carries the member.
    bool HasSifData() const { return LastPointHas(FrontPoint::HAS_KS); }
    bool HasAxesData() const { return LastPointHas(FrontPoint::HAS_AXES); }
    bool HasCodData() const { return LastPointHas(FrontPoint::HAS_CODS); }
    bool HasCoordData() const { return LastPointHas(FrontPoint::HAS_COORD); }
    bool HasExtData() const { return LastPointHas(FrontPoint::HAS_EXT); }
    bool HasGData() const { return LastPointHas(FrontPoint::HAS_GS); }
    bool HasJData() const { return LastPointHas(FrontPoint::HAS_JS); }
    bool HasTempData() const { return LastPointHas(FrontPoint::HAS_TEMP); }
    bool HasTData() const { return LastPointHas(FrontPoint::HAS_TS); }
    /// Whether that point exists and carries any of the bits; a negative step
    /// counts from the end.
    bool PointHasFlag(int step, int front, int point, std::uint32_t bits) const;
    /// The number of points of the front; 0 when the step or front does not
    /// exist; a negative step counts from the end.
    int NumFrontPoints(int step, int front) const;
    /// Every point of every step (without the last when asked) has one of the bits.
    bool AllPointsHaveFlag(std::uint32_t bits, bool skipLastStep) const;
    /// Every such point has more than r Ks entries.
    bool AllPointsHaveResultSet(int r, bool skipLastStep) const;

    /// Appends a default crack step; a non-empty name is set with its presence bit.
    void AppendStep(const ZTools::String& name);
    /// Appends crack steps until the index exists (a negative index asks for -step steps).
    void EnsureCrackSteps(int step);
    /// The same down to a front of the step.
    void EnsureStepFront(int step, int front);
    /// The same down to a point of the front.
    void EnsureStepFrontPoint(int step, int front, int point);
    /// Removes all points of an existing front, else creates the front.
    void ClearFrontPoints(int step, int front);
    /// Exchanges the whole contents of two crack steps (flags, name, values and
    /// fronts); false, and nothing changed, when either index does not exist.
    bool SwapSteps(int first, int second);
    /// Exchanges the whole contents of two crack fronts of one step (flags, id,
    /// start and stop, source file, fit data and points); false, and nothing
    /// changed, when the step or either front does not exist.
    bool SwapFronts(int step, int first, int second);
    /// The step's user step index (0 when the step holds nothing).
    int UserStepIndex(int step) const;
    /// Sum of the cycles of the steps that have them.
    double TotalCycles() const;
    /// Where the point moves: Coord + Ext (cos KAng x-axis + sin KAng y-axis).
    ZTools::Trivex NewPointPosition(int step, int front, int point) const;
    /// Replaces every load step of 72 modal sub-steps by two result sets (the
    /// peak and its negative) in the maps and in the Ks of the map's first step.
    void ReduceModalSteps();

    /// Point statistics; the range, maximum and minimum queries expect a non-empty list.
    ZTools::Trivex SumSifs(int step, int front, int point) const;
    double SumJ(int step, int front, int point) const;
    double SumT(int step, int front, int point) const;
    /// (largest, smallest) entry.
    ZTools::UPair<double> JRange(int step, int front, int point) const;
    ZTools::UPair<double> TRange(int step, int front, int point) const;
    ZTools::UPair<double> TempRange(int step, int front, int point) const;
    double MaxTemp(int step, int front, int point) const;
    double MinTemp(int step, int front, int point) const;
    /// The Ks entries with the largest and with the smallest K_I (first on ties).
    ZTools::UPair<ZTools::Trivex> KIRange(int step, int front, int point) const;
    /// (sum of sqrt|K_I|)^2, (sum of sqrt|K_II|)^2, (sum of sqrt|K_III|)^2.
    ZTools::Trivex SifRootSum(int step, int front, int point) const;

    /// Front setters: make the step and front exist, store a copy of the value
    /// and set its presence bit.
    void SetStart(int step, int front, const ZTools::Trivex& value);
    void SetStop(int step, int front, const ZTools::Trivex& value);
    void SetSymmetry(int step, int front, bool value);
    void SetExtMult(int step, int front, double value);
    void SetFitFrt(int step, int front, const ZTools::List<ZTools::Trivex>& value);
    void SetFitOld(int step, int front, const ZTools::List<ZTools::Trivex>& value);
    void SetFitExt(int step, int front, const ZTools::List<double>& value);
    void SetFitParams(int step, int front, const FitFrontParams::FitData& value);
    /// Merges point i of the list into point i of the front, member by member.
    void MergeFrontPoints(int step, int front, const ZTools::List<FrontPoint>& points);
    /// Ks count of the first point over the steps: the smallest count, negative
    /// when the steps disagree; 0 without data.
    int ResultSetCount() const;
    /// Fills `steps` with the steps having a point that carries none of the bits;
    /// true when some scanned step has no such point.
    bool StepsMissingFlags(std::uint32_t bits, ZTools::List<int>& stepList, bool skipLastStep) const;
    /// Fills `steps` with the steps having a point of at most n Ks entries;
    /// true when some scanned step has no such point.
    bool StepsWithFewResultSets(int n, ZTools::List<int>& stepList, bool skipLastStep) const;

    /// Reads a history body (optionally headed by the section's name and "(");
    /// stops on the "ENDFCGD" line or at the end of the input.
    void Read(ZTools::FileIterator& in);
    /// Writes the body, from the history fields through "ENDFCGD".
    void Write(std::ostream& out) const;
    /// Writes the "CRACK_GROWTH_DATA" section: name, "(", body, ")".
    void WriteSection(std::ostream& out) const;
    /// Writes the crack propagation file of the last crack step (old, new and
    /// fitted front points, then kink angles and fitted extensions), replacing
    /// the file. False when the file cannot be written; the old file then stays.
    bool WritePropagation(const ZTools::String& fileName) const;

private:
    /// Read's body, straight into this record (a failure leaves it half-read).
    void ReadInPlace(ZTools::FileIterator& in);
    friend void ReadCrackGrowthDataSection(CrackGrowthData& data, std::istream& in);
    bool LastPointHas(std::uint32_t bit) const;
    const FrontPoint& Point(int step, int front, int point) const;
    template <class Count>
    bool ScanSteps(ZTools::List<int>& stepList, bool skipLastStep, Count counts) const;
};

/// Reads the "CRACK_GROWTH_DATA" section from a stream whose name line the
/// caller has consumed; leaves the stream just past the closing ")". Throws
/// CrackGrowthData::FormatError when the input ends before the body's
/// "ENDFCGD" line, and FileIterator::NumValuesExc; the history is then unchanged.
void ReadCrackGrowthDataSection(CrackGrowthData& data, std::istream& in);

} // namespace ZTools
