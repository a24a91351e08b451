#include "ui/framework/SMultiEdit.h"

#include "ui/framework/SAttr.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

SMultiEdit::SMultiEdit(QWidget* parent)
    : SWindow(parent)
    , editor_(new QPlainTextEdit(this))
    , frame_(*this, *editor_)
{
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    editor_->setTabChangesFocus(true);
    SetAttribute(QStringLiteral("padding"), QStringLiteral("6,4,2,4"));
    QObject::connect(editor_, &QPlainTextEdit::textChanged, this, [this] { OnTextChanged(); });
    frame_.UpdateLook();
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
    frame_.SetCueText(text);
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
        frame_.UpdateLook();
    return ok;
}

void SMultiEdit::OnPaint(QPainter& painter)
{
    DrawBackground(painter);
    frame_.PaintFocusFrame(painter);
}

void SMultiEdit::resizeEvent(QResizeEvent* event)
{
    SWindow::resizeEvent(event);
    frame_.Place();
}

void SMultiEdit::OnLanguageChanged()
{
    SWindow::OnLanguageChanged();
    frame_.OnLanguageChanged();
}

bool SMultiEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return SWindow::eventFilter(watched, event);
}
