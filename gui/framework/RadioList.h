#pragma once
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"

#include <fx.h>

#include <memory>

/// An icon list that behaves as a column of radio buttons bound to an
/// ObsValue<int>, the selected index: a press and release on the same item
/// selects it; setting the value from outside moves the selected image.
class Z3DRadioList : public FX::FXIconList, public ZTools::IntObserver {
    FXDECLARE(Z3DRadioList)
protected:
    Z3DRadioList() = default;

public:
    /// Sets the value to 0 (its observers are told), observes it, and adds
    /// one item per label.
    Z3DRadioList(ZTools::ObsValue<int>* value, const ZTools::List<ZTools::String>& labels, FX::FXComposite* parent,
                 FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0);
    ~Z3DRadioList() override;

    /// Replaces the items, all unselected; the caller sets the value afterwards.
    void SetItems(const ZTools::List<ZTools::String>& labels);
    /// Moves the selected image to item v (none when v is no item).
    void OnChange(int v, int id) override;

    long onLeftBtnPress(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onLeftBtnRelease(FX::FXObject* sender, FX::FXSelector selector, void* data);

    std::unique_ptr<FX::FXIcon> unselectedImage;
    std::unique_ptr<FX::FXIcon> selectedImage;
    ZTools::ObsValue<int>* value = nullptr;
    /// The item that shows the selected image.
    int current = 0;
    /// The item under the last left-button press, -1 for none.
    int pressed = -1;

private:
    void SetImage(int index, FX::FXIcon* image);
};
