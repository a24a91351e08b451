#include "settings/SettingsFolder.h"

#include "platform/AppFolder.h"
#include "settings/LedEffectConfig.h"
#include "settings/MacroConfig.h"
#include "settings/RecordConfig.h"
#include "settings/SideModelConfig.h"

namespace settings {

std::string FilePath(const std::string& folder, const char* name)
{
    return folder.empty() ? std::string() : platform::JoinPath(folder, name);
}

LoadResults LoadUserSettings(const std::string& folder)
{
    LoadResults results;
    results.macro = MacroConfig::Instance().Load(FilePath(folder, kMacroFile));
    results.record = RecordConfig::Instance().Load(FilePath(folder, kRecordFile));
    results.sideModel = SideModelConfig::Instance().Load(FilePath(folder, kSideModelFile));
    results.ledEffect = LedEffectConfig::Instance().Load(FilePath(folder, kLedEffectFile));
    return results;
}

} // namespace settings
