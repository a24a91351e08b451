#include "ui/framework/SDefaultRegister.h"

#include "ui/framework/SApplication.h"
#include "ui/framework/SWindow.h"

void SDefaultRegister(SApplication& app)
{
    app.RegisterWindowClass<SWindow>();
}
