#pragma once

// SHostWnd: a native window built from a LAYOUT: resource. It hosts the layout's
// root control, delivers window messages to an overridable handler (SendMessage runs
// it at once, PostMessage queues it and may be called from any thread), receives the
// framework events that the controls' subscribers did not handle, and drives the
// timeline of its animated controls.
//
// Layout resource:
//   <layout title="..." width="600" height="400" frameless="1" resizable="0" icon="ICON:ICON_LOGO">
//     <root skin="..." colorBkgnd="#1e2129"> ...controls... </root>
//   </layout>

#include "ui/framework/SDefs.h"
#include "ui/framework/SEvents.h"
#include "ui/framework/STimeline.h"
#include "ui/framework/SWindow.h"

#include <QWidget>
#include <functional>
#include <pugixml.hpp>
#include <vector>

class SHostWnd : public QWidget {
    Q_OBJECT
public:
    // `layoutKey` names the layout resource, e.g. "LAYOUT:XML_MAINWND".
    explicit SHostWnd(const QString& layoutKey = QString());
    ~SHostWnd() override;

    // Builds the window from the layout (WM_CREATE follows). `parent` only makes the
    // window transient for another; position and size 0 keep the layout's.
    bool CreateEx(QWidget* parent = nullptr, int x = 0, int y = 0, int cx = 0, int cy = 0);
    bool Create(QWidget* parent = nullptr) { return CreateEx(parent); }
    // Builds the window from a layout element directly (tests, generated layouts).
    bool InitFromXml(pugi::xml_node layout);
    QString GetLayoutKey() const { return layoutKey_; }
    // Keeps the window above `owner`'s window (a transient window, not a child).
    void SetOwner(QWidget* owner);
    // Takes the layout's title again through the translations (done on message 2025).
    void UpdateTitle();
    SWindow* GetRoot() const { return root_; }

    // ---- messages ------------------------------------------------------------------
    // Runs the handler now; 0 when the window does not exist. `handled` (optional) tells
    // whether ProcessWindowMessage took the message (else the default handling ran).
    LRESULT SendMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0, bool* handled = nullptr);
    // Queues the message on the event loop; safe from any thread.
    bool PostMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0);
    // The framework's own handling of a message (close, destroy, system commands).
    virtual LRESULT DefWindowMessage(UINT msg, WPARAM wp, LPARAM lp);

    // ---- framework events ------------------------------------------------------------
    // Events the controls' subscribers left unhandled. Return true when handled.
    virtual bool OnFireEvent(SEventArgs& args);

    // ---- window state -----------------------------------------------------------------
    void ShowWindow(int nCmdShow);
    // Centres on `relativeTo`'s window, else on the screen's work area.
    void CenterWindow(QWidget* relativeTo = nullptr);
    bool IsWindow() const { return created_; }
    bool IsWindowVisible() const { return created_ && isVisible(); }
    bool IsIconic() const { return isMinimized(); }
    bool IsZoomed() const { return isMaximized(); }
    void SetForegroundWindow();
    bool IsFrameless() const { return frameless_; }
    // Ends the window: WM_DESTROY, then the controls are destroyed and the window
    // hidden; destroy listeners run (the message loop of the main window ends).
    void DestroyWindow();
    void AddDestroyListener(std::function<void()> listener) { destroyListeners_.push_back(std::move(listener)); }

    // ---- timeline -----------------------------------------------------------------------
    bool RegisterTimelineHandler(ITimelineHandler* handler) { return timeline_.Register(handler); }
    bool UnregisterTimelineHandler(ITimelineHandler* handler) { return timeline_.Unregister(handler); }
    bool IsTimelineRunning() const { return timeline_.IsRunning(); }
    STimeline& GetTimeline() { return timeline_; }

    // ---- lookups from the root --------------------------------------------------------------
    template <class T = SWindow>
    T* FindChildByName2(const QString& name, int depth = -1) const
    {
        if (!root_) {
            STrace("FindChildByName2 Failed, no window of class [%s] with name of [%s] was found within [%d] levels",
                   T::GetClassName(), qPrintable(name), depth);
            return nullptr;
        }
        if (root_->GetName() == name && root_->IsClass(T::GetClassName()))
            if (T* t = qobject_cast<T*>(root_))
                return t;
        return root_->FindChildByName2<T>(name, depth);
    }
    template <class T = SWindow>
    T* FindChildByID2(int id, int depth = -1) const
    {
        if (!root_) {
            STrace("FindChildByID2 Failed, no window of class [%s] with id of [%d] was found within [%d] levels",
                   T::GetClassName(), id, depth);
            return nullptr;
        }
        if (root_->GetID() == id && root_->IsClass(T::GetClassName()))
            if (T* t = qobject_cast<T*>(root_))
                return t;
        return root_->FindChildByID2<T>(id, depth);
    }
    SWindow* FindChildByName(const QString& name, int depth = -1) const;
    SWindow* FindChildByID(int id, int depth = -1) const;

protected:
    // The window-message handler. Return true when handled (with `result`); unhandled
    // messages go to DefWindowMessage.
    virtual bool ProcessWindowMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void UpdateTimelineVisibility();
    // A window of fixed size keeps its layout at that size whatever size it is given (a tiling
    // window manager's, say): centred in a larger window, from the top left in a smaller one,
    // never squeezed into overlapping controls. A resizable window's layout follows its size.
    void PlaceRoot();

    QString layoutKey_;
    SWindow* root_ = nullptr;
    bool created_ = false;
    bool frameless_ = false;
    QSize layoutSize_; // set for a window of fixed size
    QString titleSource_;
    STimeline timeline_;
    std::vector<std::function<void()>> destroyListeners_;
};
