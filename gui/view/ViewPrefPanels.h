#pragma once
// The preference panels of the GUI look and of the 3-D views: each reads its
// settings when built and writes them only in Save, which the preferences
// dialog calls when it is accepted. Nothing here changes an open view.
#include "base/ObsValue.h"
#include "base/String.h"

#include <fx.h>

#include <memory>

class Z3DColorSwatch;

namespace Z3DView {

/// "#rrggbb" of a toolkit colour.
ZTools::String ColorText(FX::FXColor color);
/// The colour of a colour text (alpha 255); the fallback for any other text.
FX::FXColor ColorFromText(const char* text, FX::FXColor fallback);
/// The highlight and shadow colours the look derives from a base colour.
FX::FXColor HiliteOf(FX::FXColor base);
FX::FXColor ShadowOf(FX::FXColor base);

} // namespace Z3DView

class Z3DSetGuiColorPanel : public FX::FXHorizontalFrame {
    FXDECLARE(Z3DSetGuiColorPanel)
protected:
    Z3DSetGuiColorPanel() = default;

public:
    enum { ID_DEFAULT_COLORS = 54, ID_SELECT_FONT, ID_CURRENT_SIZE, ID_DEFAULT_SIZE };
    static constexpr int ColorCount = 6;

    /// The window size is the main window's as the preferences dialog opened.
    Z3DSetGuiColorPanel(FX::FXComposite* parent, int windowWidth, int windowHeight);
    void Save();

    long onCmdDefaultColors(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSelectFont(FX::FXObject*, FX::FXSelector, void*);
    long onChangedColor(FX::FXObject*, FX::FXSelector, void*);
    long onCmdCurrentSize(FX::FXObject*, FX::FXSelector, void*);
    long onCmdDefaultSize(FX::FXObject*, FX::FXSelector, void*);

    FX::FXString fontDescription;
    FX::FXColor colors[ColorCount] = {};
    Z3DColorSwatch* swatches[ColorCount] = {};
    int currentWidth = 0;
    int currentHeight = 0;
    int defaultWidth = 900;
    int defaultHeight = 675;
    FX::FXTextField* scaleField = nullptr;
    FX::FXCheckButton* gammaCheck = nullptr;
    FX::FXTextField* widthField = nullptr;
    FX::FXTextField* heightField = nullptr;
    FX::FXCheckButton* openGl11Check = nullptr;
};

class Z3DSet3DColorPanel : public FX::FXHorizontalFrame {
    FXDECLARE(Z3DSet3DColorPanel)
protected:
    Z3DSet3DColorPanel() = default;

public:
    enum { ID_DEFAULTS = 54 };
    static constexpr int ColorCount = 8;

    explicit Z3DSet3DColorPanel(FX::FXComposite* parent);
    ~Z3DSet3DColorPanel() override;
    void Save();

    long onCmdDefaults(FX::FXObject*, FX::FXSelector, void*);
    long onChangedColor(FX::FXObject*, FX::FXSelector, void*);

    FX::FXColor colors[ColorCount] = {};
    Z3DColorSwatch* swatches[ColorCount] = {};
    FX::FXfloat lineWidth = 1.0F;
    std::unique_ptr<FX::FXDataTarget> lineWidthTarget;
    FX::FXTextField* lineWidthField = nullptr;

private:
    void ShowLineWidth();
};

class Z3DSetViewPanel : public FX::FXHorizontalFrame {
    FXDECLARE(Z3DSetViewPanel)
protected:
    Z3DSetViewPanel() = default;

public:
    enum { ID_DEFAULTS = 54 };
    static constexpr int FunctionCount = 8;

    /// One mouse function's binding as the widgets show it.
    struct Row {
        ZTools::ObsValue<int> button{0};
        ZTools::ObsValue<bool> shift{false};
        ZTools::ObsValue<bool> ctrl{false};
        ZTools::ObsValue<bool> alt{false};
        ZTools::ObsValue<bool> reverse{false};
    };

    explicit Z3DSetViewPanel(FX::FXComposite* parent);
    ~Z3DSetViewPanel() override;
    void Save();

    long onCmdDefaults(FX::FXObject*, FX::FXSelector, void*);

    Row rows[FunctionCount];
    ZTools::ObsValue<int> projection{0};

private:
    void Spread(int row, int code, bool withReverse);
};
