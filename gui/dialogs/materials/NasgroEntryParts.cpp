#include "gui/dialogs/materials/NasgroEntryParts.h"

#include <algorithm>

using namespace FX;

Z3DFloatFieldObs* MakeNasgroField(ZTools::ObsValue<double>* value, FXComposite* parent, int columns,
                                  const Z3DNumberRule& rule)
{
    auto* field = new Z3DFloatFieldObs(value, parent, columns, nullptr, 0, JUSTIFY_RIGHT);
    field->validity = rule;
    field->setText(FXString(ZTools::String::Format("%g", value->value).CStr()));
    return field;
}

FXIMPLEMENT(NasgroScrollArea, FXScrollArea, nullptr, 0)

NasgroScrollArea::NasgroScrollArea(int visibleHeight, FXComposite* parent, FXuint options, FXint x, FXint y,
                                   FXint width, FXint height)
    : FXScrollArea(parent, options, x, y, width, height), visibleHeight(visibleHeight)
{
}

void NasgroScrollArea::SetContent(FXWindow* entry, int rowHeight)
{
    content = entry;
    vertical->setLine(std::max(rowHeight, 1));
}

FXint NasgroScrollArea::getDefaultWidth()
{
    const FXint entryWidth = content ? content->getDefaultWidth() : 0;
    return std::max(entryWidth + vertical->getDefaultWidth(), 1);
}

FXint NasgroScrollArea::getDefaultHeight()
{
    return std::max(visibleHeight, 1);
}

FXint NasgroScrollArea::getContentWidth()
{
    if (!content)
        return 1;
    return (content->getLayoutHints() & LAYOUT_FIX_WIDTH) ? content->getWidth() : content->getDefaultWidth();
}

FXint NasgroScrollArea::getContentHeight()
{
    if (!content)
        return 1;
    return (content->getLayoutHints() & LAYOUT_FIX_HEIGHT) ? content->getHeight() : content->getDefaultHeight();
}

void NasgroScrollArea::moveContents(FXint x, FXint y)
{
    pos_x = x;
    pos_y = y;
    PlaceContent();
}

void NasgroScrollArea::layout()
{
    FXScrollArea::layout();
    PlaceContent();
    if (content)
        content->layout();
    flags &= ~FLAG_DIRTY;
}

void NasgroScrollArea::PlaceContent()
{
    if (!content)
        return;
    const FXuint hints = content->getLayoutHints();
    const FXint viewWidth = getViewportWidth();
    const FXint viewHeight = getViewportHeight();
    FXint width = getContentWidth();
    FXint height = getContentHeight();
    FXint x = pos_x;
    FXint y = pos_y;
    if (width < viewWidth) {
        if (hints & LAYOUT_FILL_X)
            width = viewWidth;
        else if (hints & LAYOUT_CENTER_X)
            x = (viewWidth - width) / 2;
        else if (hints & LAYOUT_RIGHT)
            x = viewWidth - width;
        else
            x = 0;
    }
    if (height < viewHeight) {
        if (hints & LAYOUT_FILL_Y)
            height = viewHeight;
        else if (hints & LAYOUT_CENTER_Y)
            y = (viewHeight - height) / 2;
        else if (hints & LAYOUT_BOTTOM)
            y = viewHeight - height;
        else
            y = 0;
    }
    content->position(x, y, width, height);
}

void NasgroScrollArea::enable()
{
    if (content)
        content->enable();
}

void NasgroScrollArea::disable()
{
    if (content)
        content->disable();
}
