#include "ui/framework/SRadioBox.h"

SRadioBox::SRadioBox(QWidget* parent)
    : SToggleBox(parent)
{
}

bool SRadioBox::OnAttribute(const QString& name, const QString& value, bool loading)
{
    if (name == u"group") {
        group_ = value;
        return true;
    }
    return SToggleBox::OnAttribute(name, value, loading);
}

void SRadioBox::SetCheck(bool checked)
{
    if (checked) {
        if (SWindow* parent = GetParentWnd()) {
            for (SWindow* sibling : parent->GetChildren()) {
                auto* radio = qobject_cast<SRadioBox*>(sibling);
                if (radio && radio != this && radio->group_ == group_ && radio->IsChecked())
                    radio->SWindow::SetCheck(false);
            }
        }
    }
    SWindow::SetCheck(checked);
}

void SRadioBox::OnClick()
{
    SetCheck(true);
    FireCommand();
}
