#pragma once

#include "ui/framework/SHostWnd.h"

#include <QEventLoop>
#include <functional>

// A host window run modally: DoModal creates it, sends WM_INITDIALOG, centres and
// shows it, and returns the code given to EndDialog once the dialog ends.
// WM_CLOSE ends it with IDCANCEL.
class SHostDialog : public SHostWnd {
    Q_OBJECT
public:
    explicit SHostDialog(const QString& layoutKey = QString());
    ~SHostDialog() override;

    // -1 when the layout cannot be loaded.
    int DoModal(QWidget* parent = nullptr);
    void EndDialog(int code);
    bool IsModalRunning() const { return running_; }

    // Called with every dialog once it is shown modally; tests drive dialogs with it
    // (a hook that ends the dialog returns control at once). Empty: none.
    static void SetModalHook(std::function<void(SHostDialog*)> hook);

    // WM_CLOSE of a running dialog ends it with IDCANCEL.
    LRESULT DefWindowMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    QEventLoop* loop_ = nullptr;
    bool running_ = false;
    bool ended_ = false;
    int result_ = IDCANCEL;
};
