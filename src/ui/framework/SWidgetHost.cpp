#include "ui/framework/SWidgetHost.h"

#include "ui/framework/SApplication.h"

SWidgetHost::SWidgetHost(QWidget* parent)
    : SWindow(parent)
{
}

void SWidgetHost::SetWidget(QWidget* widget)
{
    if (widget == widget_)
        return;
    delete widget_.data();
    widget_ = widget;
    if (!widget)
        return;
    widget->setParent(this);
    if (widget->objectName().isEmpty())
        widget->setObjectName(GetName());
    widget->setGeometry(rect().marginsRemoved(GetPadding()));
    widget->show();
    setFocusProxy(widget);
    updateGeometry();
}

bool SWidgetHost::OnAttribute(const QString& name, const QString& value, bool loading)
{
    if (name == u"widget") {
        SApplication* app = SApplication::Instance();
        QWidget* widget = app ? app->CreateQtWidget(value) : nullptr;
        if (!widget) {
            STrace("qtwidget: no widget factory [%s]", qPrintable(value));
            return false;
        }
        SetWidget(widget);
        return true;
    }
    return SWindow::OnAttribute(name, value, loading);
}

void SWidgetHost::OnCreate()
{
    // The name may come after the widget among the attributes.
    if (widget_ && widget_->objectName().isEmpty())
        widget_->setObjectName(GetName());
}

QSize SWidgetHost::GetDesiredSize() const
{
    if (widget_)
        return widget_->sizeHint().grownBy(GetPadding());
    return SWindow::GetDesiredSize();
}

void SWidgetHost::resizeEvent(QResizeEvent* event)
{
    SWindow::resizeEvent(event);
    if (widget_)
        widget_->setGeometry(rect().marginsRemoved(GetPadding()));
}
