#pragma once

#include "ui/framework/SDefs.h"

#include <QString>

class QWidget;

// A modal message box built from the layout resource LAYOUT:SYS_XML_MSGBOX, whose
// controls are msgicon, msgtitle, msgtext and button1st, button2nd, button3rd.
// `type`: MB_OK, MB_OKCANCEL or MB_YESNO, plus an MB_ICON* flag. Returns the button
// that closed it (IDOK, IDCANCEL, IDYES, IDNO); closing the window counts as Cancel
// (No for MB_YESNO, OK for MB_OK). `owner` may be null. Without the layout resource a
// plain built-in layout is used. The application's message-box answerer, when it has one,
// answers in place of the person and no box is shown.
int SMessageBox(QWidget* owner, const QString& text, const QString& caption, UINT type);

// Answers message boxes in place of the person (tests, scripted runs); handed to the
// application with SApplication::SetMessageBoxAnswerer. Returns what the box would have:
// IDOK, IDCANCEL, IDYES or IDNO.
class IMessageBoxAnswerer {
public:
    virtual ~IMessageBoxAnswerer() = default;
    virtual int AnswerMessageBox(QWidget* owner, const QString& text, const QString& caption, UINT type) = 0;
};
