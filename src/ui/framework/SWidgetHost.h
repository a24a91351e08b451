#pragma once

#include "ui/framework/SWindow.h"

#include <QPointer>

// A place in a layout for a plain Qt widget ("qtwidget"):
//   <qtwidget name="preview" widget="progress" pos="10,10,-10,@24"/>
// `widget` names a factory registered with SApplication::RegisterQtWidgetFactory;
// without it, code puts a widget in with SetWidget. The widget fills the control
// (less its padding) and carries the control's name as its objectName, so
// findChild<QProgressBar*>("preview") on the window finds it too.
class SWidgetHost : public SWindow {
    Q_OBJECT
    S_CLASS_NAME(SWidgetHost, SWindow, "qtwidget")
public:
    explicit SWidgetHost(QWidget* parent = nullptr);

    // Takes the widget (the previous one is deleted); null leaves the place empty.
    void SetWidget(QWidget* widget);
    QWidget* GetWidget() const { return widget_; }
    template <class W>
    W* GetWidgetAs() const
    {
        return qobject_cast<W*>(widget_.data());
    }

protected:
    bool OnAttribute(const QString& name, const QString& value, bool loading) override;
    void OnCreate() override;
    QSize GetDesiredSize() const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> widget_;
};
