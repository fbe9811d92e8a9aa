#pragma once

#include <array>
#include <optional>
#include <string>

namespace kestrova {

// The IPAT account settings of section IPAT_ENV without a window: what the account dialog shows,
// its input checks and what it stores. The display name is stored in clear, the four account
// values scrambled by ConvHexStr.
namespace ipat_account {

enum Field { Name = 0, InetId, KanyuNo, AnNo, ParsNo };
inline constexpr int kFields = 5;
inline constexpr int kAccounts = 3;

struct Accounts {
    int chosen = 0;  // 0..2 (A..C); -1 when none is chosen
    std::array<std::array<std::string, kFields>, kAccounts> boxes;
};

// A message box to show: text and title.
struct Notice {
    std::string text;
    std::string title;
};

// Reads the three accounts and the chosen one. A missing or unusable UseIpat (anything but 0, 1
// or 2) chooses account A; a stored value that cannot be decoded leaves its box empty (logged).
Accounts Load();

// The check made when the focus leaves a box: nothing when the trimmed text passes (an empty box
// always does). The INET-ID must be 8 characters; the numbers 8 or 4 half-width digits.
std::optional<Notice> Validate(Field field, const std::string& text);

// The checks of OK: an account must be chosen and its four values filled in.
std::optional<Notice> CheckForOk(const Accounts& accounts);

// Writes UseIpat and all three accounts (also incomplete ones). False at the first write that
// fails (the keys written before it stay written). A slot whose INET-ID or subscriber number
// changes gets a new member tag (MemberTag).
bool Save(const Accounts& accounts);

// The member tag of slot "0".."2": a random name the program gives the IPAT member a slot names,
// kept in the settings (IpatMemberTag1..3) and renewed when the slot is pointed at other
// credentials, so that purchases of two members under one slot are told apart without keeping
// anything of the member's numbers. Made and stored on first use; "" for a slot that is not one
// or when it cannot be stored (an automatic vote is then refused: no purchase is recorded without
// its member).
std::string MemberTag(const std::string& slot);

}  // namespace ipat_account

}  // namespace kestrova
