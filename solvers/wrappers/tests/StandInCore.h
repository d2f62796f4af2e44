#pragma once
// The analysis state of a wrapper test without the core: the operations a
// wrapper asks of its owner only note that they were asked.
#include "solvers/wrappers/WrapperCore.h"

#include <string>
#include <vector>

namespace WrapperTest {

class StandInCore : public ZCore::WrapperCore {
public:
    void WriteZdbSections(const ZTools::String& fileName, const ZTools::AnalysisMeta&) override
    {
        calls.push_back("WriteZdbSections " + std::string(fileName.CStr()));
    }
    void ApplyCftTemperatures(const ZTools::String& meshName, const ZTools::String&, int, int, int loadStep,
                              ZTools::FemModel&) override
    {
        calls.push_back("ApplyCftTemperatures " + std::string(meshName.CStr()) + " " + std::to_string(loadStep));
    }
    void ApplyMeshFileTemperatures(int loadStep, ZTools::FemModel&, int, const ZTools::String& fileName) override
    {
        calls.push_back("ApplyMeshFileTemperatures " + std::string(fileName.CStr()) + " " +
                        std::to_string(loadStep));
    }
    void SetPrevMeshTool(const ZTools::FemModel&, const ZTools::FemResults*) override
    {
        calls.push_back("SetPrevMeshTool");
    }
    void MapState(const ZTools::List<MapFlags>&, int) override { calls.push_back("MapState"); }

    std::vector<std::string> calls;
};

} // namespace WrapperTest
