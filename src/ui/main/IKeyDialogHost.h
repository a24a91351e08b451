#pragma once

#include <QString>
#include <map>

class SHostWnd;

// The window a key dialog runs over: it keeps the key being edited and the open dialog, both
// only while the dialog runs. KeyAssignment tells it as the run goes.
class IKeyDialogHost {
public:
    using EditKeys = std::map<int, QString>;

    // USAGE, named NAME, is being edited: the keys returned (that one) are what the dialog
    // reads, and stay as they are until KeyDialogClosed.
    virtual const EditKeys& KeyEditStarted(int usage, const QString& name) = 0;
    // DIALOG runs modally over the window now.
    virtual void KeyDialogOpened(SHostWnd* dialog) = 0;
    // The dialog is gone; no key is being edited.
    virtual void KeyDialogClosed() = 0;

protected:
    ~IKeyDialogHost() = default;
};
