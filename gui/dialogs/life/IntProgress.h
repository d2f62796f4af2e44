#pragma once
// The progress windows of a life integration: the cycle-by-cycle window with
// its step and point bars and the cumulative cycles, or, with accelerated
// counting, the simple progress box. Both keep the application responsive
// and report a pressed Cancel at the next progress call.
#include "growth/loading/StepIntegrator.h"

#include <fx.h>

#include <cstdint>
#include <memory>

class Z3DProgressDialog;

/// The cycle-by-cycle progress window.
class CXCProgress : public FX::FXDialogBox {
    FXDECLARE(CXCProgress)
protected:
    CXCProgress() = default;

public:
    enum { ID_CANCEL_RUN = 62 };

    explicit CXCProgress(FX::FXWindow* owner);

    /// Creates and shows the window centred on the screen with empty bars.
    void Show();
    /// Set a bar (percent) and handle pending events; false once Cancel was pressed.
    bool SetStepProgress(int percent);
    bool SetPointProgress(int percent);
    /// Shows the cumulative cycles grouped in threes; false once Cancel was pressed.
    bool SetCycles(std::int64_t cycles);

    long onCmdCancel(FX::FXObject* sender, FX::FXSelector selector, void* data);

    FX::FXProgressBar* stepBar = nullptr;
    FX::FXProgressBar* pointBar = nullptr;
    FX::FXTextField* cyclesField = nullptr;
    FX::FXButton* cancelButton = nullptr;
    bool cancelled = false;
    char separator = ',';

private:
    bool Answer();
};

/// The integrator's progress for one run of the fatigue life window.
class IntProgress : public ZTools::IntegrationStatus {
public:
    explicit IntProgress(FX::FXWindow* owner);
    ~IntProgress() override;

    /// The cycle-by-cycle window when counting cycle by cycle, else the simple box.
    void Begin(bool acceleratedCountingOff) override;
    bool StepProgress(int step, int lastStep) override;
    bool PointProgress(int point, int count) override;
    bool CyclesProgress(std::int64_t cycles) override;
    /// Closes the simple box; the cycle-by-cycle window stays until the run's end.
    void End() override;

    int mode = 0;
    FX::FXWindow* owner = nullptr;
    std::unique_ptr<Z3DProgressDialog> progressDialog;
    std::unique_ptr<CXCProgress> cycleWindow;
};
