#include "ui/framework/SMultiEdit.h"

#include "ui/framework/SAttr.h"

#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextCursor>

SMultiEdit::SMultiEdit(QWidget* parent)
    : SWindow(parent)
    , editor_(new QPlainTextEdit(this))
{
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    editor_->setTabChangesFocus(true);
    editor_->installEventFilter(this);
    setFocusProxy(editor_);
    setCursor(Qt::IBeamCursor);
    SetAttribute(QStringLiteral("padding"), QStringLiteral("6,4,2,4"));
    AddEvent(EVT_RE_NOTIFY, QStringLiteral("on_edit_notify"));
    QObject::connect(editor_, &QPlainTextEdit::textChanged, this, [this] { OnTextChanged(); });
    UpdateEditorLook();
}

void SMultiEdit::OnTextChanged()
{
    if (trimming_)
        return;
    // Text beyond the limit (typed or pasted) is cut off again before anyone hears of it.
    if (editor_->document()->characterCount() - 1 > maxLength_) {
        trimming_ = true;
        QString text = editor_->toPlainText().left(maxLength_);
        editor_->setPlainText(text);
        editor_->moveCursor(QTextCursor::End);
        trimming_ = false;
    }
    EventRENotify e(EN_CHANGE);
    FireEvent(e);
}

QString SMultiEdit::GetWindowText(bool) const
{
    return editor_->toPlainText();
}

void SMultiEdit::SetWindowText(const QString& text, bool translate)
{
    QString shown = translate ? Tr(text) : text;
    if (shown == editor_->toPlainText())
        return;
    editor_->setPlainText(shown);
}

void SMultiEdit::SetCueText(const QString& text)
{
    cueSource_ = text;
    editor_->setPlaceholderText(Tr(text));
}

void SMultiEdit::SetReadOnly(bool readOnly)
{
    editor_->setReadOnly(readOnly);
}

bool SMultiEdit::OnAttribute(const QString& name, const QString& value, bool loading)
{
    if (name == u"cueText") {
        SetCueText(value);
        return true;
    }
    if (name == u"readOnly") {
        SetReadOnly(sattr::ToBool(value));
        return true;
    }
    if (name == u"maxBuf") {
        maxLength_ = qMax(1, sattr::ToInt(value, 32767));
        OnTextChanged();
        return true;
    }
    if (name == u"wordWrap" || name == u"multiLines") {
        editor_->setLineWrapMode(sattr::ToBool(value) ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        editor_->setHorizontalScrollBarPolicy(sattr::ToBool(value) ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        return true;
    }
    bool ok = SWindow::OnAttribute(name, value, loading);
    if (name.startsWith(u"colorText") || name == u"font" || name == u"padding")
        UpdateEditorLook();
    return ok;
}

void SMultiEdit::UpdateEditorLook()
{
    QPalette pal = editor_->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, GetTextColor(0));
    pal.setColor(QPalette::Disabled, QPalette::Text, GetTextColor(3));
    QColor cue = GetTextColor(0);
    cue.setAlphaF(0.45f);
    pal.setColor(QPalette::PlaceholderText, cue);
    editor_->setPalette(pal);
    editor_->viewport()->setAutoFillBackground(false);
    editor_->setStyleSheet(QStringLiteral("QPlainTextEdit{background:transparent;border:none;}"));
    editor_->setFont(font());
    editor_->setGeometry(rect().marginsRemoved(GetPadding()));
}

void SMultiEdit::OnPaint(QPainter& painter)
{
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

void SMultiEdit::resizeEvent(QResizeEvent* event)
{
    SWindow::resizeEvent(event);
    editor_->setGeometry(rect().marginsRemoved(GetPadding()));
}

void SMultiEdit::OnLanguageChanged()
{
    SWindow::OnLanguageChanged();
    if (!cueSource_.isEmpty())
        editor_->setPlaceholderText(Tr(cueSource_));
}

bool SMultiEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return SWindow::eventFilter(watched, event);
}
