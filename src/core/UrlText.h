#pragma once

#include <string>
#include <string_view>

namespace kestrova {

// The body bytes of a response decoded as UTF-8 (a leading byte order mark dropped, invalid
// bytes replaced by U+FFFD). On failure logs "UTF8_to_UNICODE<<description>>" and returns "".
std::string UTF8_to_UNICODE(std::string_view bytes);

// The text percent-encoded as ECMAScript's encodeURIComponent does it: A-Z a-z 0-9 and
// - _ . ! ~ * ' ( ) stay, every other character becomes its UTF-8 bytes, each "%XX" with upper-case
// hexadecimal digits (a blank is "%20"). Logs "EncodeURL" at information level. Text that is not
// valid UTF-8 logs "EncodeURL<<description>>" and gives "".
std::string EncodeURL(std::string_view text);

}  // namespace kestrova
