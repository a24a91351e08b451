#include "platform/UdevAccessRules.h"

#include <fnmatch.h>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// One line of KEY OP "VALUE" pairs separated by commas; false on anything else.
bool ParseLine(const std::string& line, std::vector<std::string>& names, std::vector<std::string>& ops,
               std::vector<std::string>& values)
{
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        while (i < n && (IsSpace(line[i]) || line[i] == ','))
            ++i;
        if (i >= n)
            break;
        std::size_t start = i;
        while (i < n && line[i] != '=' && line[i] != '!' && line[i] != '+' && line[i] != ':' && line[i] != '-' &&
               !IsSpace(line[i]))
            ++i;
        std::string name = line.substr(start, i - start);
        while (i < n && IsSpace(line[i]))
            ++i;
        start = i;
        while (i < n && (line[i] == '=' || line[i] == '!' || line[i] == '+' || line[i] == ':' || line[i] == '-'))
            ++i;
        std::string op = line.substr(start, i - start);
        while (i < n && IsSpace(line[i]))
            ++i;
        if (name.empty() || op.empty() || i >= n || line[i] != '"')
            return false;
        const std::size_t close = line.find('"', i + 1);
        if (close == std::string::npos)
            return false;
        names.push_back(name);
        ops.push_back(op);
        values.push_back(line.substr(i + 1, close - i - 1));
        i = close + 1;
    }
    return !names.empty();
}

} // namespace

bool UdevPatternMatches(const std::string& pattern, const std::string& value)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = pattern.find('|', start);
        const std::string alternative = pattern.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (::fnmatch(alternative.c_str(), value.c_str(), 0) == 0)
            return true;
        if (bar == std::string::npos)
            return false;
        start = bar + 1;
    }
}

bool UdevAccessRules::Load(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::stringstream text;
    text << in.rdbuf();
    Parse(text.str());
    return true;
}

void UdevAccessRules::Parse(const std::string& text)
{
    rules_.clear();
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t first = 0;
        while (first < line.size() && IsSpace(line[first]))
            ++first;
        if (first >= line.size() || line[first] == '#')
            continue;
        std::vector<std::string> names, ops, values;
        if (!ParseLine(line.substr(first), names, ops, values))
            continue;
        Rule rule;
        for (std::size_t k = 0; k < names.size(); ++k)
            rule.push_back(Key{names[k], ops[k], values[k]});
        rules_.push_back(std::move(rule));
    }
}

bool UdevAccessRules::GrantsAccess(const Device& device) const
{
    // The device's own properties as the rules so far have set them (IMPORT{parent} only).
    std::map<std::string, std::string> env;
    for (const Rule& rule : rules_) {
        bool matches = true;
        bool tags = false;
        std::vector<std::string> imports;
        for (const Key& key : rule) {
            const bool equal = key.op == "==";
            const bool differ = key.op == "!=";
            if (equal || differ) {
                std::string actual;
                if (key.name == "SUBSYSTEM")
                    actual = device.subsystem;
                else if (key.name == "DEVPATH")
                    actual = device.devpath;
                else if (key.name == "KERNEL")
                    actual = device.devpath.substr(device.devpath.rfind('/') + 1);
                else if (key.name.rfind("ENV{", 0) == 0 && key.name.back() == '}') {
                    const auto it = env.find(key.name.substr(4, key.name.size() - 5));
                    actual = it == env.end() ? std::string() : it->second;
                } else {
                    matches = false; // a key this judge does not know: never counted as granting
                    break;
                }
                if (UdevPatternMatches(key.value, actual) != equal) {
                    matches = false;
                    break;
                }
            } else if (key.name == "IMPORT{parent}") {
                imports.push_back(key.value);
            } else if (key.name == "TAG" && (key.op == "+=" || key.op == "=") && key.value == "uaccess") {
                tags = true;
            }
        }
        if (!matches)
            continue;
        for (const auto& pattern : imports)
            for (const auto& [name, value] : device.parentValues)
                if (UdevPatternMatches(pattern, name))
                    env[name] = value;
        if (tags)
            return true;
    }
    return false;
}

} // namespace platform
