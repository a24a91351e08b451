#pragma once

#include "ui/framework/STranslator.h"

#include <QString>
#include <memory>
#include <vector>

class QTranslator;
class SQtTranslator;

// The installed translation tables and the current language.
//
// While a QCoreApplication exists the tables are also installed on it as a QTranslator,
// and every change of the tables in effect (a table installed or removed, another
// language) sends Qt's LanguageChange event, so plain Qt widgets follow. For Chinese
// (a language named "cn" or "zh...") Qt's own translations (qtbase_zh_CN, from Debian's
// qt6-translations-l10n) are installed as well where the system has them.
class STranslatorMgr {
public:
    STranslatorMgr();
    ~STranslatorMgr();
    STranslatorMgr(const STranslatorMgr&) = delete;
    STranslatorMgr& operator=(const STranslatorMgr&) = delete;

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
    // The same, false when no table has it.
    bool Lookup(const QString& source, const QString& context, QString& out) const;
    int GetTranslatorCount() const { return int(translators_.size()); }
    // Whether Qt's own translations of the current language are installed.
    bool HasQtTranslations() const;
    // The Qt locale name whose own translations go with a language ("" for none).
    static QString QtLocaleOf(const QString& language);

private:
    void InstallBridge();
    void LanguageChanged();
    void UpdateQtTranslations();

    QString language_;
    std::vector<std::shared_ptr<STranslator>> translators_;
    std::unique_ptr<SQtTranslator> qtBridge_;
    bool bridgeInstalled_ = false;
    std::unique_ptr<QTranslator> qtOwn_;
    QString qtOwnLocale_;
};
