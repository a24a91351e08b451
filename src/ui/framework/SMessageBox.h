#pragma once

#include "ui/framework/SDefs.h"

#include <QString>
#include <functional>

class QWidget;

// A modal message box built from the layout resource LAYOUT:SYS_XML_MSGBOX, whose
// controls are msgicon, msgtitle, msgtext and button1st, button2nd, button3rd.
// `type`: MB_OK, MB_OKCANCEL or MB_YESNO, plus an MB_ICON* flag. Returns the button
// that closed it (IDOK, IDCANCEL, IDYES, IDNO); closing the window counts as Cancel
// (No for MB_YESNO, OK for MB_OK). `owner` may be null. Without the layout resource a
// plain built-in layout is used.
int SMessageBox(QWidget* owner, const QString& text, const QString& caption, UINT type);

// Answers message boxes without showing them while set (tests, scripted runs).
using SMessageBoxResponder = std::function<int(const QString& text, const QString& caption, UINT type)>;
void SetMessageBoxResponder(SMessageBoxResponder responder);
