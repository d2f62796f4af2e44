#pragma once
#include "base/ObsValue.h"
#include "base/String.h"

#include <fx.h>

// Text fields bound to an observable value. A typed character, Backspace,
// Delete or deletion of the selection restarts a 200 ms commit timer; the
// numeric fields write the value when it fires, the string field writes at
// every such edit and uses the timer only to tell its target that typing has
// paused. Cut, paste, delete-all, Enter and focus loss write nothing; the
// wizards' Next and Finish and the dialog boxes' Accept write an edit still
// waiting for its pause before they look at the values.

/// A rule on a number: kind 0 none, 2 x > low, 3 x <= high, 4 x >= low,
/// 5 low <= x <= high. A NaN fails every comparison.
struct Z3DNumberRule {
    int kind = 0;
    double low = 0.0;
    double high = 0.0;
    /// Whether x satisfies the rule (always for kind 0).
    bool Holds(double x) const;
    /// Whether the rule highlights x: kind 3 only.
    bool Highlights(double x) const;
};

/// Background colours of the numeric fields.
constexpr FX::FXColor kInvalidColor = FXRGB(255, 50, 0);
constexpr FX::FXColor kHighlightColor = FXRGB(255, 230, 0);
constexpr FX::FXColor kPlainColor = FXRGB(255, 255, 255);

/// The text field base of the bound fields: catches the edits and runs the
/// commit timer.
class Z3DObsTextField : public FX::FXTextField {
    FXDECLARE(Z3DObsTextField)
protected:
    Z3DObsTextField() = default;

public:
    enum { ID_COMMIT = FX::FXTextField::ID_LAST, ID_LAST };
    /// The pause after the last edit before a commit.
    static constexpr FX::FXuint kCommitDelay = 200;

    Z3DObsTextField(FX::FXComposite* parent, FX::FXint columns, FX::FXObject* target, FX::FXSelector message,
                    FX::FXuint options, FX::FXint x, FX::FXint y, FX::FXint width, FX::FXint height,
                    FX::FXint padLeft, FX::FXint padRight, FX::FXint padTop, FX::FXint padBottom);
    /// Removes a pending commit: an edit younger than the pause is not written.
    ~Z3DObsTextField() override;

    long onEdit(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCommitTimer(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// Whether an edit is still waiting for its pause.
    bool CommitPending() const;
    /// Writes an edit still waiting for its pause at once; false when none was waiting.
    bool CommitNow();

protected:
    /// Called right after each caught edit.
    virtual void AfterEdit() {}
    /// Called when the pause has passed.
    virtual void Commit() = 0;
};

/// The columns that hold every number as a real field shows it ("%g": the
/// longest is "-1.23457e-308"). A field showing a value that can grow large
/// or long (a count of cycles, a time, an estimate or a result) is made at
/// least this wide, so that none of its digits is cut off.
inline constexpr int kNumberColumns = 13;

/// A real field showing a double as "%g", coloured by a validity rule and a
/// highlight rule.
class Z3DFloatFieldObs : public Z3DObsTextField, public ZTools::DoubleObserver {
    FXDECLARE(Z3DFloatFieldObs)
protected:
    Z3DFloatFieldObs() = default;

public:
    Z3DFloatFieldObs(ZTools::ObsValue<double>* value, FX::FXComposite* parent, FX::FXint columns,
                     FX::FXObject* target = nullptr, FX::FXSelector message = 0, FX::FXuint options = 0,
                     FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0,
                     FX::FXint padLeft = FX::DEFAULT_PAD, FX::FXint padRight = FX::DEFAULT_PAD,
                     FX::FXint padTop = FX::DEFAULT_PAD, FX::FXint padBottom = FX::DEFAULT_PAD);
    ~Z3DFloatFieldObs() override;

    /// Validity rules; the colour follows at the next change (or UpdateColour).
    void SetGreaterThan(double low) { validity = {2, low, 0.0}; }
    void SetAtMost(double high) { validity = {3, 0.0, high}; }
    void SetAtLeast(double low) { validity = {4, low, 0.0}; }
    void SetRange(double low, double high) { validity = {5, low, high}; }
    /// Highlights values at most high.
    void SetHighlightAtMost(double high) { highlight = {3, 0.0, high}; }
    /// Whether the stored value satisfies the validity rule.
    bool IsValid() const;
    /// Colours the background by the rules (nothing while colouring is off).
    void UpdateColour();

    void OnChange(double v, int id) override;

    ZTools::ObsValue<double>* value = nullptr;
    bool committing = false;
    Z3DNumberRule validity;
    Z3DNumberRule highlight;
    /// Whether the rules colour the field.
    bool colouring = true;

protected:
    void Commit() override;
};

/// An integer field showing an int as "%d", coloured by a validity rule.
class Z3DIntFieldObs : public Z3DObsTextField, public ZTools::IntObserver {
    FXDECLARE(Z3DIntFieldObs)
protected:
    Z3DIntFieldObs() = default;

public:
    Z3DIntFieldObs(ZTools::ObsValue<int>* value, FX::FXComposite* parent, FX::FXint columns,
                   FX::FXObject* target = nullptr, FX::FXSelector message = 0, FX::FXuint options = 0,
                   FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0,
                   FX::FXint padLeft = FX::DEFAULT_PAD, FX::FXint padRight = FX::DEFAULT_PAD,
                   FX::FXint padTop = FX::DEFAULT_PAD, FX::FXint padBottom = FX::DEFAULT_PAD);
    ~Z3DIntFieldObs() override;

    /// Valid while low <= value <= high.
    void SetRange(int low, int high) { validity = {5, double(low), double(high)}; }
    void UpdateColour();
    void OnChange(int v, int id) override;

    ZTools::ObsValue<int>* value = nullptr;
    Z3DNumberRule validity;

protected:
    void Commit() override;
};

/// A text field showing a string; every edit writes the whole text at once.
class Z3DStringFieldObs : public Z3DObsTextField, public ZTools::StringObserver {
    FXDECLARE(Z3DStringFieldObs)
protected:
    Z3DStringFieldObs() = default;

public:
    Z3DStringFieldObs(ZTools::ObsValue<ZTools::String>* value, FX::FXComposite* parent, FX::FXint columns,
                      FX::FXObject* target = nullptr, FX::FXSelector message = 0, FX::FXuint options = 0,
                      FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0,
                      FX::FXint padLeft = FX::DEFAULT_PAD, FX::FXint padRight = FX::DEFAULT_PAD,
                      FX::FXint padTop = FX::DEFAULT_PAD, FX::FXint padBottom = FX::DEFAULT_PAD);
    ~Z3DStringFieldObs() override;
    void OnChange(const ZTools::String& v, int id) override;

    ZTools::ObsValue<ZTools::String>* value = nullptr;
    bool committing = false;

protected:
    void AfterEdit() override;
    /// Tells the target (SEL_TIMEOUT, the field's message, the text) that typing paused.
    void Commit() override;
};

/// The number at the start of a field's text as the C library reads it (the
/// longest numeric prefix, 0 for none), kept within the double's range.
double FieldDouble(const char* text);
/// Likewise for an int: the nearest int when out of range.
int FieldInt(const char* text);

/// Whether a bound field under the window (the window included) holds an
/// edit still waiting for its pause.
bool HasPendingEdits(FX::FXWindow* window);
/// Writes every edit still waiting for its pause in the bound fields under
/// the window, so that a button pressed right after typing (Next, Finish,
/// Accept) acts on the values the user sees.
void CommitPendingEdits(FX::FXWindow* window);
