/*
 * Decides which menu commands are enabled by evaluating short rule texts against the core's state.
 * A command's name is looked up in kRules, RuleWords splits its text, and WordHolds tests a word
 * with the function that kWords gives for it. Once CommandEnabled has refused a command,
 * CommandNeeds goes through the same rule and joins the kNeeds texts of the unmet conditions into
 * a sentence. The tables are linked by plain strings, so a word must be spelled alike in all of
 * them.
 */
#include "gui/commands/EnableRules.h"

#include "base/Assert.h"
#include "core/CoreRecords.h"
#include "core/Z3DCore.h"
#include "femodel/FemModel.h"
#include "flaws/FlawGeometry.h"
#include "gui/framework/UiText.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace {

using ZCore::Z3DCore;

bool Bit(const Z3DCore& core, int bit)
{
    return (core.stateFlags & bit) != 0;
}

int StepCount(const Z3DCore& core)
{
    return core.growthData ? core.growthData->steps.Count() : 0;
}

bool HasFrontNodeSets(const Z3DCore& core)
{
    if (!core.femModel)
        return false;
    // 12 is the length of the prefix; whatever follows it in the name is ignored.
    for (const auto entry : core.femModel->nodeSets)
        if (std::strncmp(entry.value.name.CStr(), "front_nodes_", 12) == 0)
            return true;
    return false;
}

// With exactly two crack steps the life integration needs SIFs on the second
// step's front; point 1 of front 0 stands for it. More steps pass unasked.
bool LifeSifsPresent(const Z3DCore& core)
{
    // Fewer than two steps pass as well; the two_steps word beside life_sifs in the rule refuses
    // them. With one step the user is thus told of the missing step, not of missing SIFs.
    if (StepCount(core) != 2)
        return true;
    const ZTools::CrackStep& step = core.growthData->steps[1];
    // Point 1 is read next, so the front needs at least two points.
    if (step.fronts.Count() < 1 || step.fronts[0].points.Count() < 2)
        return false;
    return (step.fronts[0].points[1].presence & ZTools::FrontPoint::HAS_KS) != 0;
}

bool TemplateOk(Z3DCore& core)
{
    // This call may store defaults in the core. template_ok stands last in its rules, so a failing
    // earlier word keeps it from running.
    const ZTools::TemplateParams& params = core.GetTemplateParams();
    return !(params.FrontElemType == ZTools::TemplateParams::CollapsedBrickFront && !params.ConstrainedFront);
}

// The growth parameters in force, or their defaults. The defaults are not
// stored in the core: a menu refresh must not make growth parameters that
// the growth operations would then take for the user's own.
bool Subcritical(const Z3DCore& core)
{
    const ZTools::GrowthParams defaults;
    const ZTools::GrowthParams& params = core.growthParams ? *core.growthParams : defaults;
    // The growth type alone is not enough: without a load schedule the word does not hold.
    return params.growthType == ZTools::GrowthParams::SUBCRITICAL && params.loadSchedule != nullptr;
}

// A condition word and its test. The core is not const because template_ok may change it, and the
// lambdas must stay without captures to convert to this plain function pointer.
struct Word {
    const char* name;
    bool (*holds)(Z3DCore& core);
};

const Word kWords[] = {
    {"model", [](Z3DCore& core) { return core.femModel != nullptr; }},
    {"mesh", [](Z3DCore& core) { return Bit(core, Z3DCore::MeshData); }},
    {"flaw", [](Z3DCore& core) { return Bit(core, Z3DCore::InsertedFlaw); }},
    {"disp", [](Z3DCore& core) { return Bit(core, Z3DCore::Results); }},
    {"volt", [](Z3DCore& core) { return Bit(core, Z3DCore::Voltages); }},
    {"unsaved", [](Z3DCore& core) { return Bit(core, Z3DCore::UnsavedChanges); }},
    {"auto", [](Z3DCore& core) { return Bit(core, Z3DCore::AutoGrowthRun); }},
    {"growth_data", [](Z3DCore& core) { return core.growthData != nullptr; }},
    {"two_steps", [](Z3DCore& core) { return StepCount(core) >= 2; }},
    {"life_sifs", [](Z3DCore& core) { return LifeSifsPresent(core); }},
    {"void_flaw",
     [](Z3DCore& core) { return core.flawGeometry && core.flawGeometry->flawKind == ZTools::FlawGeometry::Void; }},
    {"uncracked", [](Z3DCore& core) { return core.origModel != nullptr; }},
    {"template_ok", TemplateOk},
    {"fretting", [](Z3DCore& core) { return core.HasFretModelData(); }},
    {"fronts", [](Z3DCore& core) { return HasFrontNodeSets(core); }},
    {"subcritical", [](Z3DCore& core) { return Subcritical(core); }},
};

