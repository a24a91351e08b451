#pragma once

// Switches the interface language while the program runs (not stored).
class ILanguageSwitcher {
public:
    // True: the Chinese table, false: the English one. Re-translates the main window.
    virtual void SwitchLanguage(bool chinese) = 0;

protected:
    ~ILanguageSwitcher() = default;
};
