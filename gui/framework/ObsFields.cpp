/*
 * Carries typed text to observable values and value changes back to the text. An editing command
 * lands in onEdit, which lets FOX change the text, calls AfterEdit and restarts a timer; the
 * timer, or CommitNow, then calls the derived field's Commit. The numeric fields parse and store
 * there, the string field has already stored in AfterEdit. OnChange brings the text and, in
 * numeric fields with a rule, the background up to date. The pending timer is the sole record that
 * an edit waits, and the two window-tree functions at the end of the base field section rely on
 * it.
 */
#include "gui/framework/ObsFields.h"

#include "base/NumberText.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

using namespace FX;

// Both limits of a range count as inside: for kind 5 with 0 and 10, 10 holds and 10.5 does not. A
// kind outside 2 to 5 acts as no rule.
bool Z3DNumberRule::Holds(double x) const
{
    switch (kind) {
    case 2:
        return x > low;
    case 3:
        return x <= high;
    case 4:
        return x >= low;
    case 5:
        return low <= x && x <= high;
    default:
        return true;
    }
}

bool Z3DNumberRule::Highlights(double x) const
{
    return kind == 3 && x <= high;
}

double FieldDouble(const char* text)
{
    // Locale-independent: the field always takes '.' as the decimal point.
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    const double value = strtod_l(text, nullptr, cLocale);
    // Overflow yields an infinity, as does the text "inf"; both become the nearest finite double,
    // so "1e999" gives DBL_MAX. A NaN passes through unchanged.
    if (std::isinf(value))
        return value > 0 ? DBL_MAX : -DBL_MAX;
    return value;
}

int FieldInt(const char* text)
{
    return ZTools::LeadingInt(text);
}

// ---------------------------------------------------------------- base field

FXDEFMAP(Z3DObsTextField) Z3DObsTextFieldMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_OVERST_STRING, Z3DObsTextField::onEdit),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_INSERT_STRING, Z3DObsTextField::onEdit),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_BACKSPACE, Z3DObsTextField::onEdit),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_DELETE, Z3DObsTextField::onEdit),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_DELETE_SEL, Z3DObsTextField::onEdit),
    FXMAPFUNC(SEL_TIMEOUT, Z3DObsTextField::ID_COMMIT, Z3DObsTextField::onCommitTimer),
};
FXIMPLEMENT_ABSTRACT(Z3DObsTextField, FXTextField, Z3DObsTextFieldMap, ARRAYNUMBER(Z3DObsTextFieldMap))

Z3DObsTextField::Z3DObsTextField(FXComposite* parent, FXint columns, FXObject* target, FXSelector message,
                                 FXuint options, FXint x, FXint y, FXint width, FXint height, FXint padLeft,
                                 FXint padRight, FXint padTop, FXint padBottom)
    : FXTextField(parent, columns, target, message, options, x, y, width, height, padLeft, padRight, padTop,
                  padBottom)
{
}

Z3DObsTextField::~Z3DObsTextField()
{
    // The application would otherwise send the timeout to a destroyed object. Commit cannot be
    // called from here, since the derived part is already gone.
    getApp()->removeTimeout(this, ID_COMMIT);
}

long Z3DObsTextField::onEdit(FXObject* sender, FXSelector selector, void* data)
{
    // Each edit starts the pause afresh: edits at 0 and 150 ms lead to one commit at about 350 ms.
    // During AfterEdit no commit counts as pending.
    getApp()->removeTimeout(this, ID_COMMIT);
    // The qualified call runs FXTextField's own handler for the same command; the virtual handle
    // would dispatch back to onEdit without end. It comes before AfterEdit, which reads the
    // changed text.
    FXTextField::handle(sender, selector, data);
    AfterEdit();
    getApp()->addTimeout(this, ID_COMMIT, kCommitDelay);
    return 1;
}

long Z3DObsTextField::onCommitTimer(FXObject*, FXSelector, void*)
{
    Commit();
    return 1;
}

bool Z3DObsTextField::CommitPending() const
{
    // The cast is needed because hasTimeout takes a non-const object; nothing is modified.
    return getApp()->hasTimeout(const_cast<Z3DObsTextField*>(this), ID_COMMIT);
}

bool Z3DObsTextField::CommitNow()
{
    if (!CommitPending())
        return false;
    // Removed first, so that the edit is not committed a second time when the timer would have
    // fired.
    getApp()->removeTimeout(this, ID_COMMIT);
    Commit();
    return true;
}

bool HasPendingEdits(FXWindow* window)
{
    if (!window)
        return false;
    if (auto* field = dynamic_cast<Z3DObsTextField*>(window); field && field->CommitPending())
        return true;
    for (FXWindow* child = window->getFirst(); child; child = child->getNext())
        if (HasPendingEdits(child))
            return true;
    return false;
}

void CommitPendingEdits(FXWindow* window)
{
    if (!window)
        return;
    if (auto* field = dynamic_cast<Z3DObsTextField*>(window))
        field->CommitNow();
    // The next sibling is read after the child's commit has returned, so observers reacting to a
    // commit must not destroy windows of this tree.
    for (FXWindow* child = window->getFirst(); child; child = child->getNext())
        CommitPendingEdits(child);
}

