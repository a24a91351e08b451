#include "ui/controls/ControlRegistration.h"

#include "ui/controls/CoordButtonImage.h"
#include "ui/controls/SAnimImg.h"
#include "ui/controls/SCheckBoxEx.h"
#include "ui/controls/SEditEx.h"
#include "ui/controls/SRadioBoxEx.h"
#include "ui/controls/SShellNotifyIcon.h"
#include "ui/controls/STabCtrl2.h"
#include "ui/controls/STabPage2.h"
#include "ui/framework/SApplication.h"

int RegisterControlClasses(SApplication& app)
{
    int added = 0;
    added += app.RegisterWindowClass<SShellNotifyIcon>();
    added += app.RegisterWindowClass<CoordButtonImage>();
    added += app.RegisterWindowClass<STabPage2>();
    added += app.RegisterWindowClass<STabCtrl2>();
    added += app.RegisterWindowClass<SAnimImg>();
    added += app.RegisterWindowClass<SEditEx>();
    added += app.RegisterWindowClass<SRadioBoxEx>();
    added += app.RegisterWindowClass<SCheckBoxEx>();
    return added;
}
