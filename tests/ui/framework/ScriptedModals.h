#pragma once

// Stand-ins for the person at the framework's modal moments. Each answers through a function
// while it is the application's answerer, from construction until destruction, and then gives
// the job back to whoever had it before (so they nest). Without a function a message box is
// answered IDOK, a menu with nothing chosen, and a dialog is left to run.

#include "ui/framework/SApplication.h"
#include "ui/framework/SHostDialog.h"
#include "ui/framework/SMenu.h"
#include "ui/framework/SMessageBox.h"

#include <functional>
#include <utility>
#include <vector>

class ScriptedMessageBoxes : public IMessageBoxAnswerer {
public:
    using Answer = std::function<int(const QString& text, const QString& caption, UINT type)>;

    explicit ScriptedMessageBoxes(Answer answer = {}, SApplication& app = *SApplication::Instance())
        : app_(app), answer_(std::move(answer)), previous_(app.SetMessageBoxAnswerer(this))
    {
    }
    ~ScriptedMessageBoxes() override { app_.SetMessageBoxAnswerer(previous_); }
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    void Set(Answer answer) { answer_ = std::move(answer); }
    int AnswerMessageBox(QWidget*, const QString& text, const QString& caption, UINT type) override
    {
        return answer_ ? answer_(text, caption, type) : IDOK;
    }

private:
    SApplication& app_;
    Answer answer_;
    IMessageBoxAnswerer* previous_;
};

class ScriptedMenus : public IMenuChooser {
public:
    using Choice = std::function<int(const std::vector<SMenuItemInfo>& items)>;

    explicit ScriptedMenus(Choice choice = {}, SApplication& app = *SApplication::Instance())
        : app_(app), choice_(std::move(choice)), previous_(app.SetMenuChooser(this))
    {
    }
    ~ScriptedMenus() override { app_.SetMenuChooser(previous_); }
    ScriptedMenus(const ScriptedMenus&) = delete;
    ScriptedMenus& operator=(const ScriptedMenus&) = delete;

    void Set(Choice choice) { choice_ = std::move(choice); }
    int ChooseMenuItem(const std::vector<SMenuItemInfo>& items) override { return choice_ ? choice_(items) : 0; }

private:
    SApplication& app_;
    Choice choice_;
    IMenuChooser* previous_;
};

class ScriptedDialogs : public IModalDriver {
public:
    using Drive = std::function<void(SHostDialog* dialog)>;

    explicit ScriptedDialogs(Drive drive = {}, SApplication& app = *SApplication::Instance())
        : app_(app), drive_(std::move(drive)), previous_(app.SetModalDriver(this))
    {
    }
    ~ScriptedDialogs() override { app_.SetModalDriver(previous_); }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    void Set(Drive drive) { drive_ = std::move(drive); }
    void OnModalShown(SHostDialog& dialog) override
    {
        if (drive_)
            drive_(&dialog);
    }

private:
    SApplication& app_;
    Drive drive_;
    IModalDriver* previous_;
};
