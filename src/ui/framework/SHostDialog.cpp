#include "ui/framework/SHostDialog.h"

#include "ui/framework/SApplication.h"

#include <QPointer>

SHostDialog::SHostDialog(const QString& layoutKey)
    : SHostWnd(layoutKey)
{
}

SHostDialog::~SHostDialog()
{
    if (loop_)
        loop_->exit(0);
}

int SHostDialog::DoModal(QWidget* parent)
{
    if (running_)
        return -1;
    ended_ = false;
    result_ = IDCANCEL;
    if (!IsWindow() && !CreateEx(parent))
        return -1;
    SetOwner(parent);
    QPointer<SHostDialog> guard(this);
    setWindowModality(Qt::ApplicationModal);
    running_ = true;
    // A dialog destroyed while it runs ends its loop with the current result.
    AddDestroyListener([this] {
        ended_ = true;
        if (loop_)
            loop_->exit(0);
    });
    SendMessage(WM_INITDIALOG);
    if (!guard)
        return IDCANCEL;
    if (!ended_) {
        CenterWindow(parent);
        show();
        SetForegroundWindow();
        SApplication* app = SApplication::Instance();
        if (IModalDriver* driver = app ? app->GetModalDriver() : nullptr)
            driver->OnModalShown(*this);
    }
    if (!ended_ && guard) {
        QEventLoop loop;
        loop_ = &loop;
        loop.exec(QEventLoop::DialogExec);
        if (!guard)
            return result_;
        loop_ = nullptr;
    }
    running_ = false;
    DestroyWindow();
    return result_;
}

void SHostDialog::EndDialog(int code)
{
    result_ = code;
    ended_ = true;
    if (loop_)
        loop_->exit(0);
    else if (!running_)
        DestroyWindow();
}

LRESULT SHostDialog::DefWindowMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_CLOSE && running_) {
        EndDialog(IDCANCEL);
        return 0;
    }
    return SHostWnd::DefWindowMessage(msg, wp, lp);
}
