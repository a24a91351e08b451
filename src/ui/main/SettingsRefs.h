#pragma once

class AppConfig;
class LedEffectConfig;
class MacroConfig;
class RecordConfig;
class SideModelConfig;

// The five settings objects the main window and its parts work with. The start-up code hands
// in the process's ones; tests hand in their own.
struct SettingsRefs {
    AppConfig& app;
    MacroConfig& macros;
    RecordConfig& records;
    LedEffectConfig& effects;
    SideModelConfig& sideModes;
};
