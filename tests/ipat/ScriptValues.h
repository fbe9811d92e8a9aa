#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "ipat/IpatBrowser.h"

namespace kestrova::test {

// Page-script values written inline: S("text"), L({...}), M({{"key", value}}).
inline ScriptValue S(const std::string& s) { return ScriptValue::makeString(s); }
inline ScriptValue L(std::initializer_list<ScriptValue> items) {
    ScriptValue v;
    v.kind = ScriptValue::Kind::List;
    v.list.assign(items.begin(), items.end());
    return v;
}
inline ScriptValue M(std::initializer_list<std::pair<const std::string, ScriptValue>> items) {
    ScriptValue v;
    v.kind = ScriptValue::Kind::Map;
    v.map = std::map<std::string, ScriptValue>(items);
    return v;
}
// A row of texts.
inline ScriptValue Row(std::initializer_list<const char*> cells) {
    ScriptValue v;
    v.kind = ScriptValue::Kind::List;
    for (const char* c : cells) v.list.push_back(S(c));
    return v;
}

}  // namespace kestrova::test
