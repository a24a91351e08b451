#include "GalleryWindow.h"

#include "ui/framework/SApplication.h"
#include "ui/framework/SListView.h"
#include "ui/framework/SMCListView.h"
#include "ui/framework/SMenu.h"
#include "ui/framework/SMessageBox.h"
#include "ui/framework/SSliderBar.h"
#include "ui/framework/STranslatorMgr.h"

GalleryWindow::GalleryWindow(STranslatorMgr* translators)
    : SHostWnd(QStringLiteral("LAYOUT:gallery"))
    , translators_(translators)
    , groups_({QStringLiteral("Copy and paste"), QStringLiteral("Switch window"), QStringLiteral("Screenshot"),
               QStringLiteral("Greeting 你好"), QStringLiteral("Volume sweep")})
{
}

bool GalleryWindow::ProcessWindowMessage(UINT msg, WPARAM wp, LPARAM, LRESULT& result)
{
    if (msg == WM_INITDIALOG) {
        Init();
        result = 0;
        return true;
    }
    if (msg == WM_COMMAND && HIWORD(wp) == 0) {
        if (LOWORD(wp) == 6)
            PostMessage(WM_CLOSE);
        else
            SMessageBox(this, QStringLiteral("Menu command %1").arg(LOWORD(wp)), QStringLiteral("Firmware"), MB_OK | MB_ICONINFORMATION);
        result = 0;
        return true;
    }
    return false;
}

void GalleryWindow::Init()
{
    if (auto* list = FindChildByName2<SListView>(QStringLiteral("list_groups"))) {
        list->SetAdapter(&groups_);
        list->SetSel(1);
    }
    if (auto* list = FindChildByName2<SMCListView>(QStringLiteral("list_steps"))) {
        list->SetAdapter(&steps_);
        list->SetSel(2);
        list->OnHeaderClick(3);
    }
}

void GalleryWindow::ShowTrayIcon()
{
    tray_ = std::make_unique<STrayIcon>();
    tray_->SetIcon(SApplication::Instance()->LoadIcon(QStringLiteral("ICON_LOGO")));
    tray_->SetTip(SApplication::Instance()->GetString(QStringLiteral("gallery_title")));
    tray_->OnLeftClick([this] {
        if (IsWindowVisible()) {
            ShowWindow(SW_HIDE);
        } else {
            ShowWindow(SW_SHOW);
            SetForegroundWindow();
        }
    });
    tray_->OnRightClick([this](const QPoint& at) {
        SMenu menu;
        if (menu.LoadMenu(QStringLiteral("SMENU:menu_tray"))) {
            SetForegroundWindow();
            menu.TrackPopupMenu(TPM_LEFTALIGN, at.x(), at.y(), this);
        }
    });
    tray_->Show();
}

void GalleryWindow::SwitchLanguage(const QString& table)
{
    SApplication* app = SApplication::Instance();
    pugi::xml_document doc;
    if (!app->LoadXmlDocument(doc, QStringLiteral("translator"), table))
        return;
    auto translator = translators_->CreateTranslator();
    if (!translator->Load(doc.child("language")))
        return;
    translators_->SetLanguage(translator->GetLanguage());
    translators_->InstallTranslator(translator);
    if (GetRoot())
        GetRoot()->SDispatchMessage(UM_SETLANGUAGE);
}

bool GalleryWindow::OnFireEvent(SEventArgs& e)
{
    if (e.id == EVT_SLIDER_POS) {
        auto& pos = static_cast<EventSliderPos&>(e);
        QString label = e.nameFrom == u"bar_speed" ? QStringLiteral("txt_speed") : QStringLiteral("txt_brightness");
        if (SWindow* text = FindChildByName(label))
            text->SetWindowText(QString::number(pos.nPos));
        return true;
    }
    if (e.id == EVT_RE_NOTIFY && e.nameFrom == u"edit_delay") {
        if (SWindow* text = FindChildByName(QStringLiteral("txt_notify")))
            text->SetWindowText(QStringLiteral("EN_CHANGE: %1").arg(++notifications_));
        return true;
    }
    if (e.id != EVT_CMD)
        return false;
    const QString& name = e.nameFrom;
    if (name == u"btn_close")
        SendMessage(WM_CLOSE);
    else if (name == u"btn_min")
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
    else if (name == u"btn_max")
        SendMessage(WM_SYSCOMMAND, IsZoomed() ? SC_RESTORE : SC_MAXIMIZE);
    else if (name == u"lang_cn")
        SwitchLanguage(QStringLiteral("lang_cn"));
    else if (name == u"lang_en")
        SwitchLanguage(QStringLiteral("lang_en"));
    else if (name == u"btn_msgbox")
        SMessageBox(this, SApplication::Instance()->Tr(QStringLiteral("Please insert USB device!")),
                    SApplication::Instance()->Tr(QStringLiteral("Warning")), MB_OK | MB_ICONWARNING);
    else if (name == u"btn_question")
        SMessageBox(this, QStringLiteral("All settings will be restored, are you sure you want to continue?"),
                    SApplication::Instance()->Tr(QStringLiteral("Warning")), MB_OKCANCEL | MB_ICONQUESTION);
    else if (name == u"btn_more") {
        SMenuEx menu;
        if (menu.LoadMenu(QStringLiteral("smenuex:menu_more")) && e.sender) {
            QPoint at = e.sender->mapToGlobal(QPoint(0, e.sender->height()));
            menu.TrackPopupMenu(TPM_LEFTALIGN, at.x(), at.y(), this);
        }
    } else
        return false;
    return true;
}
