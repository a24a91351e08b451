#include "ui/framework/SEdit.h"

#include "ui/framework/SAttr.h"

#include <QEvent>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>

SEdit::SEdit(QWidget* parent)
    : SWindow(parent)
    , editor_(new QLineEdit(this))
{
    editor_->setFrame(false);
    editor_->setAttribute(Qt::WA_MacShowFocusRect, false);
    editor_->installEventFilter(this);
    setFocusProxy(editor_);
    setCursor(Qt::IBeamCursor);
    SetAttribute(QStringLiteral("padding"), QStringLiteral("8,2,8,2"));
    AddEvent(EVT_RE_NOTIFY, QStringLiteral("on_edit_notify"));
    QObject::connect(editor_, &QLineEdit::textChanged, editor_, [this] {
        EventRENotify e(EN_CHANGE);
        FireEvent(e);
    });
    UpdateEditorLook();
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
    cueSource_ = text;
    editor_->setPlaceholderText(Tr(text));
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
        UpdateEditorLook();
    return ok;
}

void SEdit::UpdateEditorLook()
{
    QPalette pal = editor_->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, GetTextColor(0));
    pal.setColor(QPalette::Disabled, QPalette::Text, GetTextColor(3));
    QColor cue = GetTextColor(0);
    cue.setAlphaF(0.45f);
    pal.setColor(QPalette::PlaceholderText, cue);
    editor_->setPalette(pal);
    editor_->setAutoFillBackground(false);
    editor_->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;border:none;}"));
    editor_->setFont(font());
    editor_->setGeometry(rect().marginsRemoved(GetPadding()));
}

void SEdit::OnPaint(QPainter& painter)
{
    // Hover and focus both light the frame.
    DrawBackground(painter);
    if (GetSkin() == nullptr && editor_->hasFocus()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(90, 150, 255), 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter.restore();
    }
}

void SEdit::resizeEvent(QResizeEvent* event)
{
    SWindow::resizeEvent(event);
    editor_->setGeometry(rect().marginsRemoved(GetPadding()));
}

void SEdit::OnLanguageChanged()
{
    SWindow::OnLanguageChanged();
    if (!cueSource_.isEmpty())
        editor_->setPlaceholderText(Tr(cueSource_));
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
