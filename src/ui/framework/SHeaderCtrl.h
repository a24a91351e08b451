#pragma once

#include "ui/framework/SAdapterBase.h"
#include "ui/framework/SWindow.h"

#include <vector>

// Column header ("header"), used by multi-column list views:
//   <header height="28"><items><item name="col1" width="90">Code</item> ...</items></header>
// Each column has a name (default "colN"), a width, a translated text and a sort mark
// (none, up, down) drawn as a small arrow. A click fires EVT_HEADER_CLICK with the
// column.
class SHeaderCtrl : public SWindow {
    Q_OBJECT
    S_CLASS_NAME(SHeaderCtrl, SWindow, "header")
public:
    struct Column {
        QString name;
        QString textSource;
        QString text;
        int width = 80;
        int sortFlag = ST_NULL;
    };

    explicit SHeaderCtrl(QWidget* parent = nullptr);

    int GetItemCount() const { return int(columns_.size()); }
    int InsertItem(int index, const QString& name, const QString& text, int width);
    const Column* GetItem(int index) const;
    QRect GetItemRect(int index) const;
    int GetItemSort(int index) const;
    bool SetItemSort(int index, int flag);
    int HitTest(const QPoint& point) const;
    int GetTotalWidth() const;

protected:
    bool CreateChildren(pugi::xml_node node) override;
    void OnPaint(QPainter& painter) override;
    void OnLButtonDown(QMouseEvent* event) override;
    void OnLanguageChanged() override;

private:
    std::vector<Column> columns_;
};
