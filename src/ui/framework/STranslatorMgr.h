#pragma once

#include "ui/framework/STranslator.h"

#include <memory>
#include <vector>

// The installed translation tables and the current language.
class STranslatorMgr {
public:
    std::shared_ptr<STranslator> CreateTranslator() const { return std::make_shared<STranslator>(); }

    // Adds a table; a table of the same language as an installed one replaces it.
    // The first table installed while no language is set sets the language.
    bool InstallTranslator(const std::shared_ptr<STranslator>& translator);
    bool UninstallTranslator(const QString& language);

    // Makes `language` current; when it differs from the current one every installed
    // table is dropped, so the old language's translations no longer apply.
    void SetLanguage(const QString& language);
    QString GetLanguage() const { return language_; }

    // Translation of `source`, looked up in `context` and then in the empty context,
    // newest table first; the source itself when no table has it.
    QString Translate(const QString& source, const QString& context = QString()) const;
    int GetTranslatorCount() const { return int(translators_.size()); }

private:
    QString language_;
    std::vector<std::shared_ptr<STranslator>> translators_;
};
