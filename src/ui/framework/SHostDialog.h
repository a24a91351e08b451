#pragma once

#include "ui/framework/SHostWnd.h"

#include <QEventLoop>

class SHostDialog;

// Drives dialogs run modally in place of the person (tests, scripted runs); handed to the
// application with SApplication::SetModalDriver. Called with each dialog once it is shown,
// before its loop runs: a dialog ended here returns at once, one left running waits as usual.
class IModalDriver {
public:
    virtual ~IModalDriver() = default;
    virtual void OnModalShown(SHostDialog& dialog) = 0;
};

// A host window run modally: DoModal creates it, sends WM_INITDIALOG, centres and
// shows it, hands it to the application's modal driver (if any), and returns the code
// given to EndDialog once the dialog ends. WM_CLOSE ends it with IDCANCEL.
class SHostDialog : public SHostWnd {
    Q_OBJECT
public:
    explicit SHostDialog(const QString& layoutKey = QString());
    ~SHostDialog() override;

    // -1 when the layout cannot be loaded.
    int DoModal(QWidget* parent = nullptr);
    void EndDialog(int code);
    bool IsModalRunning() const { return running_; }

    // WM_CLOSE of a running dialog ends it with IDCANCEL.
    LRESULT DefWindowMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    QEventLoop* loop_ = nullptr;
    bool running_ = false;
    bool ended_ = false;
    int result_ = IDCANCEL;
};
