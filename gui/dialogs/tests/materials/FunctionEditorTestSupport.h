#pragma once
// Shared steps of the function editors' tests.
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/testing/GuiTest.h"

namespace function_editor_test {

/// The user types the text into the cell and accepts it with Enter.
inline void EditCell(FX::FXTable* table, int row, int column, const char* text)
{
    table->setCurrentItem(row, column);
    table->startInput(row, column);
    FX::FXTextField* editor = static_cast<Z3DFloatTable*>(table)->Editor();
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    table->acceptInput(true);
}

} // namespace function_editor_test
