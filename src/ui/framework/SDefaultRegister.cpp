#include "ui/framework/SDefaultRegister.h"

#include "ui/framework/SApplication.h"
#include "ui/framework/SButton.h"
#include "ui/framework/SCheckBox.h"
#include "ui/framework/SComboBox.h"
#include "ui/framework/SEdit.h"
#include "ui/framework/SHeaderCtrl.h"
#include "ui/framework/SItemPanel.h"
#include "ui/framework/SListView.h"
#include "ui/framework/SMCListView.h"
#include "ui/framework/SMultiEdit.h"
#include "ui/framework/SRadioBox.h"
#include "ui/framework/SSliderBar.h"
#include "ui/framework/SStatic.h"
#include "ui/framework/STabCtrl.h"
#include "ui/framework/STabPage.h"
#include "ui/framework/SWidgetHost.h"
#include "ui/framework/SWindow.h"

void SDefaultRegister(SApplication& app)
{
    app.RegisterWindowClass<SWindow>();
    app.RegisterWindowClass<SStatic>();
    app.RegisterWindowClass<SButton>();
    app.RegisterWindowClass<SImageButton>();
    app.RegisterWindowClass<SCheckBox>();
    app.RegisterWindowClass<SRadioBox>();
    app.RegisterWindowClass<SEdit>();
    app.RegisterWindowClass<SComboBox>();
    app.RegisterWindowClass<SSliderBar>();
    app.RegisterWindowClass<STabCtrl>();
    app.RegisterWindowClass<STabPage>();
    app.RegisterWindowClass<SListView>();
    app.RegisterWindowClass<SMCListView>();
    app.RegisterWindowClass<SHeaderCtrl>();
    app.RegisterWindowClass<SItemPanel>();
    app.RegisterWindowClass<SMultiEdit>();
    app.RegisterWindowClass<SWidgetHost>();
}
