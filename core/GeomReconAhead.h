#pragma once
#include "base/List.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "femodel/FemModel.h"
#include "topology/GeomRecon.h"

#include <exception>
#include <future>
#include <memory>

namespace ZCore {

/// What a geometry reconstruction of a model is made with.
struct GeomReconSettings {
    /// One region per section type and material instead of one per property.
    bool mergeSections = false;
    /// Whether to reconstruct too, not only enter the nodes and elements.
    bool reconstruct = false;
    double kinkAngle = 0.0;
    bool planarSeed = false;
    double planarAngle = 0.0;
    int minPlanarFacets = 0;
    bool operator==(const GeomReconSettings&) const = default;
};

/// A model's new geometry reconstruction made on a thread of its own, while
/// the caller goes on with work that reads the model's nodes, elements and
/// sections but changes none of them, nor a node's attributes: an insertion
/// carrying the conditions over to its new model, whose reconstruction is
/// rebuilt next. The nodes and volume elements are entered as ApplyGeomRecon
/// enters them and, when asked, the reconstruction is made with the given
/// settings; its warnings wait for the taker. The destructor waits for the
/// thread, so the model must outlive this.
class GeomReconAhead {
public:
    GeomReconAhead(const ZTools::FemModel& model, const GeomReconSettings& settings)
        : model_(&model), settings_(settings), nodeCount_(model.nodes.Count()), elementCount_(model.elems.Count())
    {
        // Made at once when no thread can be started.
        built_ = std::async(std::launch::async | std::launch::deferred, [&model, settings] {
            Built built;
            built.recon = std::make_unique<ZTools::GeomRecon>();
            ZTools::GeomRecon& recon = *built.recon;
            recon.boundary->heldWarnings = &built.warnings;
            try {
                ZTools::ApplyGeomRecon(model, recon, settings.mergeSections, false);
                if (settings.reconstruct) {
                    recon.SetKinkAngle(settings.kinkAngle);
                    recon.SetPlanarSeed(settings.planarSeed, settings.planarAngle, settings.minPlanarFacets);
                    recon.Reconstruct(false);
                }
            } catch (...) {
                built.error = std::current_exception();
            }
            recon.boundary->heldWarnings = nullptr;
            return built;
        });
    }
    GeomReconAhead(const GeomReconAhead&) = delete;
    GeomReconAhead& operator=(const GeomReconAhead&) = delete;
    ~GeomReconAhead()
    {
        if (built_.valid())
            built_.wait();
    }

    /// Whether this was started for the model as it is (the same node and
    /// element counts) with the same settings, and not taken yet.
    bool Serves(const ZTools::FemModel& model, const GeomReconSettings& settings) const
    {
        return built_.valid() && &model == model_ && settings == settings_ && model.nodes.Count() == nodeCount_ &&
               model.elems.Count() == elementCount_;
    }
    /// Waits for the thread and hands its reconstruction to `target`, as far
    /// as it came; its warnings go to the log now, then what it threw is
    /// thrown on.
    void TakeInto(std::unique_ptr<ZTools::GeomRecon>& target)
    {
        Built built = built_.get();
        target = std::move(built.recon);
        for (const char* text : built.warnings)
            ZTools::Logger::Instance().Warning("%s", ZTools::TextCatalog::Instance().TranslateC(text));
        if (built.error)
            std::rethrow_exception(built.error);
    }

private:
    struct Built {
        std::unique_ptr<ZTools::GeomRecon> recon;
        ZTools::List<const char*> warnings;
        std::exception_ptr error;
    };
    const ZTools::FemModel* model_;
    GeomReconSettings settings_;
    int nodeCount_;
    int elementCount_;
    std::future<Built> built_;
};

} // namespace ZCore
