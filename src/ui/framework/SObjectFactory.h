#pragma once

#include <QString>
#include <functional>
#include <map>

class QWidget;
class SWindow;

// The control classes by layout tag, and the plain Qt widgets a <qtwidget> may create.
// A registered name is never replaced.
class SObjectFactory {
public:
    using WindowFactory = std::function<SWindow*()>;
    using QtWidgetFactory = std::function<QWidget*()>;

    bool RegisterWindowFactory(const QString& tag, WindowFactory factory);
    bool HasWindowClass(const QString& tag) const;
    SWindow* CreateWindowByName(const QString& tag) const;
    bool RegisterQtWidgetFactory(const QString& name, QtWidgetFactory factory);
    QWidget* CreateQtWidget(const QString& name) const;

private:
    std::map<QString, WindowFactory> factories_;
    std::map<QString, QtWidgetFactory> widgetFactories_;
};
