#pragma once

#include "ui/main/ILanguageSwitcher.h"

class SApplication;
class STranslatorMgr;

// Installs the translation table of the chosen language: at start-up from config.xml, and at
// run time for the language buttons (not stored). Tables are the translator resources
// "lang_cn" and "lang_en"; a missing one changes nothing.
class LanguageSwitcher : public ILanguageSwitcher {
public:
    LanguageSwitcher(SApplication& app, STranslatorMgr& translators);

    static const char* TableName(bool chinese) { return chinese ? "lang_cn" : "lang_en"; }

    // Start-up: installs the table without changing the manager's current language first.
    bool InstallAtStartUp(bool chinese);
    // Run time: the table's language becomes current (dropping the other's tables), then it is
    // installed. The caller re-translates the window.
    void SwitchLanguage(bool chinese) override;
    bool LastSwitchSucceeded() const { return lastSwitched_; }

private:
    SApplication& app_;
    STranslatorMgr& translators_;
    bool lastSwitched_ = false;
};
