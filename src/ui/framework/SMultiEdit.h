#pragma once

#include "ui/framework/SEditorFrame.h"
#include "ui/framework/SWindow.h"

class QPlainTextEdit;

// Multi-line edit ("multiedit"): plain text over several lines inside a skinned frame,
// scrolling vertically, lines wrapped at the edge. Every change of the text fires
// EVT_RE_NOTIFY with iNotify = EN_CHANGE. Attributes: cueText, readOnly, maxBuf
// (characters kept; text beyond it is cut off), wordWrap (default 1).
class SMultiEdit : public SWindow {
    Q_OBJECT
    S_CLASS_NAME(SMultiEdit, SWindow, "multiedit")
public:
    explicit SMultiEdit(QWidget* parent = nullptr);

    QString GetWindowText(bool raw = false) const override;
    // Setting the text it already has changes nothing and fires nothing.
    void SetWindowText(const QString& text, bool translate = false) override;
    void SetCueText(const QString& text);
    void SetReadOnly(bool readOnly);
    int GetMaxLength() const { return maxLength_; }
    QPlainTextEdit* GetEditor() const { return editor_; }

protected:
    bool OnAttribute(const QString& name, const QString& value, bool loading) override;
    void OnPaint(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void OnLanguageChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTextChanged();

    QPlainTextEdit* editor_;
    SEditorFrame frame_;
    int maxLength_ = 32767;
    bool trimming_ = false;
};