// CommandRule takes the first entry with a matching name, so a second entry for the same command
// would never be read.
struct Rule {
    const char* command;
    const char* rule;
};

// The rule of every command that is not always enabled: words that must all
// hold, "!" negating the word it stands before, "|" starting another
// alternative.
const Rule kRules[] = {
    {"CmdSaveAsFile", "model !auto"},
    {"CmdImportFile", "!model"},
    {"CmdExportFile", "model !auto"},
    {"CmdReadResults", "!unsaved mesh"},
    {"CmdFlawWizard", "mesh !auto"},
    {"CmdFlawFromFile", "mesh !auto"},
    {"CmdMultipleFlawDialog", "mesh !auto"},
    {"CmdSIFWizard", "!unsaved mesh flaw disp template_ok"},
    {"CmdGrowCrackWizard", "!unsaved mesh flaw disp !void_flaw uncracked template_ok"},
    {"CmdReadCrackGrowthWizard", "!unsaved mesh flaw !void_flaw uncracked template_ok"},
    {"CmdMergeCrackWizard", "model fronts !unsaved mesh flaw disp !void_flaw uncracked template_ok"},
    {"CmdEditCrackGeomDialog", "mesh flaw"},
    {"CmdSIFPath", "growth_data two_steps"},
    {"CmdSIFAll", "growth_data two_steps"},
    {"CmdJRings", "!unsaved mesh flaw disp"},
    {"CmdCrackTractionDialog", "mesh flaw !auto"},
    {"CmdViewBCs", "!unsaved model"},
    {"CmdStaticAnalysis", "mesh !auto"},
    {"CmdGrowthAnalysis", "mesh flaw !auto"},
    {"CmdLifePrediction", "!model | growth_data disp two_steps life_sifs"},
    {"CmdGrowthParams", "mesh"},
    {"CmdGrowthData", "model disp growth_data subcritical"},
    {"CmdGrowthRateFile", "model disp growth_data subcritical"},
    {"CmdViewResponse", "mesh disp"},
    {"CmdEdgeWizard", "mesh"},
    {"NoCrackRegionsTask", "model"},
    {"CmdWriteCODData", "mesh flaw disp !void_flaw"},
    {"CmdWriteStdTempData", "mesh flaw disp"},
    {"CmdGrowthHist", "!model | growth_data two_steps"},
    {"CmdExportCrackData", "mesh flaw disp growth_data"},
    {"CmdPlotCFTStressFile", "model"},
    {"CmdEditRetained", "!unsaved model"},
    {"CmdAContourIntegral", "!unsaved model"},
    {"CmdResolvedSlipSysKs", "mesh flaw disp"},
    {"CmdResolvedSIFPath", "growth_data two_steps"},
    {"CmdResolvedMaxDirKs", "mesh flaw disp"},
    {"CmdResolvedMaxDirPath", "growth_data two_steps"},
    {"CmdCrystalOrient", "mesh"},
    {"CmdFrettingModelRead", "!model"},
    {"CmdFrettingDataRead", "mesh disp fretting"},
    {"CmdFrettingNucleation", "mesh disp fretting"},
    {"CmdFrettingRegionColor", "mesh fretting"},
    {"CmdElectrostaticERR", "mesh flaw disp volt"},
    {"CmdCrackGrowthMovie", "mesh"},
    {"CmdInitStressFile", "model"},
    {"CmdInitStrainFile", "model"},
};

// What a condition of a rule asks for, where the user gets it, for the
// conditions a user meets while working through a model. "!word" is the
// text of a negated condition.
struct Need {
    const char* word;
    const char* text;
};

// model and mesh must keep identical texts for CommandNeeds to name them once. Words without an
// entry, such as uncracked or template_ok, stay out of the sentence.
const Need kNeeds[] = {
    {"model", "an open model (File > Open... or Import...)"},
    {"mesh", "an open model (File > Open... or Import...)"},
    {"flaw", "an inserted crack (Cracks > New Flaw Wizard...)"},
    {"disp", "the results of an analysis of the model as it is (Analysis > Static Crack Analysis...)"},
    {"growth_data", "the SIFs of the crack (Cracks > Compute SIF's...)"},
    {"two_steps", "the SIFs of two crack steps or more: grow the crack (Cracks > Grow Crack...), analyse it "
                  "and compute its SIFs"},
    {"life_sifs", "the SIFs of the grown crack: analyse it (Analysis > Static Crack Analysis...) and compute "
                  "its SIFs"},
    {"!unsaved", "the model saved, or its results read (File > Save As...)"},
    {"!auto", "the last step's model database opened after the automatic growth (File > Open...)"},
};

