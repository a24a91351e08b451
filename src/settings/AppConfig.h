#pragma once

#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <vector>

// One entry of the media-key list of config.xml.
struct FunKey {
    std::string name;       // shown through the translator
    std::uint32_t code = 0; // key code: usage page << 16 | usage id
    std::string path;       // kept, unused
    std::string argm;       // kept, unused
};

// One entry of the key-combination list of config.xml.
struct CombKey {
    struct Pair {
        std::int32_t code = 0;  // key code: usage page << 16 | usage id
        std::int32_t delay = 0; // step delay in milliseconds
    };
    std::string name;         // shown through the translator
    std::vector<Pair> codes;
};

// The product settings of config.xml: interface language, the USB identity of the
// keyboard, and the media and combination lists of the key dialog. Read once at start-up;
// the program never writes the file.
class AppConfig {
public:
    // The process-wide object, created with the initial values on first use and never
    // destroyed (worker threads may read it while the process exits).
    static AppConfig& Instance();

    // A separate object with the initial values, for tools and tests.
    AppConfig();
    AppConfig(const AppConfig&) = delete;
    AppConfig& operator=(const AppConfig&) = delete;

    // Reads config.xml from folder. Callers cannot tell whether the file was read; every
    // field then keeps its current value.
    void Load();

    // Where Load() finds config.xml: the application folder unless the program's root hands
    // in the settings folder it decided, before Load(). Empty: there is no usable folder and
    // Load() reads nothing.
    std::string folder;

    // The full path of config.xml in folder; empty when folder is. Messages name it.
    std::string FilePath() const;

    // Reads the given file; true when it was parsed. Appends to the lists without clearing
    // them, as the program loads the file only once.
    bool LoadFile(const std::string& path);

    std::int32_t vid = 0;
    std::int32_t pid = 0;
    std::int32_t interface = 0; // USB interface number (mi_ of a device path); -1 any
    std::int32_t subdevice = 0; // collection number on that interface (col of a device path)
    std::int32_t chinese = 0;   // 1 Chinese, 0 English
    // <autostart default="1"/>: a user's first start of the installed program turns on the
    // start at login (the user's own choice, in the main window's menu, wins from then on).
    std::int32_t autostartDefault = 0;
    std::vector<FunKey> funkeys;
    std::vector<CombKey> combkeys;

    // The top-level element a <usb> was found inside when the document has none of its own
    // (a file wrapped in <root>…</root>, say); empty otherwise. Such a file names no keyboard,
    // since only top-level elements are read, and the user is told which wrapper to remove.
    std::string wrapper;

    // True when the file named a keyboard: its vendor id is set.
    bool NamesKeyboard() const { return vid > 0; }

    // Splits a combination text ("458976:10, 458758:0") into its pairs.
    static std::vector<CombKey::Pair> ParseCombination(const std::string& text);

private:
    pugi::xml_document document_; // kept for the object's lifetime
};
