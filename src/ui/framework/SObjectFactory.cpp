#include "ui/framework/SObjectFactory.h"

bool SObjectFactory::RegisterWindowFactory(const QString& tag, WindowFactory factory)
{
    if (tag.isEmpty() || !factory || factories_.count(tag))
        return false;
    factories_.emplace(tag, std::move(factory));
    return true;
}

bool SObjectFactory::HasWindowClass(const QString& tag) const
{
    return factories_.count(tag) != 0;
}

SWindow* SObjectFactory::CreateWindowByName(const QString& tag) const
{
    auto it = factories_.find(tag);
    if (it == factories_.end())
        return nullptr;
    return it->second();
}

bool SObjectFactory::RegisterQtWidgetFactory(const QString& name, QtWidgetFactory factory)
{
    if (name.isEmpty() || !factory || widgetFactories_.count(name))
        return false;
    widgetFactories_.emplace(name, std::move(factory));
    return true;
}

QWidget* SObjectFactory::CreateQtWidget(const QString& name) const
{
    auto it = widgetFactories_.find(name);
    return it == widgetFactories_.end() ? nullptr : it->second();
}
