// files: INI parsing, lookup, change and save. Reads through FileStream and
// the resource archive; writes only through whole-file replacement.
#include "runtime/files/ini_file.h"

#include <algorithm>  // Required for: std::max
#include <array>      // Required for: std::array
#include <string>     // Required for: std::string

#include "runtime/core/error_slot.h"
#include "runtime/core/runtime_state.h"
#include "runtime/files/error_log.h"
#include "runtime/files/file_stream.h"
#include "runtime/files/files_tables.h"
#include "runtime/files/memory_blocks.h"
#include "runtime/files/resource_archive.h"
#include "runtime/files/runtime_archives.h"
#include "runtime/files/text_line_reader.h"
#include "runtime/files/whole_file.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Room for one more by doubling: a list of many entries is not copied again
// every step of its growth.
template <class T>
void roomForOneMore(BlockVector<T>& list) {
    if (list.count + 1 >= list.capacity) list.reserve(std::max(2 * list.count, list.count + 1));
}

template <class T>
void appendDoubling(BlockVector<T>& list, const T& value) {
    roomForOneMore(list);
    list.append(value);
}

// Built in place in the next slot: a section is copied once, not twice.
void commit(IniFile& ini, const RtString& sectionName, BlockVector<IniPair>& working) {
    if (working.count == 0) return;
    roomForOneMore(ini.sections);
    IniSection& section = ini.sections.data[ini.sections.count];
    section.name = sectionName;
    section.pairs.copyFrom(working);
    ++ini.sections.count;
    working.count = 0;
}

// What one line of the file holds, as spans of the line.
struct ParsedLine {
    enum class Kind { Nothing, Header, Pair };
    Kind kind = Kind::Nothing;
    const char* start = nullptr;  // a header's name (empty: the name stays) or a pair's key
    const char* end = nullptr;
    const char* value = nullptr;  // a pair's value, up to the end of the line, its control tail still on
};

ParsedLine parseLine(const char* line) {
    const char* p = line;
    while (isBlank(*p)) ++p;
    if (*p == ';') return {};
    if (*p == '[') {
        ++p;
        while (isBlank(*p)) ++p;
        const char* end = p;
        while (*end && !isBlank(*end) && *end != '=') ++end;
        if (end > p && end[-1] == ']') --end;
        return {ParsedLine::Kind::Header, p, end, nullptr};
    }
    const char* keyEnd = p;
    while (*keyEnd && !isBlank(*keyEnd) && *keyEnd != '=') ++keyEnd;
    const char* q = keyEnd;
    while (isBlank(*q)) ++q;
    if (*q != '=') return {};
    ++q;
    while (isBlank(*q)) ++q;
    if (!*q) return {};
    return {ParsedLine::Kind::Pair, p, keyEnd, q};
}

RtString valueOf(const ParsedLine& line) {
    RtString value(line.value);
    value.trimControlTail();
    return value;
}

// One line of the file; updates the section name or adds a pair.
void addLine(IniFile& ini, const char* line, RtString& sectionName, BlockVector<IniPair>& working) {
    const ParsedLine parsed = parseLine(line);
    if (parsed.kind == ParsedLine::Kind::Header) {
        commit(ini, sectionName, working);
        if (parsed.end > parsed.start) sectionName = RtString(parsed.start, static_cast<uint32_t>(parsed.end - parsed.start));
        return;
    }
    if (parsed.kind != ParsedLine::Kind::Pair) return;
    roomForOneMore(working);
    IniPair& pair = working.data[working.count];
    pair.key = RtString(parsed.start, static_cast<uint32_t>(parsed.end - parsed.start));
    pair.value = valueOf(parsed);
    ++working.count;
}

void readSections(IniFile& ini, TextLineReader& lines) {
    BlockVector<IniPair> working(32, 32);
    RtString sectionName;
    std::array<char, kLineBufferSize> line{};
    while (lines.next(line)) addLine(ini, line.data(), sectionName, working);
    commit(ini, sectionName, working);
}

