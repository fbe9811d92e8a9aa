#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/Currency.h"

namespace kestrova {

// The settings file ("Kestrova.Ini") in the private-profile format: "[SECTION]" lines followed by
// "key=value" lines, CP932 on disk. Sections and keys match without regard to letter case; blanks
// around keys and values are dropped; a value wholly inside matching double or single quotes is
// read without them; the first matching section and key win. A value is read whole, whatever its
// length: what WriteIniSetting wrote comes back unchanged.
// Every call reads or writes the file on disk; nothing is cached.

struct IniDate {
    int year = 0, month = 0, day = 0;
    bool operator==(const IniDate&) const = default;
};

// The typed target of a read: the type it holds selects the conversion.
using IniValue = std::variant<std::monostate, int16_t, int32_t, float, double, Currency, IniDate, std::string>;

// Converts `source` (the text read) into the target's current type: numbers from text that reads
// as a number (integers rounded half to even; 0 for other text; a value out of the type's range
// leaves the target as it was), a date from text that reads as a date (else the target becomes
// empty), text as it is (an empty source makes the target empty). Any other target type becomes
// the empty text.
void ConvValueType(IniValue& target, std::string_view source);

// Reads one key. A missing key or an empty value gives `defaultValue` as text; otherwise the value
// converted into the target's type. True when read; false on an error (the value is unchanged).
bool GetIniSetting(const std::string& path, std::string_view section, std::string_view key,
                   std::string_view defaultValue, IniValue& value);
// The text form that nearly every caller uses.
bool GetIniSetting(const std::string& path, std::string_view section, std::string_view key,
                   std::string_view defaultValue, std::string& value);

// Writes one key as "key=value", creating the file, the section or the key as needed and keeping
// every other line as it was. The file is replaced atomically and kept owner-only. Refuses (false)
// a value with CR or LF, a key with CR, LF, "]" or "=" or blanks around it, a section with CR, LF
// or "]", and empty keys or sections.
bool WriteIniSetting(const std::string& path, std::string_view section, std::string_view key,
                     std::string_view value);

}  // namespace kestrova
