#include "ui/framework/SEdit.h"

#include "ui/framework/SAttr.h"

#include <QEvent>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpressionValidator>

SEdit::SEdit(QWidget* parent)
    : SWindow(parent)
    , editor_(new QLineEdit(this))
    , frame_(*this, *editor_)
{
    editor_->setFrame(false);
    editor_->setAttribute(Qt::WA_MacShowFocusRect, false);
    SetAttribute(QStringLiteral("padding"), QStringLiteral("8,2,8,2"));
    QObject::connect(editor_, &QLineEdit::textChanged, editor_, [this] {
        EventRENotify e(EN_CHANGE);
        FireEvent(e);
    });
    frame_.UpdateLook();
}

QString SEdit::GetWindowText(bool) const
{
    return editor_->text();
}

void SEdit::SetWindowText(const QString& text, bool translate)
{
    QString shown = translate ? Tr(text) : text;
    if (shown == editor_->text())
        return;
    editor_->setText(shown);
}

QString SEdit::GetCueText() const
{
    return editor_->placeholderText();
}

void SEdit::SetCueText(const QString& text)
{
    frame_.SetCueText(text);
}

void SEdit::SetReadOnly(bool readOnly)
{
    editor_->setReadOnly(readOnly);
}

bool SEdit::OnAttribute(const QString& name, const QString& value, bool loading)
{
    if (name == u"cueText") {
        SetCueText(value);
        return true;
    }
    if (name == u"readOnly") {
        SetReadOnly(sattr::ToBool(value));
        return true;
    }
    if (name == u"number") {
        if (sattr::ToBool(value))
            editor_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), editor_));
        else
            editor_->setValidator(nullptr);
        return true;
    }
    if (name == u"maxBuf") {
        editor_->setMaxLength(qMax(1, sattr::ToInt(value, 32767)));
        return true;
    }
    if (name == u"password") {
        editor_->setEchoMode(sattr::ToBool(value) ? QLineEdit::Password : QLineEdit::Normal);
        return true;
    }
    bool ok = SWindow::OnAttribute(name, value, loading);
    if (name == u"align")
        editor_->setAlignment(Qt::Alignment(GetTextAlign()));
    if (name.startsWith(u"colorText") || name == u"font" || name == u"padding")
        frame_.UpdateLook();
    return ok;
}

void SEdit::OnPaint(QPainter& painter)
{
    // Hover and focus both light the frame.
    DrawBackground(painter);
    frame_.PaintFocusFrame(painter);
}

void SEdit::resizeEvent(QResizeEvent* event)
{
    SWindow::resizeEvent(event);
    frame_.Place();
}

void SEdit::OnLanguageChanged()
{
    SWindow::OnLanguageChanged();
    frame_.OnLanguageChanged();
}

bool SEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_) {
        switch (event->type()) {
        case QEvent::KeyPress:
            return OnEditKeyPress(static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
            return OnEditMousePress(static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonRelease:
            return OnEditMouseRelease(static_cast<QMouseEvent*>(event));
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            update();
            break;
        default:
            break;
        }
    }
    return SWindow::eventFilter(watched, event);
}

bool SEdit::OnEditKeyPress(QKeyEvent*)
{
    return false;
}

bool SEdit::OnEditMousePress(QMouseEvent*)
{
    return false;
}

bool SEdit::OnEditMouseRelease(QMouseEvent*)
{
    return false;
}
