#pragma once

#include <QString>

class QPainter;
class QWidget;
class SWindow;

// What the edit controls (SEdit, SMultiEdit) share about the Qt editor inside them: the editor
// fills the control's padding, transparent over its skin, in its text colours and font; its cue
// text follows the language; a control without a skin draws a focus frame around it.
class SEditorFrame {
public:
    // Puts EDITOR (a child of HOST) to work: HOST filters its events, hands it the focus, shows
    // an I-beam over it and has the edit notification event.
    SEditorFrame(SWindow& host, QWidget& editor);

    // The cue text shown while the editor is empty, translated now and on OnLanguageChanged.
    void SetCueText(const QString& source);
    void OnLanguageChanged();
    // The colours, font and place from the host's attributes (after colorText*, font, padding).
    void UpdateLook();
    // The place alone: the host's rectangle less its padding (after a resize).
    void Place();
    // After the host's background: the focus frame, when the host has no skin to show focus.
    void PaintFocusFrame(QPainter& painter) const;

private:
    void ShowCueText();

    SWindow& host_;
    QWidget& editor_;
    QString cueSource_;
};
