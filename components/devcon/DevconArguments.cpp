#include "DevconArguments.h"

#include <cctype>

namespace devcon {

std::vector<std::string> SplitCommandLine(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

bool SameHardwareId(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

DevconArguments ParseArguments(const std::vector<std::string>& argv)
{
    std::vector<std::string> words;
    if (argv.size() == 1 && argv[0].find_first_of(" \t") != std::string::npos) {
        words = SplitCommandLine(argv[0]);
    } else {
        for (const auto& a : argv) {
            // Quotes that survived the split of a caller that passed them literally.
            if (a.size() >= 2 && a.front() == '"' && a.back() == '"')
                words.push_back(a.substr(1, a.size() - 2));
            else
                words.push_back(a);
        }
    }
    DevconArguments result;
    if (words.size() == 1 && (words[0] == "--help" || words[0] == "-h" || words[0] == "help")) {
        result.verb = DevconArguments::Verb::Help;
    } else if (words.size() == 2 && words[0] == "remove") {
        result.verb = DevconArguments::Verb::Remove;
        result.hardwareId = words[1];
    } else if (words.size() == 3 && words[0] == "install" && !words[1].empty()) {
        result.verb = DevconArguments::Verb::Install;
        result.file = words[1];
        result.hardwareId = words[2];
    }
    return result;
}

std::string ProductConfigPath(const std::string& devconFolder)
{
    std::string folder = devconFolder;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const size_t slash = folder.rfind('/');
    const std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
    if (name == "kbcompanion")
        return folder + "/../../share/kbcompanion/config.xml";
    return folder + "/../../config.xml";
}

} // namespace devcon
