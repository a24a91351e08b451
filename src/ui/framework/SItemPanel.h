#pragma once

#include "ui/framework/SWindow.h"

// The item window of one list-view row ("itempanel"). It holds the controls built
// from the list's item template; lookups from outside the row do not enter it.
// A press anywhere in the row (its children included) selects the row and fires
// EVT_CMD from the item window.
class SItemPanel : public SWindow {
    Q_OBJECT
    S_CLASS_NAME(SItemPanel, SWindow, "itempanel")
public:
    explicit SItemPanel(QWidget* parent = nullptr);

    int GetItemIndex() const { return index_; }
    void SetItemIndex(int index) { index_ = index; }
    bool IsSelected() const { return selected_; }
    void SetSelected(bool selected);
    // Watches presses on all controls of the row (after they were built).
    void WatchChildren();
    // Called on a press inside the row.
    void SetPressCallback(std::function<void(SItemPanel*)> callback) { onPress_ = std::move(callback); }
    // Places the row's controls after the template positions were applied (columns).
    void SetArrangeCallback(std::function<void(SItemPanel*)> callback) { onArrange_ = std::move(callback); }
    void UpdateChildrenPosition() override;

protected:
    void OnPaint(QPainter& painter) override;
    void OnLButtonDown(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsSearchBoundary() const override { return true; }

    int index_ = -1;
    bool selected_ = false;
    std::function<void(SItemPanel*)> onPress_;
    std::function<void(SItemPanel*)> onArrange_;
};
