#include "settings/SettingsFolder.h"

#include "platform/AppFolder.h"
#include "settings/LedEffectConfig.h"
#include "settings/MacroConfig.h"
#include "settings/RecordConfig.h"
#include "settings/SideModelConfig.h"

#include <mutex>

namespace settings {

namespace {

std::mutex folderMutex;
std::string chosenFolder; // empty: the application folder

} // namespace

std::string Folder()
{
    {
        std::lock_guard<std::mutex> lock(folderMutex);
        if (!chosenFolder.empty())
            return chosenFolder;
    }
    return platform::ApplicationFolder();
}

void SetFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(folderMutex);
    chosenFolder = folder;
}

std::string FilePath(const char* name)
{
    return platform::JoinPath(Folder(), name);
}

LoadResults LoadUserSettings()
{
    LoadResults results;
    results.macro = MacroConfig::Instance().Load(FilePath(kMacroFile));
    results.record = RecordConfig::Instance().Load(FilePath(kRecordFile));
    results.sideModel = SideModelConfig::Instance().Load(FilePath(kSideModelFile));
    results.ledEffect = LedEffectConfig::Instance().Load(FilePath(kLedEffectFile));
    return results;
}

} // namespace settings
