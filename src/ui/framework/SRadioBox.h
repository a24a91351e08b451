#pragma once

#include "ui/framework/SToggleBox.h"

// Radio button ("radio"): checking it unchecks the sibling radios of the same group
// (attribute `group`, empty by default). A click checks it and then fires EVT_CMD.
class SRadioBox : public SToggleBox {
    Q_OBJECT
    S_CLASS_NAME(SRadioBox, SToggleBox, "radio")
public:
    explicit SRadioBox(QWidget* parent = nullptr);

    void SetCheck(bool checked) override;
    QString GetGroup() const { return group_; }

protected:
    bool OnAttribute(const QString& name, const QString& value, bool loading) override;
    void OnClick() override;

private:
    QString group_;
};
