#pragma once
#include "femodel/FemModel.h"
#include "transforms/MeshTools.h"

#include <memory>

namespace ZCore {

/// The mesh tools of the uncracked model, built the first time something
/// asks for them: copying a model of a million nodes and building its search
/// trees and surface costs seconds, while most sessions never query them. The
/// holder watches the model's slot rather than the model, so a model replaced
/// before the first use is the one the tools are built from; a test for the
/// tools' presence never builds them.
class DeferredMeshTools {
public:
    DeferredMeshTools() = default;
    DeferredMeshTools(const DeferredMeshTools&) = delete;
    DeferredMeshTools& operator=(const DeferredMeshTools&) = delete;

    /// Tools to be built from the model in `slot` when first used.
    void Defer(const std::unique_ptr<ZTools::FemModel>& slot)
    {
        tools.reset();
        source = &slot;
    }
    /// Tools built already (null: none).
    DeferredMeshTools& operator=(std::unique_ptr<ZTools::MeshTools> built)
    {
        tools = std::move(built);
        source = nullptr;
        return *this;
    }
    void reset()
    {
        tools.reset();
        source = nullptr;
    }
    /// Whether there are tools, built or still to be built from a model.
    explicit operator bool() const { return tools || (source && *source); }
    /// Whether the tools have been built.
    bool IsBuilt() const { return tools != nullptr; }

    /// The tools, built now when they are still to be built; null when
    /// there are none.
    ZTools::MeshTools* get()
    {
        if (!tools && source && *source)
            tools = std::make_unique<ZTools::MeshTools>(**source);
        source = nullptr;
        return tools.get();
    }
    ZTools::MeshTools* operator->() { return get(); }
    ZTools::MeshTools& operator*() { return *get(); }

private:
    std::unique_ptr<ZTools::MeshTools> tools;
    const std::unique_ptr<ZTools::FemModel>* source = nullptr;
};

} // namespace ZCore
