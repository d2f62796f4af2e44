// The side files of a SIF table for the outside probabilistic fracture code:
// the flaw geometry file and the K-value file with the crack-front positions,
// stress-intensity factors and temperatures of every crack step, load step by
// load step and grouped by the kind of load step.
#include "core/Z3DCore.h"

#include "base/FileIterator.h"
#include "base/NumberText.h"
#include "femodel/FemModel.h"
#include "growth/loading/LoadSchedule.h"
#include "growth/loading/StepIntegrator.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "transforms/ModelMaterials.h"

#include <fstream>
#include <iostream>
#include <sstream>

namespace ZCore {

namespace {

using ZTools::List;
using ZTools::String;

/// A number as the stream's default format writes it (six significant
/// digits), whatever the user's locale.
std::string Number(double value)
{
    return ZTools::GeneralText(value, 6).CStr();
}

// The place in this table is the kind number that WriteKvaTables gives a load step: 1 for service,
// 2 for residual, 3 for HCF. Place 0 is empty because kind 0 marks a load step found in none of
// the schedule's lists, and no block is written for it.
const char* const kBlockNames[4] = {"", "LOADSTEPS", "RESIDUAL", "HCF"};

} // namespace

// Builds each text in memory before saving it, so an exception from a writer, such as BadFilename
// from the geometry writer, comes before its target is touched. An empty name skips that file.
// Cycle counts integrated here stay in growthData, so the call can change the core's records as
// well as write files.
void Z3DCore::WriteDarwinFiles(const String& kvaFileName, const String& geometryFileName)
{
    RefuseFileTargets({FileTarget {"file_name", kvaFileName}, FileTarget {"geometry_name", geometryFileName}});
    if (!geometryFileName.IsEmpty()) {
        std::ostringstream text;
        WriteFlawGeometryFile(text);
        SaveFileWhole(geometryFileName, text.str());
    }
    if (kvaFileName.IsEmpty())
        return;
    if (growthData && growthParams && growthParams->CurrentGrowthRate()) {
        bool missing = false;
        // A single step without a count is enough to integrate the whole history again; counts
        // that other steps already had are then overwritten too, so that the running total comes
        // from one integration.
        for (const ZTools::CrackStep& step : growthData->steps)
            missing = missing || !(step.presence & ZTools::CrackStep::HAS_CYCLES);
        if (missing && growthData->steps.Count() > 0) {
            if (!growthParams->loadStepMap) {
                ZTools::LoadStepMap fallback;
                growthParams->loadStepMap =
                    std::make_unique<ZTools::LoadStepMap>(growthData->LoadStepMapOr(0, fallback));
            }
            // An empty model for a core without one. Both branches of the conditional below are
            // lvalues, so the core's model is not copied, and the declaration comes first so that
            // it outlives the materials.
            const ZTools::FemModel none;
            ZTools::ModelMaterials materials(femModel ? *femModel : none);
            ZTools::StepIntegrationContext context;
            context.growth = growthData.get();
            context.params = growthParams.get();
            context.materials = &materials;
            List<ZTools::IntegrationData> records;
            context.Integrate(0, 0.075, 0.925, records, nullptr);
            List<ZTools::CrackStep>& steps = growthData->steps;
            // The first crack step is the starting point and costs no cycles; the record before
            // step j holds the cycles spent to reach it. Records that begin 100, 250 give the
            // steps 0, 100, 250, which the table prints as running totals 0, 100, 350.
            steps[0].cycles = 0;
            steps[0].presence |= ZTools::CrackStep::HAS_CYCLES;
            for (int j = 1; j < records.Count() && j < steps.Count(); ++j) {
                steps[j].cycles = records[j - 1].cycles;
                steps[j].presence |= ZTools::CrackStep::HAS_CYCLES;
            }
        }
    }
    std::ostringstream text;
    WriteKvaTables(text);
    SaveFileWhole(kvaFileName, text.str());
}

void Z3DCore::WriteFlawGeometryFile(std::ostream& out)
{
    const List<ZTools::HistoryItem>& items = historySummary.items;
    out << items.Count() << '\n';
    for (int i = 0; i < items.Count(); ++i) {
        out << i + 1 << '\n';
        // Each step's database is looked up by its bare name in the current
        // directory; its flaw is not written out yet.
        const String bare = items[i].fileName.PathFileName();
        std::ifstream database(bare.CStr());
        if (!database.is_open())
            throw BadFilename(bare);
        ZTools::FileIterator lines(database, bare);
        lines.SkipTo("FLAWSURF");
        std::cerr << "darwin flaw geometry file not updated\n";
    }
}

void Z3DCore::WriteKvaTables(std::ostream& out)
{
    if (!growthData)
        return;
    List<ZTools::CrackStep>& steps = growthData->steps;
    int sifEntries = 0;
    if (steps.Count() > 0 && steps[0].fronts.Count() > 0 && steps[0].fronts[0].points.Count() > 0)
        sifEntries = steps[0].fronts[0].points[0].Ks.Count();
    // Entry i holds the kind of load step i + 1. With fewer than two K entries the schedule is not
    // consulted and a single entry counts as service; with more, a load step stays 0 until a
    // schedule list names it, so without a schedule no block appears.
    List<int> kinds;
    int serviceCount = 0;
    if (sifEntries < 2) {
        if (sifEntries == 1)
            kinds.Append(1);
        serviceCount = 1;
    } else {
        for (int i = 0; i < sifEntries; ++i)
            kinds.Append(0);
        if (loadSchedule) {
            auto mark = [&](const List<ZTools::LoadSchedule::StepData>& list, int kind, bool count) {
                for (const ZTools::LoadSchedule::StepData& step : list)
                    if (step.step >= 1 && step.step <= sifEntries) {
                        kinds[step.step - 1] = kind;
                        serviceCount += count ? 1 : 0;
                    }
            };
            // The order decides a load step named in several lists, because the last mark wins:
            // one listed as both service and residual ends up as kind 2.
            mark(loadSchedule->serviceSteps, 1, true);
            mark(loadSchedule->residualSteps, 2, false);
            mark(loadSchedule->hcfSteps, 3, false);
        }
    }
    const std::uint32_t stressField = femUnits.word & 0xF0u;
    const double kScale = stressField == 0x10u ? 0.001 : 1.0;

    double total = 0.0;
    for (int j = 0; j < steps.Count(); ++j) {
        int points = 0;
        for (const ZTools::CrackFront& front : steps[j].fronts)
            points += front.points.Count();
        out << j + 1 << ' ';
        // Cycles are stored per step but written as a running total. A step without a count prints
        // NULL and adds nothing, so the next counted step goes on from the last total.
        if (steps[j].presence & ZTools::CrackStep::HAS_CYCLES) {
            total += static_cast<double>(steps[j].cycles);
            out << Number(total);
        } else {
            out << "NULL";
        }
        out << ' ' << points << ' ' << serviceCount << '\n';
        for (int kind = 1; kind <= 3; ++kind)
            WriteKvaBlock(out, j, kScale, kind, kinds);
    }
}

// Writes the load steps of one kind for one crack step. The heading waits for the first match, so
// a kind without load steps leaves no trace in the file.
void Z3DCore::WriteKvaBlock(std::ostream& out, int crackStep, double kScale, int kind, const List<int>& kinds)
{
    ZTools::CrackStep& step = growthData->steps[crackStep];
    ZTools::LoadStepMap fallback;
    ZTools::LoadStepMap& map = growthData->LoadStepMapOr(crackStep, fallback);
    bool started = false;
    for (int i = 0; i < kinds.Count(); ++i) {
        if (kinds[i] != kind)
            continue;
        if (!started)
            out << kBlockNames[kind] << '\n';
        started = true;
        const int loadStep = i + 1;
        out << loadStep << '\n';
        const int index = map.StepResultIndex(loadStep);
        for (const ZTools::CrackFront& front : step.fronts)
            for (const ZTools::FrontPoint& point : front.points) {
                // The map can yield an index this point has no K for; a default vector then keeps
                // the row's columns in place.
                const ZTools::Trivex k =
                    index >= 0 && index < point.Ks.Count() ? point.Ks[index] * kScale : ZTools::Trivex();
                out << Number(point.Coord.x) << ' ' << Number(point.Coord.y) << ' ' << Number(point.Coord.z) << ' '
                    << Number(k.x) << ' ' << Number(k.y) << ' ' << Number(k.z);
                if (point.presence & ZTools::FrontPoint::HAS_TEMP) {
                    const double temperature =
                        index >= 0 && index < point.Temp.Count() ? point.Temp[index] : 0.0;
                    out << ' ' << Number(temperature);
                } else {
                    out << " NULL";
                }
                out << '\n';
            }
    }
}

} // namespace ZCore
