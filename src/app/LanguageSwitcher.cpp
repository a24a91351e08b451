#include "app/LanguageSwitcher.h"

#include "ui/framework/SApplication.h"
#include "ui/framework/STranslatorMgr.h"

#include <pugixml.hpp>

LanguageSwitcher::LanguageSwitcher(SApplication& app, STranslatorMgr& translators)
    : app_(app), translators_(translators)
{
}

bool LanguageSwitcher::InstallAtStartUp(bool chinese)
{
    pugi::xml_document doc;
    if (!app_.LoadXmlDocument(doc, QStringLiteral("translator"), QString::fromLatin1(TableName(chinese))))
        return false;
    auto translator = translators_.CreateTranslator();
    if (!translator->Load(doc.child("language")))
        return false;
    return translators_.InstallTranslator(translator);
}

void LanguageSwitcher::SwitchLanguage(bool chinese)
{
    lastSwitched_ = false;
    pugi::xml_document doc;
    if (!app_.LoadXmlDocument(doc, QStringLiteral("translator"), QString::fromLatin1(TableName(chinese))))
        return;
    auto translator = translators_.CreateTranslator();
    if (!translator->Load(doc.child("language")))
        return;
    // Language names longer than the 63 characters the table's name may have are cut.
    translators_.SetLanguage(translator->GetLanguage().left(63));
    translators_.InstallTranslator(translator);
    lastSwitched_ = true;
}