// ---------------------------------------------------------------- float field

FXIMPLEMENT(Z3DFloatFieldObs, Z3DObsTextField, nullptr, 0)

Z3DFloatFieldObs::Z3DFloatFieldObs(ZTools::ObsValue<double>* value, FXComposite* parent, FXint columns,
                                   FXObject* target, FXSelector message, FXuint options, FXint x, FXint y,
                                   FXint width, FXint height, FXint padLeft, FXint padRight, FXint padTop,
                                   FXint padBottom)
    : Z3DObsTextField(parent, columns, target, message, options | TEXTFIELD_REAL | FRAME_SUNKEN | FRAME_THICK, x, y,
                      width, height, padLeft, padRight, padTop, padBottom),
      value(value)
{
    // The field stays empty until the value first changes; its present content is not shown here.
    value->AddObserver(this, -1);
}

Z3DFloatFieldObs::~Z3DFloatFieldObs()
{
    value->RemoveObserver(this);
}

bool Z3DFloatFieldObs::IsValid() const
{
    // Judges the stored value, not the text, so an edit still waiting for its pause does not count
    // yet.
    return validity.Holds(value->value);
}

void Z3DFloatFieldObs::UpdateColour()
{
    if (!colouring)
        return;
    // An invalid value takes the invalid colour even when the highlight rule applies too.
    if (!IsValid())
        setBackColor(kInvalidColor);
    else if (highlight.Highlights(value->value))
        setBackColor(kHighlightColor);
    else
        setBackColor(kPlainColor);
}

void Z3DFloatFieldObs::OnChange(double v, int)
{
    // During the field's own commit the typed text stays: "2.50" stores 2.5 without being
    // rewritten to "2.5" under the user's cursor. Otherwise "%g" shows six significant digits,
    // 1234567 as "1.23457e+06".
    if (!committing)
        setText(FXString(ZTools::String::Format("%g", v).CStr()));
    // Without a rule the background is left alone, so a colour set by other code survives.
    if (validity.kind != 0 || highlight.kind != 0)
        UpdateColour();
}

void Z3DFloatFieldObs::Commit()
{
    committing = true;
    value->Set(FieldDouble(getText().text()));
    committing = false;
}

// ---------------------------------------------------------------- int field

FXIMPLEMENT(Z3DIntFieldObs, Z3DObsTextField, nullptr, 0)

Z3DIntFieldObs::Z3DIntFieldObs(ZTools::ObsValue<int>* value, FXComposite* parent, FXint columns, FXObject* target,
                               FXSelector message, FXuint options, FXint x, FXint y, FXint width, FXint height,
                               FXint padLeft, FXint padRight, FXint padTop, FXint padBottom)
    : Z3DObsTextField(parent, columns, target, message, options | TEXTFIELD_INTEGER | FRAME_SUNKEN | FRAME_THICK, x,
                      y, width, height, padLeft, padRight, padTop, padBottom),
      value(value)
{
    value->AddObserver(this, -1);
}

Z3DIntFieldObs::~Z3DIntFieldObs()
{
    value->RemoveObserver(this);
}

void Z3DIntFieldObs::UpdateColour()
{
    setBackColor(validity.Holds(value->value) ? kPlainColor : kInvalidColor);
}

void Z3DIntFieldObs::OnChange(int v, int)
{
    // There is no committing guard here, so a commit that leads to this call also tidies the text:
    // "007" becomes "7".
    setText(FXString(ZTools::String::Format("%d", v).CStr()));
    if (validity.kind != 0)
        UpdateColour();
}

void Z3DIntFieldObs::Commit()
{
    value->Set(FieldInt(getText().text()));
}

// ---------------------------------------------------------------- string field

FXIMPLEMENT(Z3DStringFieldObs, Z3DObsTextField, nullptr, 0)

Z3DStringFieldObs::Z3DStringFieldObs(ZTools::ObsValue<ZTools::String>* value, FXComposite* parent, FXint columns,
                                     FXObject* target, FXSelector message, FXuint options, FXint x, FXint y,
                                     FXint width, FXint height, FXint padLeft, FXint padRight, FXint padTop,
                                     FXint padBottom)
    : Z3DObsTextField(parent, columns, target, message, options | FRAME_SUNKEN | FRAME_THICK, x, y, width, height,
                      padLeft, padRight, padTop, padBottom),
      value(value)
{
    value->AddObserver(this, -1);
}

Z3DStringFieldObs::~Z3DStringFieldObs()
{
    value->RemoveObserver(this);
}

void Z3DStringFieldObs::OnChange(const ZTools::String& v, int)
{
    if (!committing)
        setText(FXString(v.CStr()));
}

void Z3DStringFieldObs::AfterEdit()
{
    // Keeps OnChange from resetting the text the user is typing in.
    committing = true;
    value->Set(ZTools::String(getText().text()));
    committing = false;
}

void Z3DStringFieldObs::Commit()
{
    // The value was stored by AfterEdit, so only the target is told. The text pointer is meant for
    // the duration of this call; a target that needs the text later has to copy it.
    if (target)
        target->handle(this, FXSEL(SEL_TIMEOUT, message), const_cast<char*>(getText().text()));
}
