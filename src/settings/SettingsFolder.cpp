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
bool noFolder = false;    // no usable folder: nothing is read or written

} // namespace

std::string Folder()
{
    {
        std::lock_guard<std::mutex> lock(folderMutex);
        if (noFolder)
            return {};
        if (!chosenFolder.empty())
            return chosenFolder;
    }
    return platform::ApplicationFolder();
}

void SetFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(folderMutex);
    chosenFolder = folder;
    noFolder = false;
}

void SetNoFolder()
{
    std::lock_guard<std::mutex> lock(folderMutex);
    chosenFolder.clear();
    noFolder = true;
}

std::string FilePath(const char* name)
{
    const std::string folder = Folder();
    return folder.empty() ? std::string() : platform::JoinPath(folder, name);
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
