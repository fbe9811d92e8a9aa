/*
 * Makes and reads script values. The readers never fail on a wrong kind, so lookups can be
 * chained: at("error").str() on a bool gives an empty text.
 */
#include "ipat/IpatBrowser.h"

namespace kestrova {

ScriptValue ScriptValue::makeBool(bool b) {
    ScriptValue v;
    v.kind = Kind::Bool;
    v.boolean = b;
    return v;
}

ScriptValue ScriptValue::makeNumber(double n) {
    ScriptValue v;
    v.kind = Kind::Number;
    v.number = n;
    return v;
}

ScriptValue ScriptValue::makeString(std::string s) {
    ScriptValue v;
    v.kind = Kind::String;
    v.text = std::move(s);
    return v;
}

// The fallback is static because the returned reference must outlive the call.
const std::string& ScriptValue::str() const {
    static const std::string kEmpty;
    return kind == Kind::String ? text : kEmpty;
}

const ScriptValue& ScriptValue::at(const std::string& key) const {
    static const ScriptValue kNull;
    if (kind != Kind::Map) return kNull;
    const auto it = map.find(key);
    return it == map.end() ? kNull : it->second;
}

}  // namespace kestrova