std::string_view bytesOf(const RtString& text) { return {text.data, text.length}; }
std::string_view bytesOf(const ParsedLine& line) {
    return {line.start, static_cast<std::size_t>(line.end - line.start)};
}

// A line the save writes reads back whole only when it holds no NUL and no
// line feed and fits the reader's line buffer.
bool fitsOneLine(std::string_view line) {
    return line.size() < kLineBufferSize && line.find('\0') == std::string_view::npos &&
           line.find('\n') == std::string_view::npos;
}

// True when the header the save writes for the name reads back as that
// name. (An empty name keeps the section before it; only the first section
// may have it.)
bool holdsSectionName(const RtString& name) {
    const std::string line = "[" + std::string(bytesOf(name)) + "]";
    if (!fitsOneLine(line)) return false;
    const ParsedLine parsed = parseLine(line.c_str());
    return parsed.kind == ParsedLine::Kind::Header && bytesOf(parsed) == bytesOf(name);
}

// True when the line the save writes for the pair reads back as that key and
// value. An empty value is never written as one: the file form has none, and
// such a pair is gone after a reload.
bool holdsPair(const RtString& key, const RtString& value) {
    const std::string line = std::string(bytesOf(key)) + "=" + std::string(value.length == 0 ? "x" : bytesOf(value));
    if (!fitsOneLine(line)) return false;
    const ParsedLine parsed = parseLine(line.c_str());
    if (parsed.kind != ParsedLine::Kind::Pair || bytesOf(parsed) != bytesOf(key)) return false;
    return value.length == 0 || bytesOf(valueOf(parsed)) == bytesOf(value);
}

// Which part of a write the file form cannot hold; null when it holds all.
const char* unheldPart(const IniFile& ini, int32_t section, const RtString& sectionName, const RtString& key,
                       const RtString& value) {
    if (section < 0 && !(sectionName.length == 0 ? ini.sections.count == 0 : holdsSectionName(sectionName))) {
        return "section name";
    }
    if (!holdsPair(key, RtString())) return "key";
    if (!holdsPair(key, value)) return "value";
    return nullptr;
}

// True when the reread table is the table as a reload gives it back: pairs
// with an empty value are not written as pairs, and a section left without
// pairs is no section.
bool sameAfterReload(const IniFile& table, const IniFile& reread) {
    int32_t next = 0;
    for (int32_t i = 0; i < table.sections.count; ++i) {
        const IniSection& section = table.sections.data[i];
        int32_t kept = 0;
        for (int32_t j = 0; j < section.pairs.count; ++j) kept += section.pairs.data[j].value.length > 0 ? 1 : 0;
        if (kept == 0) continue;
        if (next == reread.sections.count) return false;
        const IniSection& other = reread.sections.data[next++];
        if (bytesOf(other.name) != bytesOf(section.name) || other.pairs.count != kept) return false;
        int32_t at = 0;
        for (int32_t j = 0; j < section.pairs.count; ++j) {
            const IniPair& pair = section.pairs.data[j];
            if (pair.value.length == 0) continue;
            const IniPair& read = other.pairs.data[at++];
            if (bytesOf(read.key) != bytesOf(pair.key) || bytesOf(read.value) != bytesOf(pair.value)) return false;
        }
    }
    return next == reread.sections.count;
}

}  // namespace

void IniFile::load(const RtString& name) {
    changed = 0;
    fileName.clear();
    sections.clear();
    index_.forget();
    requestedName_ = name.data;
    memoryRefusalLogged_ = false;
    std::string resolved;
    // A name found nowhere keeps its own text, so that a save creates the file.
    if (!archiveFetch(mainArchive(), name.data, resolved, 1)) resolved = name.data;
    sections.setGrowth(16, 8);
    fileName = resolved.c_str();

    FileStream stream;
    if (!stream.openRead(fileName.data)) return;
    TextLineReader lines(stream);
    readSections(*this, lines);
    if (lines.cutLines() > 0) {
        appendErrorLog(("INI file lines over 1023 bytes cut, the rest of each skipped: " + requestedName_ + " (" +
                        std::to_string(lines.cutLines()) + " from line " + std::to_string(lines.firstCutLine()) + ")")
                           .c_str());
    }
}

