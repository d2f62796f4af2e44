// The pair dump files: x-y plot texts of the sequences of dynamic pairing at
// one front point, for an engineer checking how the events were paired.
#include "growth/loading/RainflowMngr.h"

#include "base/Logger.h"
#include "base/String.h"
#include "base/TextCatalog.h"
#include "growth/loading/EventCycle.h"
#include "growth/loading/LoadEventKinds.h"

#include <fstream>
#include <locale>

namespace ZTools {

namespace {

// One dump file: its header, curve points and block icons, written in the
// general six-digit notation of a plain stream.
class PlotDump {
public:
    PlotDump(const char* xLabel, const char* yLabel) : xLabel_(xLabel), yLabel_(yLabel) {}

    void Point(double x, double y) { curve_.Append({x, y}); }
    void Block(double x1, double x2, double y1, double y2, bool resonance)
    {
        blocks_.Append({x1, x2, y1, y2, resonance});
    }
    // Curve points in groups of three, each drawn as one coloured piece.
    void GroupPoints(bool grouped) { grouped_ = grouped; }

    // A file that cannot be opened is left out without a message.
    void Write(const char* stem, int dumpIndex) const
    {
        std::ofstream out(String::Format("%s_%d.xyp", stem, dumpIndex).CStr(), std::ios::trunc);
        if (!out)
            return;
        out.imbue(std::locale::classic());
        out << "xlabel: " << xLabel_ << '\n' << "ylabel: " << yLabel_ << '\n';
        for (int i = 0; i < curve_.Count(); ++i) {
            if (grouped_ && i % 3 == 0)
                out << "color: 0x0000AA\n";
            out << curve_[i].first << ' ' << curve_[i].second << '\n';
            if (grouped_ && i % 3 == 2)
                out << "end:\n";
        }
        for (const BlockIcon& block : blocks_) {
            out << "block_icon: " << block.x1 << ' ' << block.x2 << ' ' << block.y1 << ' ' << block.y2;
            if (block.resonance)
                out << " d";
            out << '\n';
        }
    }

private:
    struct BlockIcon {
        double x1, x2, y1, y2;
        bool resonance;
    };

    const char* xLabel_;
    const char* yLabel_;
    bool grouped_ = false;
    List<UPair<double>> curve_;
    List<BlockIcon> blocks_;
};

} // namespace

// The events at the positions of order: a reversal is one point, a high-cycle
// event a block between its minimum and maximum over two points at its mean.
// Without value lists the values of the events' cycles are used.
void RainflowMngr::WriteInputDump(const char* stem, const char* yLabel, const EventList& events,
                                  const List<int>& order, const List<double>* kmax, const List<double>* kmin)
{
    PlotDump dump("load sequence", yLabel);
    int x = 0;
    for (int e : order) {
        LoadEvent& event = *events[e];
        const bool reversal = dynamic_cast<const LowCycleRevEvent*>(&event) != nullptr;
        const bool resonance = dynamic_cast<const RCHighCycleEvent*>(&event) != nullptr;
        if (!reversal && !resonance && !dynamic_cast<const CAHighCycleEvent*>(&event))
            continue;
        double high;
        double low;
        if (kmax) {
            high = (*kmax)[e];
            low = (*kmin)[e];
        } else {
            const EventCycle cycle = Cycle(event);
            high = cycle.keqMax;
            low = cycle.keqMin;
        }
        if (reversal) {
            dump.Point(x, high);
            x += 1;
            continue;
        }
        const double mean = (low + high) / 2;
        dump.Block(x, x + 1, low, high, resonance);
        dump.Point(x, mean);
        dump.Point(x + 1, mean);
        x += 2;
    }
    dump.Write(stem, dumpIndex);
}

void RainflowMngr::WritePointDump(const char* stem, const char* xLabel, const char* yLabel) const
{
    PlotDump dump(xLabel, yLabel);
    for (int i = 0; i < points.Count(); ++i)
        dump.Point(i, points[i].value);
    dump.Write(stem, dumpIndex);
}

// Every new event as three points: a single cycle from its minimum to its
// maximum and back, a repeated one as a block over three points at its mean.
void RainflowMngr::WriteOutputDump(const EventList& result)
{
    PlotDump dump("cycle pairs", "$K_{eq}");
    dump.GroupPoints(true);
    int x = 0;
    for (const auto& made : result) {
        LoadEvent& event = *made;
        const bool simple = dynamic_cast<const SimpleCyclic*>(&event) != nullptr;
        const bool resonance = dynamic_cast<const RCHighCycleEvent*>(&event) != nullptr;
        const bool nonProportional = dynamic_cast<const NonPropCyclic*>(&event) != nullptr;
        if (!simple && !resonance && !nonProportional) {
            Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC("Unhandled event in PlotOutput"));
            continue;
        }
        const EventCycle cycle = Cycle(event);
        if (nonProportional || (simple && cycle.repeatCount == 1)) {
            dump.Point(x, cycle.keqMin);
            dump.Point(x + 1, cycle.keqMax);
            dump.Point(x + 2, cycle.keqMin);
        } else {
            const double mean = (cycle.keqMin + cycle.keqMax) / 2;
            dump.Block(x, x + 2, cycle.keqMin, cycle.keqMax, resonance);
            dump.Point(x, mean);
            dump.Point(x + 1, mean);
            dump.Point(x + 2, mean);
        }
        x += 3;
    }
    dump.Write("pairs_output", dumpIndex);
}

} // namespace ZTools
