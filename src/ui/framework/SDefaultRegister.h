#pragma once

class SApplication;

// Registers the framework's standard control classes with the application.
void SDefaultRegister(SApplication& app);
