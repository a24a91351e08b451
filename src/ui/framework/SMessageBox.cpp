#include "ui/framework/SMessageBox.h"

#include "ui/framework/SApplication.h"
#include "ui/framework/SHostDialog.h"

#include <QKeyEvent>

namespace {

// Used when the resource folder has no message-box layout, so that warnings still
// reach the user.
const char* const kBuiltinLayout = R"(
<layout title="Message" width="420" height="190">
  <root colorBkgnd="#1b1e26">
    <text name="msgtitle" pos="18,10,-18,@26" colorText="#e6e8ee" font="bold:1"/>
    <window name="msgicon" pos="22,56,@40,@40"/>
    <text name="msgtext" pos="78,46,-22,-60" multiLines="1" valign="center" colorText="#e6e8ee"/>
    <button name="button1st" pos="-232,-50,@100,@32" colorBkgnd="#3d8bfd" radius="6" colorText="#ffffff" align="center"/>
    <button name="button2nd" pos="-122,-50,@100,@32" colorBkgnd="#2a2f3c" radius="6" colorText="#e6e8ee" align="center"/>
    <button name="button3rd" pos="-342,-50,@100,@32" visible="0"/>
  </root>
</layout>)";

class SMessageBoxDlg : public SHostDialog {
public:
    SMessageBoxDlg(const QString& text, const QString& caption, UINT type)
        : SHostDialog(QStringLiteral("LAYOUT:SYS_XML_MSGBOX"))
        , text_(text)
        , caption_(caption)
        , type_(type)
    {
    }

protected:
    bool ProcessWindowMessage(UINT msg, WPARAM, LPARAM, LRESULT& result) override
    {
        if (msg != WM_INITDIALOG)
            return false;
        Init();
        result = 0;
        return true;
    }

    LRESULT DefWindowMessage(UINT msg, WPARAM wp, LPARAM lp) override
    {
        if (msg == WM_CLOSE && IsModalRunning()) {
            UINT kind = type_ & 0xF;
            EndDialog(kind == MB_OK ? IDOK : kind == MB_YESNO ? IDNO : IDCANCEL);
            return 0;
        }
        return SHostDialog::DefWindowMessage(msg, wp, lp);
    }

    // Escape answers as closing the window does, wherever the focus is inside: the buttons pass
    // it on. It is the box's own key, so it works without a window manager (and its close button).
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && IsModalRunning()) {
            SendMessage(WM_CLOSE);
            return;
        }
        SHostDialog::keyPressEvent(event);
    }

    bool OnFireEvent(SEventArgs& e) override
    {
        if (e.id != EVT_CMD)
            return false;
        for (int i = 0; i < 3; ++i) {
            if (e.nameFrom == kButtons[i] && results_[i] != 0) {
                EndDialog(results_[i]);
                return true;
            }
        }
        return false;
    }

private:
    static constexpr const char* kButtons[3] = {"button1st", "button2nd", "button3rd"};

    void Init()
    {
        setWindowTitle(caption_);
        if (SWindow* title = FindChildByName(QStringLiteral("msgtitle")))
            title->SetWindowText(caption_);
        if (SWindow* body = FindChildByName(QStringLiteral("msgtext")))
            body->SetWindowText(text_);
        if (SWindow* icon = FindChildByName(QStringLiteral("msgicon"))) {
            const char* skin = nullptr;
            switch (type_ & 0xF0) {
            case MB_ICONERROR: skin = "msgicon_error"; break;
            case MB_ICONQUESTION: skin = "msgicon_question"; break;
            case MB_ICONWARNING: skin = "msgicon_warning"; break;
            case MB_ICONINFORMATION: skin = "msgicon_info"; break;
            default: break;
            }
            SApplication* app = SApplication::Instance();
            SSkinObj* s = skin && app ? app->GetSkin(QString::fromLatin1(skin)) : nullptr;
            if (s)
                icon->SetSkin(s);
            icon->SetVisible(s != nullptr);
        }
        QStringList texts;
        switch (type_ & 0xF) {
        case MB_OKCANCEL:
            texts = {QStringLiteral("OK"), QStringLiteral("Cancel")};
            results_[0] = IDOK;
            results_[1] = IDCANCEL;
            break;
        case MB_YESNO:
            texts = {QStringLiteral("Yes"), QStringLiteral("No")};
            results_[0] = IDYES;
            results_[1] = IDNO;
            break;
        default:
            texts = {QStringLiteral("OK")};
            results_[0] = IDOK;
            break;
        }
        // The shown buttons line up at the right edge in their order.
        QList<SWindow*> shown;
        int right = 0;
        for (int i = 0; i < 3; ++i) {
            SWindow* button = FindChildByName(QString::fromLatin1(kButtons[i]));
            if (!button)
                continue;
            right = qMax(right, button->geometry().right());
            bool used = i < texts.size();
            button->SetVisible(used);
            if (used) {
                button->SetWindowText(texts[i], true);
                shown.append(button);
            }
        }
        for (int i = int(shown.size()) - 1; i >= 0; --i) {
            QRect g = shown[i]->geometry();
            g.moveRight(right);
            shown[i]->setGeometry(g);
            right = g.left() - 10;
        }
        if (!shown.isEmpty())
            shown.first()->setFocus();
    }

    QString text_;
    QString caption_;
    UINT type_;
    int results_[3] = {0, 0, 0};
};

} // namespace

int SMessageBox(QWidget* owner, const QString& text, const QString& caption, UINT type)
{
    SApplication* app = SApplication::Instance();
    if (IMessageBoxAnswerer* answerer = app ? app->GetMessageBoxAnswerer() : nullptr)
        return answerer->AnswerMessageBox(owner, text, caption, type);
    SMessageBoxDlg dialog(text, caption, type);
    if (!app || !app->HasResource(QStringLiteral("LAYOUT"), QStringLiteral("SYS_XML_MSGBOX"))) {
        pugi::xml_document doc;
        doc.load_string(kBuiltinLayout);
        dialog.InitFromXml(doc.document_element());
    }
    return dialog.DoModal(owner);
}
