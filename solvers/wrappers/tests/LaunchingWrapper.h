#pragma once
// A wrapper that solves nothing and opens the launcher's protected operations
// to the tests.
#include "femodel/FemResults.h"
#include "solvers/wrappers/CodeWrapper.h"

#include <memory>

namespace WrapperTest {

class LaunchingWrapper : public ZCore::CodeWrapper {
public:
    using String = ZTools::String;

    LaunchingWrapper() : CodeWrapper(0) {}
    std::unique_ptr<ZTools::FemResults> RunAnalysis(const String&, const String&, ZTools::AnalysisOptions&, bool,
                                                    int, const String&, const String&, ZTools::FemModel*, int*,
                                                    ZCore::WrapperCore&, int) override
    {
        return nullptr;
    }
    void RecordAnalysisOptions(const ZTools::AnalysisOptions&, ZCore::Recorder&) override {}
    bool RunSolver(const String&, const String&, const String&, bool, bool, String, bool, bool) override
    {
        return false;
    }
    using CodeWrapper::CurrentDirectory;
    using CodeWrapper::DeleteFiles;
    using CodeWrapper::EnterFileDirectory;
    using CodeWrapper::RelativeToCurrentDirectory;
    using CodeWrapper::RestoreDirectory;
    using CodeWrapper::RunCommand;
    using CodeWrapper::RunCommandInDir;
    using CodeWrapper::RunProgramInDir;
    using CodeWrapper::RunPython;
    using CodeWrapper::RunPythonScript;
    using CodeWrapper::RunSolverPython;
    using CodeWrapper::WriteCommandFile;
};

} // namespace WrapperTest
