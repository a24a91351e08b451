#include "OwnerOnlyFolder.h"

#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace components {

namespace {

bool OwnedByUs(const struct stat& st)
{
    return st.st_uid == 0 || st.st_uid == ::geteuid();
}

bool OthersMayChange(const struct stat& st, bool stickyIsEnough)
{
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return false;
    return !(stickyIsEnough && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0);
}

std::string Resolved(const std::string& path)
{
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

// Checks "/" and every folder below it down to FOLDER (an absolute path without links).
// STICKYLAST: whether the last folder may be a sticky one others can write to; above it a
// sticky folder is enough, since others cannot rename our entries in it.
bool SafeFolderChain(const std::string& folder, bool stickyLast)
{
    if (folder.empty() || folder[0] != '/')
        return false;
    std::vector<std::string> chain{"/"};
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
        chain.push_back(folder.substr(0, slash));
    if (folder != "/")
        chain.push_back(folder);
    for (size_t i = 0; i < chain.size(); ++i) {
        struct stat st {};
        if (::lstat(chain[i].c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !OwnedByUs(st))
            return false;
        const bool last = i + 1 == chain.size();
        if (OthersMayChange(st, !last || stickyLast))
            return false;
    }
    return true;
}

} // namespace

bool IsOwnerOnlyFolder(const std::string& folder)
{
    const std::string real = Resolved(folder);
    return !real.empty() && SafeFolderChain(real, true);
}

bool IsTrustedProgram(const std::string& program, std::string& why)
{
    struct stat st {};
    if (::lstat(program.c_str(), &st) != 0) {
        why = program + " is missing";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = program + " is not a regular file";
        return false;
    }
    if (!OwnedByUs(st) || OthersMayChange(st, false)) {
        why = program + " is not owned by root (or may be changed by others)";
        return false;
    }
    const std::string folder = Resolved(FolderOf(program));
    if (folder.empty() || !SafeFolderChain(folder, false)) {
        why = FolderOf(program) + " (or a folder above it) may be changed by others than root";
        return false;
    }
    if (::access(program.c_str(), X_OK) != 0) {
        why = program + " is not executable";
        return false;
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace components
