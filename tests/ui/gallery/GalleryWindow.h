#pragma once

#include "GalleryGroupAdapter.h"
#include "GalleryStepAdapter.h"

#include "ui/framework/SHostWnd.h"
#include "ui/framework/STrayIcon.h"

#include <memory>

class STranslatorMgr;

// The gallery's main window: every standard control, wired to show what it does.
class GalleryWindow : public SHostWnd {
public:
    explicit GalleryWindow(STranslatorMgr* translators);
    // Puts the program's icon into the notification area: a left click shows or hides
    // the window, a right click opens the tray menu.
    void ShowTrayIcon();

protected:
    bool ProcessWindowMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    bool OnFireEvent(SEventArgs& e) override;

private:
    void Init();
    void SwitchLanguage(const QString& table);

    STranslatorMgr* translators_;
    GalleryGroupAdapter groups_;
    GalleryStepAdapter steps_;
    int notifications_ = 0;
    std::unique_ptr<STrayIcon> tray_;
};
