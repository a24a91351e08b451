#pragma once

#include "settings/BrokenFileKeeper.h"
#include "settings/FileLoadReport.h"
#include "settings/XmlFile.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <pugixml.hpp>
#include <string>

// What the two lighting files share: a fixed array of small entries and a current index,
// kept in one file whose top-level element "effect" carries the index as "sel" and one
// child per entry. DERIVED supplies the defaults and how one entry is read and written:
//   void ApplyDefaults();
//   void ReadEntry(const pugi::xml_node& item, ENTRY& entry);
//   void WriteEntry(pugi::xml_node& item, const ENTRY& entry) const;
template <typename ENTRY, int COUNT, typename DERIVED>
class LightingConfigBase {
public:
    static constexpr int kEntryCount = COUNT;

    LightingConfigBase(const LightingConfigBase&) = delete;
    LightingConfigBase& operator=(const LightingConfigBase&) = delete;

    // Reads the file at PATH and keeps the path for Save. When there is no file, writes
    // the defaults to it and returns false; a null path returns false and changes nothing.
    // An empty path names no file: it gets the defaults, which cannot be saved. A file that
    // is not well-formed is first kept beside it (KeepBrokenFile), then replaced by the
    // defaults; a file that cannot be kept, read or is no regular file is left alone and
    // the defaults stay in memory. LastLoad() tells which.
    bool Load(const char* path)
    {
        if (path == nullptr)
            return false;
        path_ = path;
        lastLoad_ = settings::FileLoadReport{};
        newFileMode_ = -1;

        pugi::xml_document doc;
        if (!settings::LoadXmlFile(doc, path_, pugi::encoding_utf8, &lastLoad_.read)) {
            const settings::ReadStatus read = lastLoad_.read;
            bool replace = read == settings::ReadStatus::Missing;
            if (read == settings::ReadStatus::Read || read == settings::ReadStatus::TooLarge) {
                unsigned mode = 0;
                lastLoad_.keptAs = settings::KeepBrokenFile(path_, &mode);
                replace = !lastLoad_.keptAs.empty();
                // The defaults take the broken file's place with its permissions.
                newFileMode_ = replace ? static_cast<int>(mode) : -1;
            }
            Derived().ApplyDefaults();
            if (replace)
                lastLoad_.defaultsWritten = SaveAndExplain(&lastLoad_.saveError);
            else if (read != settings::ReadStatus::Missing)
                std::fprintf(stderr, "%s is %s: left as it is, the defaults are used\n", path_.c_str(),
                             settings::DescribeReadStatus(read));
            return false;
        }
        lastLoad_.parsed = true;
        const pugi::xml_node effect = doc.child("effect");
        // Read unsigned, so a saved -1 is far above the limit as well.
        const std::uint32_t sel = settings::AttributeUnsigned(effect, "sel", 10);
        current = sel > static_cast<std::uint32_t>(COUNT) ? 0 : static_cast<std::int32_t>(sel);

        // Children in document order whatever their names; entries without one keep their values.
        size_t index = 0;
        for (const pugi::xml_node item : effect.children()) {
            if (index >= entries_.size())
                break;
            if (item.type() == pugi::node_element)
                Derived().ReadEntry(item, entries_[index++]);
        }
        return true;
    }
    bool Load(const std::string& path) { return Load(path.c_str()); }

    // Rewrites the whole file; false when it could not be written (the old file stays).
    bool Save() const { return SaveAndExplain(nullptr); }

    // Entry 0 to COUNT - 1; -1 means current. Null for any other index (and for -1 while
    // current selects no entry). Change entries in place, then call Save.
    ENTRY* Entry(int index)
    {
        if (index == -1)
            index = current;
        if (index < 0 || index >= COUNT)
            return nullptr;
        return &entries_[static_cast<size_t>(index)];
    }
    const ENTRY* Entry(int index) const { return const_cast<LightingConfigBase*>(this)->Entry(index); }

    // Stores INDEX as current without checking it, then saves.
    bool SetCurrent(int index)
    {
        current = index;
        return Save();
    }
    int Current() const { return current; }

    // The defaults, then saves.
    bool Reset()
    {
        Derived().ApplyDefaults();
        return Save();
    }

    const std::string& Path() const { return path_; }
    const settings::FileLoadReport& LastLoad() const { return lastLoad_; }

    // The current entry; the lighting panel may set it directly and then call Save.
    std::int32_t current = 0;

protected:
    LightingConfigBase() = default;
    ~LightingConfigBase() = default;

    std::array<ENTRY, COUNT> entries_{};

private:
    bool SaveAndExplain(std::string* reason) const
    {
        pugi::xml_document doc;
        pugi::xml_node effect = doc.append_child("effect");
        settings::AppendSigned(effect, "sel", current);
        for (const ENTRY& e : entries_) {
            pugi::xml_node item = effect.append_child("item");
            static_cast<const DERIVED&>(*this).WriteEntry(item, e);
        }
        return settings::SaveXmlFile(doc, path_, reason, newFileMode_);
    }

    DERIVED& Derived() { return static_cast<DERIVED&>(*this); }

    std::string path_;
    settings::FileLoadReport lastLoad_;
    int newFileMode_ = -1; // the permissions of a broken file kept aside, for its replacement
};
