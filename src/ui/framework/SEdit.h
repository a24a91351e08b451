#pragma once

#include "ui/framework/SEditorFrame.h"
#include "ui/framework/SWindow.h"

class QLineEdit;

// Edit control ("edit"): real Qt text editing inside a skinned frame. Every change of
// the text, typed or set, fires EVT_RE_NOTIFY with iNotify = EN_CHANGE (0x0300).
// Attributes: cueText, readOnly, number (digits only), maxBuf, password, align.
class SEdit : public SWindow {
    Q_OBJECT
    S_CLASS_NAME(SEdit, SWindow, "edit")
public:
    explicit SEdit(QWidget* parent = nullptr);

    QString GetWindowText(bool raw = false) const override;
    // Setting the text it already has changes nothing and fires nothing.
    void SetWindowText(const QString& text, bool translate = false) override;
    QString GetCueText() const;
    void SetCueText(const QString& text);
    void SetReadOnly(bool readOnly);
    QLineEdit* GetEditor() const { return editor_; }

protected:
    bool OnAttribute(const QString& name, const QString& value, bool loading) override;
    void OnPaint(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void OnLanguageChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Hooks on the editor's input, before the editor sees it (they also run while the
    // edit is disabled). Return true to consume the event.
    virtual bool OnEditKeyPress(QKeyEvent* event);
    virtual bool OnEditMousePress(QMouseEvent* event);
    virtual bool OnEditMouseRelease(QMouseEvent* event);

private:
    QLineEdit* editor_;
    SEditorFrame frame_;
};
