#pragma once

// Framework events: fired by controls, delivered to the control's subscribers and
// then, unless one of them handled it, to the host window's event handler.

#include <QString>
#include <functional>

class SWindow;

enum SEventId : int {
    EVT_CMD = 10000,                 // a click (buttons, check and radio boxes, list rows)
    EVT_TAB_SELCHANGED = 11001,      // tab page changed
    EVT_TAB_ITEMHOVER = 11002,       // the mouse entered a tab item
    EVT_TAB_ITEMLEAVE = 11003,       // the mouse left a tab item
    EVT_HEADER_CLICK = 12000,        // a header column was clicked
    EVT_LV_SELCHANGED = 13000,       // list view selection changed
    EVT_RE_NOTIFY = 16000,           // edit notification (iNotify = EN_CHANGE, ...)
    EVT_SLIDER_POS = 17000,          // slider position while dragging and on click
    EVT_CB_SELCHANGE = 19000,        // combo box selection changed
};

struct SEventArgs {
    explicit SEventArgs(int eventId) : id(eventId) {}
    virtual ~SEventArgs() = default;

    int id;
    SWindow* sender = nullptr;   // filled by SWindow::FireEvent
    QString nameFrom;            // the sender's name
    int idFrom = 0;              // the sender's numeric id
    int handled = 0;             // how many handlers reported the event as handled

    template <class T> T* As() { return dynamic_cast<T*>(this); }
};

struct EventCmd : SEventArgs {
    EventCmd() : SEventArgs(EVT_CMD) {}
};

struct EventRENotify : SEventArgs {
    explicit EventRENotify(int code) : SEventArgs(EVT_RE_NOTIFY), iNotify(code) {}
    int iNotify;
};

struct EventSliderPos : SEventArgs {
    explicit EventSliderPos(int pos) : SEventArgs(EVT_SLIDER_POS), nPos(pos) {}
    int nPos;
};

struct EventCBSelChange : SEventArgs {
    explicit EventCBSelChange(int sel) : SEventArgs(EVT_CB_SELCHANGE), nCurSel(sel) {}
    int nCurSel;
};

struct EventTabSelChanged : SEventArgs {
    EventTabSelChanged(int oldSel, int newSel) : SEventArgs(EVT_TAB_SELCHANGED), uOldSel(oldSel), uNewSel(newSel) {}
    int uOldSel;
    int uNewSel;
};

struct EventTabItemHover : SEventArgs {
    explicit EventTabItemHover(int item) : SEventArgs(EVT_TAB_ITEMHOVER), iHover(item) {}
    int iHover;
};

struct EventTabItemLeave : SEventArgs {
    explicit EventTabItemLeave(int item) : SEventArgs(EVT_TAB_ITEMLEAVE), iLeave(item) {}
    int iLeave;
};

struct EventHeaderClick : SEventArgs {
    explicit EventHeaderClick(int item) : SEventArgs(EVT_HEADER_CLICK), iItem(item) {}
    int iItem;
};

struct EventLVSelChanged : SEventArgs {
    EventLVSelChanged(int oldSel, int newSel) : SEventArgs(EVT_LV_SELCHANGED), iOldSel(oldSel), iNewSel(newSel) {}
    int iOldSel;
    int iNewSel;
};

// A subscriber returns true when it handled the event.
using SEventHandler = std::function<bool(SEventArgs&)>;

// Binds a member function `bool T::f(SEventArgs&)` as a subscriber.
template <class T>
SEventHandler Subscriber(bool (T::*fn)(SEventArgs&), T* obj)
{
    return [obj, fn](SEventArgs& e) { return (obj->*fn)(e); };
}