// Takes the word without its "!" and compares the sign separately: "unsaved" with negated true
// finds the "!unsaved" entry, with negated false it finds nothing and gives null.
const char* NeedText(std::string_view word, bool negated)
{
    for (const Need& need : kNeeds) {
        std::string_view own(need.word);
        const bool ownNegated = own.front() == '!';
        if (ownNegated)
            own.remove_prefix(1);
        if (own == word && ownNegated == negated)
            return need.text;
    }
    return nullptr;
}

// The words of a rule text, in order ("|" among them).
std::vector<std::string_view> RuleWords(std::string_view text)
{
    // The views point into the text passed in, which must outlive them; the rule texts are
    // literals and do.
    std::vector<std::string_view> words;
    std::size_t start = 0;
    // For "mesh flaw", of size 9, start takes the values 0, 5 and 10, and the last one ends the
    // loop.
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos)
            end = text.size();
        // Skips empty pieces, such as the one before the leading space left when CommandNeeds cuts
        // a rule after its bar. The callers' word.front() needs at least one character.
        if (end > start)
            words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// Expects the bare word; the callers apply the negation themselves.
bool WordHolds(std::string_view word, Z3DCore& core)
{
    for (const Word& entry : kWords)
        if (word == entry.name)
            return entry.holds(core);
    // Every word used in kRules needs an entry in kWords, or the search ends here.
    ZASSERT(!"unknown word in an enable rule");
    return false;
}

} // namespace

const char* CommandRule(const char* name)
{
    for (const Rule& entry : kRules)
        if (std::strcmp(entry.command, name) == 0)
            return entry.rule;
    return nullptr;
}

ZTools::String CommandNeeds(const char* name, Z3DCore& core)
{
    const char* rule = CommandRule(name);
    // Past this point at least one word of the last alternative is unmet.
    if (!rule || CommandEnabled(name, core))
        return ZTools::String();
    std::string_view text(rule);
    // For CmdLifePrediction this leaves " growth_data disp two_steps life_sifs"; the alternative
    // !model is not mentioned to the user.
    const std::size_t bar = text.rfind('|');
    if (bar != std::string_view::npos)
        text.remove_prefix(bar + 1);
    ZTools::String needs;
    for (std::string_view word : RuleWords(text)) {
        const bool negated = word.front() == '!';
        if (negated)
            word.remove_prefix(1);
        // Only conditions with a text are read: reading another may make
        // defaults in the core.
        const char* need = NeedText(word, negated);
        // A condition is met when its value differs from negated: "!unsaved" on a saved model
        // compares false with true. Unlike in CommandEnabled, an unmet word does not stop the
        // reading, so that all needs with a text are listed.
        if (!need || WordHolds(word, core) != negated)
            continue;
        const ZTools::String shown(UiText(need));
        // CmdMergeCrackWizard asks for both model and mesh; when both are missing, their shared
        // text is added once. The search uses the translated text because needs holds translated
        // texts.
        if (needs.Find(shown) >= 0)
            continue;
        needs += needs.IsEmpty() ? UiText("Needs ") : UiText("; and ");
        needs += shown;
    }
    // For CmdSIFWizard on a saved mesh without crack or results, the sentence names the inserted
    // crack, then "; and ", then the analysis results.
    return needs.IsEmpty() ? needs : needs + ".";
}

bool CommandEnabled(const char* name, Z3DCore& core)
{
    const char* rule = CommandRule(name);
    if (!rule)
        return true;
    // A failing word can only clear this flag, and each bar sets it again for the next
    // alternative.
    bool alternativeHolds = true;
    for (std::string_view word : RuleWords(rule)) {
        if (word == "|") {
            // For CmdLifePrediction without a model, !model holds and the bar returns true before
            // growth_data is read. With a model open, the words after the bar decide.
            if (alternativeHolds)
                return true;
            alternativeHolds = true;
            continue;
        }
        // The first failing part ends the alternative: the words after it
        // are not read (one of them may make defaults in the core).
        if (!alternativeHolds)
            continue;
        const bool negated = word.front() == '!';
        if (negated)
            word.remove_prefix(1);
        // Equal values mean failure: a missing mesh gives false == false, and unsaved changes
        // under "!unsaved" give true == true.
        if (WordHolds(word, core) == negated)
            alternativeHolds = false;
    }
    // No bar follows the last alternative, so its outcome is returned here.
    return alternativeHolds;
}
