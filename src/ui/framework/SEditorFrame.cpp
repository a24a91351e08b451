#include "ui/framework/SEditorFrame.h"

#include "ui/framework/SApplication.h"
#include "ui/framework/SEvents.h"
#include "ui/framework/SWindow.h"

#include <QAbstractScrollArea>
#include <QPainter>

SEditorFrame::SEditorFrame(SWindow& host, QWidget& editor)
    : host_(host)
    , editor_(editor)
{
    editor_.installEventFilter(&host_);
    host_.setFocusProxy(&editor_);
    host_.setCursor(Qt::IBeamCursor);
    host_.AddEvent(EVT_RE_NOTIFY, QStringLiteral("on_edit_notify"));
}

void SEditorFrame::SetCueText(const QString& source)
{
    cueSource_ = source;
    ShowCueText();
}

void SEditorFrame::OnLanguageChanged()
{
    if (!cueSource_.isEmpty())
        ShowCueText();
}

void SEditorFrame::ShowCueText()
{
    // Both editors (QLineEdit, QPlainTextEdit) carry it as this property.
    SApplication* app = SApplication::Instance();
    editor_.setProperty("placeholderText", app ? app->Tr(cueSource_) : cueSource_);
}

void SEditorFrame::UpdateLook()
{
    // The text colours go into the editor's own style sheet: an editor under a style sheet
    // takes its text colour from there, and one set in its palette alone was lost.
    const QString type = QString::fromLatin1(editor_.metaObject()->className());
    editor_.setStyleSheet(QStringLiteral("%1{background:transparent;border:none;color:%2;}%1:disabled{color:%3;}")
                              .arg(type, host_.GetTextColor(0).name(QColor::HexArgb),
                                   host_.GetTextColor(3).name(QColor::HexArgb)));
    QPalette pal = editor_.palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, host_.GetTextColor(0));
    pal.setColor(QPalette::Disabled, QPalette::Text, host_.GetTextColor(3));
    QColor cue = host_.GetTextColor(0);
    cue.setAlphaF(0.45f);
    pal.setColor(QPalette::PlaceholderText, cue);
    editor_.setPalette(pal);
    // A scrolling editor paints its text on its viewport.
    auto* scrolling = qobject_cast<QAbstractScrollArea*>(&editor_);
    (scrolling ? scrolling->viewport() : &editor_)->setAutoFillBackground(false);
    editor_.setFont(host_.font());
    Place();
}

void SEditorFrame::Place()
{
    editor_.setGeometry(host_.rect().marginsRemoved(host_.GetPadding()));
}

void SEditorFrame::PaintFocusFrame(QPainter& painter) const
{
    if (host_.GetSkin() != nullptr || !editor_.hasFocus())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 150, 255), 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(host_.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.restore();
}
