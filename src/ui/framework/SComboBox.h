#pragma once

#include "ui/framework/SWindow.h"

class QComboBox;
class QLabel;

// Drop-down list ("combobox"). Items come from the layout:
//   <combobox name="..." curSel="0"><items><item data="3">Text</item> ...</items></combobox>
// (or <item text="Text" data="3"/>); texts are translated. A selection made by the
// user fires EVT_CB_SELCHANGE; SetCurSel fires it only when asked to.
// dropDown="0" makes the box editable: the user may type a text that is no item
// (GetWindowText/SetWindowText; each change fires EVT_RE_NOTIFY with EN_CHANGE).
// Without it, or with dropDown="1", only the items can be chosen.
class SComboBox : public SWindow {
    Q_OBJECT
    S_CLASS_NAME(SComboBox, SWindow, "combobox")
public:
    explicit SComboBox(QWidget* parent = nullptr);

    int GetCurSel() const;
    // Selects `index` (-1: none). With notify = true the selection-change event is
    // fired even when the selection stays the same. False for an index out of range.
    bool SetCurSel(int index, bool notify = false);
    int GetCount() const;
    // Appends (index -1) or inserts an item; returns its index. The text is shown as
    // given unless translate is true.
    int InsertItem(int index, const QString& text, qintptr data = 0, bool translate = false);
    int AddString(const QString& text, qintptr data = 0) { return InsertItem(-1, text, data); }
    bool DeleteString(int index);
    void ResetContent();
    QString GetLBText(int index) const;
    qintptr GetItemData(int index) const;
    bool SetItemData(int index, qintptr data);
    QComboBox* GetComboBox() const { return combo_; }
    bool IsEditable() const;
    void SetEditable(bool editable);
    // An editable box's text is the edited text.
    QString GetWindowText(bool raw = false) const override;
    void SetWindowText(const QString& text, bool translate = false) override;

protected:
    bool OnAttribute(const QString& name, const QString& value, bool loading) override;
    bool CreateChildren(pugi::xml_node node) override;
    void OnLanguageChanged() override;
    void OnPaint(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FireSelChange();

    QComboBox* combo_;
    QLabel* arrow_;                // the drop-down chevron, drawn over the Qt box
    QStringList sources_;          // per item: untranslated source, empty when shown as given
    bool quiet_ = false;
    int pendingSel_ = -1;
};
