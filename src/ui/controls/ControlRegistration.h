#pragma once

class SApplication;

// Registers the program's own control classes with the framework, in start-up order:
// shellnotifyicon, cbimg, page2, tabctrl2, anmimg, editex, radioex, checkex. A tag that is
// already registered keeps its class. Returns how many classes were added.
int RegisterControlClasses(SApplication& app);
