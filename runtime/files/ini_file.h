// files: INI tables. Sections and keys keep file order and their written
// case, are found without regard to ASCII case, and the first match wins; a
// lookup costs the same however many sections and keys the table holds.
#pragma once

#include <cstdint>  // Required for: uint8_t
#include <string>   // Required for: std::string

#include "runtime/core/block_vector.h"
#include "runtime/core/rt_string.h"
#include "runtime/files/ini_index.h"
#include "runtime/files/ini_section.h"

class IniFile {
public:
    // Read them freely; change them through load and write, which keep the index.
    BlockVector<IniSection> sections{128, 512};
    RtString fileName;  // the resolved name the table belongs to; "" when none
    uint8_t changed = 0;  // the table differs from its file

    // Replaces the table with the file's contents ("mem://" names and archive
    // entries included). A missing file gives an empty table under its name.
    // A byte-order mark at the start is skipped; a line of more than 1023
    // bytes keeps its first 1023 and the rest is skipped, and the log says so
    // once for the file.
    void load(const RtString& name);
    // The value, or a copy of defaultValue.
    RtString get(const RtString& section, const RtString& key, const RtString& defaultValue = RtString()) const;
    // An empty key removes the section; an empty value removes the pair of an
    // existing key (a new key is stored even with an empty value, which the
    // file form does not keep). A new section name, a key or a value that
    // would not read back from the file as written (a line break, "=" in a
    // key or a section name, blanks at a value's ends, a line of 1024 bytes
    // or more, ...) is refused: false, a log line, the table unchanged.
    bool write(const RtString& section, const RtString& key, const RtString& value);
    // True when the table's file form reads back as the table, but for pairs
    // with an empty value and the sections they alone made.
    bool readsBack() const;
    // Writes the table to fileName when it changed; then it is unchanged until
    // the next write. The file is replaced whole, so a failed write loses
    // nothing: a failure is logged, gives false and leaves the table changed,
    // and so does a table that would not read back. A table read from memory
    // or the packed archive ("mem://" name) is never written: with changes,
    // false, and the log says so once per load.
    bool save();
    // The table in its file form: "[name]" and "key=value" lines ending in CR LF.
    RtString text() const;

private:
    std::string requestedName_;        // the name load was given, for the log
    bool memoryRefusalLogged_ = false;
    mutable IniIndex index_;           // built by the first lookup after a load
};

// The program's one INI table.
IniFile& currentIni();
// Saves the current table when it changed, then loads fileName into it.
void iniOpen(const RtString& fileName);
RtString iniRead(const RtString& section, const RtString& key, const RtString& defaultValue);
// IniFile::write on the current table; clears the error code, and sets 3
// when the file form cannot hold the write.
void iniWrite(const RtString& section, const RtString& key, const RtString& value);