RtString IniFile::get(const RtString& section, const RtString& key, const RtString& defaultValue) const {
    const int32_t s = index_.findSection(sections, section.data);
    if (s < 0) return defaultValue;
    const int32_t k = index_.findPair(sections, s, key.data);
    return k < 0 ? defaultValue : sections.data[s].pairs.data[k].value;
}

bool IniFile::write(const RtString& section, const RtString& key, const RtString& value) {
    int32_t s = index_.findSection(sections, section.data);
    if (key.length == 0) {
        if (s < 0) return true;
        const std::string removed = sections.data[s].name.data;
        sections.removeByMovingLast(s);
        index_.sectionRemoved(sections, s, removed.c_str());
        changed = 1;
        return true;
    }
    if (const char* part = unheldPart(*this, s, section, key, value)) {
        appendErrorLog((std::string("INI write refused, the file cannot hold its ") + part + ": [" +
                        std::string(bytesOf(section)) + "] " + std::string(bytesOf(key)))
                           .c_str());
        return false;
    }
    if (s < 0) {
        IniSection fresh;
        fresh.name = section;
        appendDoubling(sections, fresh);
        s = sections.count - 1;
        index_.sectionAppended(sections);
    }
    IniSection& target = sections.data[s];
    const int32_t k = index_.findPair(sections, s, key.data);
    changed = 1;
    if (k < 0) {
        IniPair pair;
        pair.key = key;
        pair.value = value;
        appendDoubling(target.pairs, pair);
        index_.pairAppended(sections, s);
    } else if (value.length > 0) {
        target.pairs.data[k].value = value;
    } else {
        const std::string removed = target.pairs.data[k].key.data;
        target.pairs.removeByMovingLast(k);
        index_.pairRemoved(sections, s, k, removed.c_str());
    }
    return true;
}

bool IniFile::readsBack() const {
    const RtString contents = text();
    FileStream stream;
    stream.openBytes(bytesOf(contents));
    TextLineReader lines(stream);
    IniFile reread;
    readSections(reread, lines);
    return sameAfterReload(*this, reread);
}

RtString IniFile::text() const {
    RtString out;
    for (int32_t i = 0; i < sections.count; ++i) {
        const IniSection& section = sections.data[i];
        out += "[";
        out += section.name.data;
        out += "]\r\n";
        for (int32_t j = 0; j < section.pairs.count; ++j) {
            out += section.pairs.data[j].key.data;
            out += "=";
            out += section.pairs.data[j].value.data;
            out += "\r\n";
        }
    }
    return out;
}

bool IniFile::save() {
    if (!changed || fileName.length == 0) return true;
    if (isMemoryFileName(fileName.data)) {
        if (!memoryRefusalLogged_) {
            appendErrorLog(("INI file not saved: " + requestedName_ +
                            " was read from memory or the packed archive; a loose file of that name keeps changes")
                               .c_str());
            memoryRefusalLogged_ = true;
        }
        return false;
    }
    if (!readsBack()) {
        appendErrorLog((std::string("INI file not saved: ") + fileName.data + " (it would not read back as it is)").c_str());
        return false;
    }
    const RtString contents = text();
    std::string whyNot;
    if (replaceWholeFile(fileName.data, std::string_view(contents.data, contents.length), &whyNot)) {
        // The file now holds the table: nothing to write until the next change.
        changed = 0;
        return true;
    }
    appendErrorLog((std::string("INI file not saved: ") + fileName.data + " (" + whyNot + ")").c_str());
    return false;
}

IniFile& currentIni() { return filesTables().ini; }

void iniOpen(const RtString& fileName) {
    currentIni().save();
    currentIni().load(fileName);
}

RtString iniRead(const RtString& section, const RtString& key, const RtString& defaultValue) {
    return currentIni().get(section, key, defaultValue);
}

void iniWrite(const RtString& section, const RtString& key, const RtString& value) {
    clearError();
    if (!currentIni().write(section, key, value)) setError(kErrorNoSuchFile);
}
