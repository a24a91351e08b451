#pragma once

#include "ui/controls/ToggleBoxLook.h"
#include "ui/framework/SSkinObj.h"

#include <QPainter>

// Wires ToggleBoxLook into a check or radio box: whole-control skin with its own state rule,
// icon, text rectangle, no focus mark. Base is SCheckBox or SRadioBox.
template <class Base>
class ToggleBoxEx : public Base {
public:
    explicit ToggleBoxEx(QWidget* parent = nullptr) : Base(parent) {}

    // The skin covers the control, so its size is the control's; without one, the plain window's.
    QSize GetDesiredSize() const override
    {
        return this->GetSkin() ? this->GetSkin()->GetSkinSize() : SWindow::GetDesiredSize();
    }
    QRect GetTextRect() const override { return look_.TextRect(this->rect()); }
    int GetBoxSkinState() const
    {
        SSkinObj* skin = this->GetSkin();
        return ToggleBoxLook::BoxState(this->IsPushed(), this->IsHover(), this->IsChecked(), skin ? skin->GetStates() : 1);
    }
    // The base's eight-state index for the icon; -1 draws no icon.
    virtual int GetIconState() const { return this->GetCheckStateIndex(); }
    const ToggleBoxLook& Look() const { return look_; }

protected:
    bool OnAttribute(const QString& name, const QString& value, bool loading) override
    {
        bool accepted = false;
        if (look_.OnAttribute(name, value, accepted))
            return accepted;
        return Base::OnAttribute(name, value, loading);
    }
    void OnPaint(QPainter& painter) override
    {
        look_.Paint(painter, this->rect(), this->GetSkin(), GetBoxSkinState(), GetIconState());
        const QString text = this->GetWindowText();
        if (!text.isEmpty())
            this->DrawText(painter, text, GetTextRect());
    }
    void DrawFocus(QPainter&) override {}

private:
    ToggleBoxLook look_;
};
