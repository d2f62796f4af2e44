/*
 * Writes the growth parameters as a keyword section and reads such sections back, including an
 * older form with a fixed line order. Read passes control to ReadInPlace, which resets the record,
 * looks at the version and chooses between skipping, ReadLegacy and ReadKeywordForm. The keyword
 * form is handled line by line in ReadKeywordLine, which hands embedded sections to ReadNested.
 * The writer omits many values that equal their defaults, so writer, reader and SetDefaults have
 * to be changed together. The methods share the iterator's current line, and whether that line is
 * consumed or pushed back decides what the next reader sees.
 */
#include "records/GrowthParams.h"

#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/ReadAllOrNothing.h"

#include <cstring>

using ZTools::FileIterator;
using ZTools::List;
using ZTools::String;

namespace ZTools {

namespace {

// Reals keep 15 significant digits so that a save and reopen does not drift.
constexpr int kParamsDigits = 15;

// Returns a String by value. Callers may use its text within the same expression, but a pointer
// kept beyond it would dangle.
String ParamReal(double value)
{
    return ZTools::GeneralText(value, kParamsDigits);
}

// One keyword line: prefix, four blanks, keyword, a blank and the value.
void WriteParamLine(std::ostream& out, const String& prefix, const char* keyword, const char* value)
{
    out << prefix.CStr() << "    " << keyword << ' ' << value << '\n';
}

void WriteParamReal(std::ostream& out, const String& prefix, const char* keyword, double value)
{
    WriteParamLine(out, prefix, keyword, ParamReal(value));
}

void WriteTemperatureTable(std::ostream& out, const String& prefix, const char* keyword,
                           const std::unique_ptr<ZTools::InterpFunc>& table)
{
    // A table without points is written like a missing one, so reading the section back yields no
    // table at all.
    if (!table || table->Count() == 0)
        return;
    // The count goes on the keyword line and the pairs follow on a single line of their own, which
    // is the layout ReadKeywordLine expects.
    WriteParamLine(out, prefix, keyword, String(table->Count()));
    const List<ZTools::UPair<double>>& points = table->Points();
    for (int i = 0; i < points.Count(); ++i)
        out << prefix.CStr() << ' ' << ParamReal(points[i].first).CStr() << ' ' << ParamReal(points[i].second).CStr();
    out << prefix.CStr() << '\n';
}

// The three words of a legacy units value.
Units LegacyUnits(const char* word)
{
    // An unknown word returns the units as constructed. The four known words also set the time
    // unit to seconds, which the word itself does not mention.
    Units units;
    auto set = [&units](int length, int stress, int temperature) {
        units.Set(Units::LengthField, length);
        units.Set(Units::StressField, stress);
        units.Set(Units::TemperatureField, temperature);
        units.Set(Units::TimeField, Units::TIME_SEC);
    };
    if (std::strcmp(word, "KSI_IN") == 0)
        set(Units::LEN_INCH, Units::STR_KSI, Units::TEMP_F);
    else if (std::strcmp(word, "PSI_IN") == 0)
        set(Units::LEN_INCH, Units::STR_PSI, Units::TEMP_F);
    else if (std::strcmp(word, "MPA_M") == 0)
        set(Units::LEN_M, Units::STR_MPA, Units::TEMP_C);
    else if (std::strcmp(word, "MPA_MM") == 0)
        set(Units::LEN_MM, Units::STR_MPA, Units::TEMP_C);
    return units;
}

// Steps one line; it must be the keyword with a value. Returns the value.
String LegacyValue(FileIterator& in, const char* keyword)
{
    // The minimum of 2 fields counts the keyword itself, so Field(1) exists when the value is
    // returned.
    HouseFormat::NextLine<GrowthParams::FormatException>(in);
    HouseFormat::ExpectKeyword<GrowthParams::FormatException>(in, keyword, 2);
    return in.Field(1);
}

// Steps one line; keeps it when field 0 is the keyword, else pushes it back.
bool LegacyOptional(FileIterator& in, const char* keyword)
{
    HouseFormat::NextLine<GrowthParams::FormatException>(in);
    if (in.Field(0) == keyword)
        return true;
    // The line belongs to whatever comes next, so it has to be available again for the following
    // LegacyValue or LegacyOptional call.
    in.PushBackLine();
    return false;
}

void SkipLegacyLines(FileIterator& in, int count)
{
    for (int i = 0; i < count; ++i)
        HouseFormat::NextLine<GrowthParams::FormatException>(in);
}

bool IsSectionEnd(FileIterator& in)
{
    // The field count is tested first so that Field(0) is not asked for on a line without fields.
    // Further fields behind the parenthesis are tolerated, unlike in ReadKeywordForm.
    return in.Peek() >= 1 && in.Field(0) == ")";
}

void SkipToSectionEnd(FileIterator& in)
{
    // Steps before it tests, so the line that is current on entry is never taken for the end. The
    // iterator finishes on the closing line, as Read promises.
    do {
        HouseFormat::NextLine<GrowthParams::FormatException>(in);
    } while (!IsSectionEnd(in));
}

} // namespace

void GrowthParams::Write(std::ostream& out, const String& prefix) const
{
    out << prefix.CStr() << "GROWTH_PARAMS\n";
    out << prefix.CStr() << "(\n";
    WriteParamLine(out, prefix, "VERSION:", "4");
    WriteParamLine(out, prefix, "GROWTH_TYPE:", String("    ") + GrowthTypeName(growthType));
    out << prefix.CStr() << "    FEM_UNITS: ";
    femUnits.WriteCompact(out);
    if (equivType != EQUIV_KI)
        WriteParamLine(out, prefix, "EQUIV_TYPE:", EquivTypeName(equivType));
    if (signSource != FROM_KI)
        WriteParamLine(out, prefix, "SERR_EQUIV_SIGN:", SignSourceName(signSource));
    if (gammaII != 0.0)
        WriteParamReal(out, prefix, "GAMMA_II:", gammaII);
    if (gammaIII != 0.0)
        WriteParamReal(out, prefix, "GAMMA_III:", gammaIII);
    // The load step map has its place in two branches: subcritical growth writes it among its own
    // data, user points write it alone. For the other growth types it is not saved.
    if (growthType == SUBCRITICAL)
        WriteSubcritical(out, prefix);
    else if (growthType == USER_POINTS && loadStepMap)
        loadStepMap->Write(out, prefix + "    ");
    WriteOptions(out, prefix);
    out << prefix.CStr() << ")\n";
}

void GrowthParams::WriteSubcritical(std::ostream& out, const String& prefix) const
{
    // Nested sections are written four blanks deeper, level with the keywords of this section.
    const String inner = prefix + "    ";
    // A flag is expressed by the presence of its line, so the value is empty; ReadKeywordLine must
    // accept these keywords with one field.
    if (closureFlag)
        WriteParamLine(out, prefix, "CLOSURE_FLAG:", "");
    if (!accelerate)
        WriteParamLine(out, prefix, "NO_ACCELERATE:", "");
    if (constantTimeK)
        WriteParamLine(out, prefix, "CONSTANT_TIME_K:", "");
    if (loadSchedule)
        loadSchedule->Write(out, inner);
    if (loadStepMap)
        loadStepMap->Write(out, inner);
    // The current model acts as the switch: without one no models are written, even if the set
    // holds some. With one, all of them are written, not just the current one.
    if (currentGrowthRate_ != nullptr)
        CrackGrowthRate::WriteList(SortedGrowthRateCopies(), out, inner);
    if (!loadSchedLabel.IsEmpty())
        WriteParamLine(out, prefix, "LOAD_SCHED_LABEL:", loadSchedLabel);
    if (!growthRateLabel.IsEmpty())
        WriteParamLine(out, prefix, "GROWTH_RATE_LABEL:", growthRateLabel);
}

void GrowthParams::WriteOptions(std::ostream& out, const String& prefix) const
{
    // Left out at 1.0, which is what SetDefaults restores before reading; the same pairing of
    // omission and default holds for ETA_III.
    if (etaII != 1.0)
        WriteParamReal(out, prefix, "ETA_II:", etaII);
    if (etaIII != 1.0)
        WriteParamReal(out, prefix, "ETA_III:", etaIII);
    // The algorithm name and its parameter share one value, so the reader sees three fields, as in
    // SEQUENCE_ALGORITHM: GEN_WILLENBORG 2.
    if (retardation == GEN_WILLENBORG)
        WriteParamLine(out, prefix, "SEQUENCE_ALGORITHM:", String("GEN_WILLENBORG ") + ParamReal(genWillenborgParam));
    else if (retardation == MOD_GEN_WILLENBORG)
        WriteParamLine(out, prefix, "SEQUENCE_ALGORITHM:",
                       String("MOD_GEN_WILLENBORG ") + ParamReal(modGenWillenborgParam));
    if (kinkAngle != 0)
        WriteParamLine(out, prefix, "KINK_ANGLE:", KinkAngleName(kinkAngle));
    if (kinkParameter != 0)
        WriteParamLine(out, prefix, "KINK_PARAMETER:", KinkParameterName(kinkParameter));
    // The separate flag decides, not the angle, so an angle equal to the default of -1 is still
    // written when it was set on purpose.
    if (maxKinkAngleSet)
        WriteParamReal(out, prefix, "MAX_KINK_ANGLE:", maxKinkAngle);
    // The two entries belong to quasi-static growth alone; a value of N held under another growth
    // type is not saved.
    if (growthType == QUASI_STATIC) {
        WriteParamReal(out, prefix, "QUASI_STATIC_N:", quasiStaticN);
        WriteParamLine(out, prefix, "QUASI_STATIC_LOADS:", "");
        quasiStaticLoads.Write(out, prefix + "    ");
    }
    if (!userPyFile.IsEmpty())
        WriteParamLine(out, prefix, "USER_PY_FILE:", userPyFile);
    WriteTemperatureTable(out, prefix, "E_VS_TEMP:", modulusTable);
    WriteTemperatureTable(out, prefix, "YS_VS_TEMP:", yieldTable);
    if (hcfThresholdOff)
        WriteParamLine(out, prefix, "HCF_THRESHOLD_OFF:", "");
    if (pairingAlgorithm != 0)
        WriteParamLine(out, prefix, "PAIRING_HCFLCF_ALGORITHM:", PairingAlgorithmName(pairingAlgorithm));
    if (pairingMetric != 0)
        WriteParamLine(out, prefix, "PAIRING_METRIC:", PairingMetricName(pairingMetric));
    if (pairingOrder != 0)
        WriteParamLine(out, prefix, "PAIRING_ORDER:", PairingOrderName(pairingOrder));
    if (anisoToughSet) {
        out << prefix.CStr() << "    ANISO_TOUGH:";
        for (int i = 0; i < anisoTough.Count(); ++i)
            out << prefix.CStr() << ' ' << ParamReal(anisoTough[i]).CStr();
        out << prefix.CStr() << '\n';
    }
    if (trackFractionalSet)
        WriteParamLine(out, prefix, "TRACK_FRACTIONAL:", trackFractional);
    if (mnplMserr)
        WriteParamLine(out, prefix, "MNPL_MSERR:", "");
    // Compared with the built-in defaults, not with the settings.
    const struct {
        const char* keyword;
        double value;
        double builtIn;
    } mnpl[] = {
        {"MNPL_KIC_KIIC:", mnplKIcKIIc, 1.0}, {"MNPL_KIC_KIIIC:", mnplKIcKIIIc, 1.0},
        {"MNPL_SRATIO:", mnplSratio, 0.3},    {"MNPL_ALPHA:", mnplAlpha, 3.0},
        {"MNPL_CLOSURE_F2:", mnplClosureF2, 1.0}, {"MNPL_COF:", mnplCof, 0.0},
    };
    // The comparison is exact, so a value that differs from the built-in one in its last bit is
    // written as well.
    for (const auto& entry : mnpl) {
        if (entry.value != entry.builtIn)
            WriteParamReal(out, prefix, entry.keyword, entry.value);
    }
    if (crystallographicKs)
        WriteParamLine(out, prefix, "CRYSTALLOGRAPHIC_KS:", "");
    if (!savedFileName.IsEmpty())
        WriteParamLine(out, prefix, "SAVED_FILE_NAME:", savedFileName);
}

void GrowthParams::Read(FileIterator& in)
{
    // ReadInPlace works on the record it is handed and can stop halfway, so it is called through
    // this wrapper and not directly on the record in use.
    ZTools::ReadAllOrNothing(*this, [&in](GrowthParams& read) { read.ReadInPlace(in); });
    // Assignment keeps the kink computers; they were built for the parameters just replaced.
    kinkCache_.Clear();
}

void GrowthParams::ReadInPlace(FileIterator& in)
{
    HouseFormat::NextLine<FormatException>(in);
    HouseFormat::ExpectKeyword<FormatException>(in, "GROWTH_PARAMS", 1);
    HouseFormat::NextLine<FormatException>(in);   // "("
    // Clears what the record held before, so the section alone determines the result and repeated
    // reads do not pile up, for instance in the toughness list.
    SetDefaults();
    HouseFormat::NextLine<FormatException>(in);
    HouseFormat::ExpectKeyword<FormatException>(in, "VERSION:", 1);
    const int version = ZTools::LeadingInt(in.Field(1));
    if (version == 1 || version == 2) {
        // The record keeps the defaults just set, and the iterator still has to reach the closing
        // line so that the caller can go on behind this section.
        SkipToSectionEnd(in);   // nothing of these versions is kept
        return;
    }
    if (version == 3) {
        ReadLegacy(in);
        return;
    }
    if (version > 4)
        HouseFormat::Fail<VersionException>(in);
    ReadKeywordForm(in);
}

void GrowthParams::ReadKeywordForm(FileIterator& in)
{
    for (;;) {
        HouseFormat::NextLine<FormatException>(in);
        // Requires the parenthesis to be the only field. Closing lines of nested sections do not
        // arrive here, because the nested readers consume their own sections.
        if (in.Peek() == 1 && in.Field(0) == ")")
            return;
        ReadKeywordLine(in);
    }
}

void GrowthParams::ReadNested(FileIterator& in, const String& keyword)
{
    // Points into the keyword's own text, which outlives this call; it is used for the messages in
    // the handlers below.
    const char* sectionName = keyword;
    try {
        // Here the keyword line only announces the list, so it stays consumed and the list reader
        // starts on the following line. The message name is the keyword without its colon.
        if (keyword == "QUASI_STATIC_LOADS:") {
            sectionName = "QUASI_STATIC_LOADS";
            quasiStaticLoads.Read(in);
            return;
        }
        // The other nested readers expect to step onto their own name line, so the line already
        // fetched by ReadKeywordForm must be given back first.
        in.PushBackLine();
        if (keyword == "FATIGUE_LOAD_SCHEDULE") {
            loadSchedule = FatigueLoadScheduleBase::Make();
            loadSchedule->Read(in);
        } else if (keyword == "LOAD_STEP_MAP") {
            loadStepMap = std::make_unique<LoadStepMap>();
            loadStepMap->Read(in);
        } else {
            // The models are read completely before the set is touched; StoreReadModels then
            // numbers them and makes the first one current.
            CrackGrowthRate::ModelList models = CrackGrowthRate::ReadList(in);
            StoreReadModels(models);
        }
    } catch (const HouseFormat::SectionError& inner) {
        ZTools::Logger::Instance().Error("Error reading %s", sectionName);
        // FailNested always throws, so control does not return to ReadKeywordForm after a failed
        // nested section.
        FailNested(in, sectionName, inner.fileName, inner.lineNumber, inner.what());
    } catch (const FileIterator::NumValuesExc& inner) {
        ZTools::Logger::Instance().Error("Error reading %s", sectionName);
        // This error contributes a line number but no file name; the empty text makes FailNested
        // use the name of the iterator.
        FailNested(in, sectionName, String(), inner.lineNumber, inner.what());
    }
}

// The user sees where the innermost failure happened and why, not only that
// a nested section failed somewhere.
void GrowthParams::FailNested(const FileIterator& in, const char* section, const String& file, int line,
                              const char* reason)
{
    FormatException error;
    // The place reported by the inner error wins. An empty file name or a line number of 0 is
    // replaced by where the iterator stands now.
    error.Nest(file.Length() > 0 ? file : in.Name(), line > 0 ? line : in.LineNumber(), section, reason);
    throw error;
}

void GrowthParams::ReadKeywordLine(FileIterator& in)
{
    const String keyword = in.Field(0);
    const int fields = in.Peek();
    auto has = [&keyword](const char* name) { return keyword == name; };
    // Tested before anything else because these keywords open whole sections; their readers move
    // the iterator past many lines.
    if (has("FATIGUE_LOAD_SCHEDULE") || has("LOAD_STEP_MAP") || has("CRACK_GROWTH_RATE")
        || has("QUASI_STATIC_LOADS:")) {
        ReadNested(in, keyword);
        return;
    }
    if (has("FEM_UNITS:")) {
        femUnits.ReadCompact(in, 1);
        return;
    }
    // Labels may contain blanks, so the rest of the line is taken and not just one field. They are
    // handled before the field count is checked.
    if (has("LOAD_SCHED_LABEL:") || has("GROWTH_RATE_LABEL:")) {
        (has("LOAD_SCHED_LABEL:") ? loadSchedLabel : growthRateLabel) = in.RestOfLine();
        return;
    }
    if (has("ANISO_TOUGH:")) {
        // Set even when no numbers follow, so an empty list written by WriteOptions comes back as
        // set and empty.
        anisoToughSet = true;
        for (int i = 1; i < fields; ++i)
            anisoTough.Append(ZTools::LeadingDouble(in.Field(i)));
        return;
    }
    // A row pairs a keyword with the member it changes, so a new flag needs only a row here and a
    // line in the writer. The value is part of the row because NO_ACCELERATE: switches its member
    // off.
    struct FlagKeyword {
        const char* keyword;
        bool GrowthParams::*member;
        bool value;
    };
    static const FlagKeyword kFlags[] = {
        {"CLOSURE_FLAG:", &GrowthParams::closureFlag, true},
        {"NO_ACCELERATE:", &GrowthParams::accelerate, false},
        {"CONSTANT_TIME_K:", &GrowthParams::constantTimeK, true},
        {"HCF_THRESHOLD_OFF:", &GrowthParams::hcfThresholdOff, true},
        {"MNPL_MSERR:", &GrowthParams::mnplMserr, true},
        {"CRYSTALLOGRAPHIC_KS:", &GrowthParams::crystallographicKs, true},
    };
    for (const FlagKeyword& entry : kFlags) {
        if (has(entry.keyword)) {
            this->*entry.member = entry.value;
            return;
        }
    }
    // These two keywords choose the rule by their mere presence; EQUIV_TYPE:, handled further
    // down, names it as a value.
    if (has("SERR_EQUIV:") || has("SERR_EFF:")) {
        equivType = EQUIV_SRR;
        return;
    }

    // Every other keyword takes a value.
    if (fields < 2)
        HouseFormat::Fail<FormatException>(in);
    const char* value = in.Field(1);
    struct RealKeyword {
        const char* keyword;
        double GrowthParams::*member;
    };
    static const RealKeyword kReals[] = {
        {"GAMMA_II:", &GrowthParams::gammaII},           {"GAMMA_III:", &GrowthParams::gammaIII},
        {"ETA_II:", &GrowthParams::etaII},               {"ETA_III:", &GrowthParams::etaIII},
        {"QUASI_STATIC_N:", &GrowthParams::quasiStaticN}, {"MNPL_KIC_KIIC:", &GrowthParams::mnplKIcKIIc},
        {"MNPL_KIC_KIIIC:", &GrowthParams::mnplKIcKIIIc}, {"MNPL_SRATIO:", &GrowthParams::mnplSratio},
        {"MNPL_ALPHA:", &GrowthParams::mnplAlpha},       {"MNPL_CLOSURE_F2:", &GrowthParams::mnplClosureF2},
        {"MNPL_COF:", &GrowthParams::mnplCof},
    };
    for (const RealKeyword& entry : kReals) {
        if (has(entry.keyword)) {
            this->*entry.member = ZTools::LeadingDouble(value);
            return;
        }
    }
    struct NameKeyword {
        const char* keyword;
        std::int32_t GrowthParams::*member;
        int (*fromName)(const char*);
    };
    static const NameKeyword kNames[] = {
        {"GROWTH_TYPE:", &GrowthParams::growthType, &GrowthTypeFromName},
        {"EQUIV_TYPE:", &GrowthParams::equivType, &EquivTypeFromName},
        {"SERR_EQUIV_SIGN:", &GrowthParams::signSource, &SignSourceFromName},
        {"KINK_ANGLE:", &GrowthParams::kinkAngle, &KinkAngleFromName},
        {"KINK_PARAMETER:", &GrowthParams::kinkParameter, &KinkParameterFromName},
        {"PAIRING_HCFLCF_ALGORITHM:", &GrowthParams::pairingAlgorithm, &PairingAlgorithmFromName},
        {"PAIRING_METRIC:", &GrowthParams::pairingMetric, &PairingMetricFromName},
        {"PAIRING_ORDER:", &GrowthParams::pairingOrder, &PairingOrderFromName},
    };
    for (const NameKeyword& entry : kNames) {
        if (has(entry.keyword)) {
            // The name functions used here do not fail, so an unknown word is accepted with its
            // fallback: GROWTH_TYPE: with an unknown name gives UNSET, KINK_ANGLE: gives MTS.
            this->*entry.member = entry.fromName(value);
            return;
        }
    }
    // The keywords from here on change more than one member or need their own parsing, so they do
    // not fit the tables above.
    if (has("MAX_KINK_ANGLE:")) {
        maxKinkAngle = ZTools::LeadingDouble(value);
        maxKinkAngleSet = true;
    } else if (has("SEQUENCE_ALGORITHM:")) {
        // RET_NONE needs no parameter, while both Willenborg forms require a third field. A form
        // without its parameter is an error and does not fall back to the default.
        if (std::strcmp(value, "RET_NONE") == 0) {
            retardation = RET_NONE;
        } else if (std::strcmp(value, "GEN_WILLENBORG") == 0 && fields >= 3) {
            retardation = GEN_WILLENBORG;
            genWillenborgParam = ZTools::LeadingDouble(in.Field(2));
        } else if (std::strcmp(value, "MOD_GEN_WILLENBORG") == 0 && fields >= 3) {
            retardation = MOD_GEN_WILLENBORG;
            modGenWillenborgParam = ZTools::LeadingDouble(in.Field(2));
        } else {
            HouseFormat::Fail<FormatException>(in);
        }
    } else if (has("USER_PY_FILE:")) {
        // A path may contain blanks, so Field(1) would cut it short.
        userPyFile = in.RestOfLine();
    } else if (has("SAVED_FILE_NAME:")) {
        savedFileName = in.RestOfLine();
    } else if (has("TRACK_FRACTIONAL:")) {
        trackFractionalSet = true;
        trackFractional = value;
    } else if (has("E_VS_TEMP:") || has("YS_VS_TEMP:")) {
        const int count = ZTools::LeadingInt(value);
        // The reference lets both keywords share the code below; assigning a new table to it drops
        // one read earlier from the same section.
        std::unique_ptr<ZTools::InterpFunc>& table = has("E_VS_TEMP:") ? modulusTable : yieldTable;
        table = std::make_unique<ZTools::InterpFunc>();
        HouseFormat::NextLine<FormatException>(in);
        // Integer division counts complete pairs: for a count of 3, five numbers give 5 / 2 = 2
        // and fail, six give 3 and pass. Surplus numbers are ignored.
        if (count > 0 && in.Peek() / 2 < count)
            HouseFormat::Fail<FormatException>(in);
        for (int k = 0; k < count; ++k)
            table->AddPoint(ZTools::LeadingDouble(in.Field(2 * k)), ZTools::LeadingDouble(in.Field(2 * k + 1)));
    } else {
        HouseFormat::Fail<FormatException>(in);
    }
}

// The older form is positional: each call steps to the next line and demands a certain keyword, so
// the calls must stay in this order. Values without a counterpart in the record are checked for
// their keyword and dropped.
void GrowthParams::ReadLegacy(FileIterator& in)
{
    const String loadModel = LegacyValue(in, "LOAD_MODEL:");
    // QS_EXPONENTIAL has one extra line and QS_MAXG none. Each other load model is followed by the
    // long block of extension, units and temperature lines, and all of them meet again at
    // EFFECTIVE_TYPE:.
    if (loadModel == "QS_EXPONENTIAL") {
        LegacyValue(in, "FRONT_N:");
    } else if (loadModel != "QS_MAXG") {
        extendType = ExtendTypeFromName(LegacyValue(in, "EXTEND_TYPE:"));
        femUnits = LegacyUnits(LegacyValue(in, "FEM_UNITS:"));
        closureFlag = LegacyValue(in, "GLOBAL_CLOSURE:") == "TRUE";
        SkipLegacyLines(in, 1);
        // Passes over an unspecified number of lines until the temperature source. If the section
        // ends first, the values read so far are kept, the rest stay at their defaults, and the
        // iterator already stands on the closing line.
        for (;;) {
            HouseFormat::NextLine<FormatException>(in);
            if (IsSectionEnd(in))
                return;
            if (in.Field(0) == "TEMPERATURE_SOURCE:" && in.Peek() >= 2)
                break;
        }
        if (in.Field(1) == "CONSTANT")
            SkipLegacyLines(in, 1);
        // The result does not matter: a present line is consumed, any other is pushed back, and
        // the next step is right in both cases.
        LegacyOptional(in, "TEMPERATURE_STRATEGY:");
        if (loadModel == "CONST_GIVEN_R") {
            HouseFormat::NextLine<FormatException>(in);
            HouseFormat::ExpectKeyword<FormatException>(in, "CONST_AMP_R:", 1);
        } else if (loadModel == "VAR_SPECTRUM") {
            const String fileType = LegacyValue(in, "SPECTRUM_FILE_TYPE:");
            LegacyValue(in, "SPECTRUM_FILE_DELIM:");
            // The number of lines to pass over depends on the file type: 7 for RAW and 9 for the
            // others.
            SkipLegacyLines(in, fileType == "RAW" ? 7 : 9);
        }
        // The order of the conditions matters. Only when the keyword matched does the iterator
        // still stand on its line, so the fields may be examined only after that.
        if (LegacyOptional(in, "RETARD_MODEL:") && in.Peek() >= 2 && in.Field(1) == "WILLENBORG") {
            if (in.Peek() < 4)
                HouseFormat::Fail<FormatException>(in);
            retardation = GEN_WILLENBORG;
        }
    }
    // Any word other than SERR selects K_I; no error is raised for an unknown one.
    equivType = LegacyValue(in, "EFFECTIVE_TYPE:") == "SERR" ? EQUIV_SRR : EQUIV_KI;
    gammaII = ZTools::LeadingDouble(LegacyValue(in, "GAMMA_II:"));
    gammaIII = ZTools::LeadingDouble(LegacyValue(in, "GAMMA_III:"));
    kinkAngle = KinkAngleFromName(LegacyValue(in, "ANGLE_STRAT:"));
    etaII = ZTools::LeadingDouble(LegacyValue(in, "ETA_II:"));
    etaIII = ZTools::LeadingDouble(LegacyValue(in, "ETA_III:"));
    // Only the orthotropic type is followed by a parameter line, so the line is stepped over only
    // in that case, or the next keyword check would fail.
    if (LegacyValue(in, "TOUGHNESS_TYPE:") == "ORTHOTROPIC") {
        HouseFormat::NextLine<FormatException>(in);
        HouseFormat::ExpectKeyword<FormatException>(in, "ANISO_TOUGH_PARAMS:", 9);
    }
    LegacyValue(in, "CONST_MEDIAN_STEP:");
    LegacyValue(in, "CONST_CYCLES_STEP:");
    // The optional lines are tried once each, in this order. One that is missing costs nothing;
    // one that appears out of order remains for SkipToSectionEnd to pass over.
    LegacyOptional(in, "LOAD_SCHED_FILE_NAME:");
    LegacyOptional(in, "FRONT_EXT_MULT:");
    LegacyOptional(in, "PY_KINK_FILE:");
    // The Python extension file is not kept; its line is passed over.
    LegacyOptional(in, "PY_EXT_FILE:");
    // The last optional line was either consumed or pushed back, so stepping first, as this call
    // does, cannot miss the closing line.
    SkipToSectionEnd(in);
}

} // namespace ZTools
