#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// One bet handed to the IPAT automation and handed back with its outcome.
struct IpatVoteRec {
    std::string RaceKey;   // RaceKey1 & RaceKey2 of the row
    int16_t VoteStat = 0;  // 0 pending, -1 entered in the current pass, 9 accepted
    int16_t SikiCD = 0;
    std::string Kumi1;
    std::string Kumi2;
    std::string Kumi3;
    int32_t Maisuu = 0;  // 100-yen units
    std::string ListNo;  // the row's Ｎｏ
    std::string AcctNo;  // the row's account cell: the slot, with the IPAT day and member of a purchase
    std::string UkeNo;
    std::string VoteTime;
};

// The bets of the running vote; filled by the purchase list, read and updated by the automation,
// emptied again once the outcome is written back.
extern std::vector<IpatVoteRec> IpatVoteList;
extern int32_t IpatVoteCount;

// Why a bet (race key, bet type, combination, stake) is voted neither on IPAT nor simulated now:
// an IPAT vote may have bought it and its outcome is not known yet (until the user has answered);
// a vote bought it and its row is not in the purchase list yet; or its row is in the purchase list
// but the disk has not confirmed it yet (it is written again until it does). Ordered from the
// weakest reason to the strongest: a bet of several reasons is told by the strongest.
enum class IpatBetLock { None, WrittenUnconfirmed, BoughtUnsaved, MaybeBought };
// Set by the program's wiring; empty: nothing is locked.
extern std::function<IpatBetLock(const std::string& raceKey, const std::string& sikiCd,
                                 const std::string& kumi, const std::string& stake)>
    IpatBetLocked;
inline constexpr const char* kIpatBetLockedText =
    "購入されたかどうか確認できていない買い目があります。\r\n"
    "IPATの投票履歴で確認して回答するまで、これらの買い目は投票できません。";
inline constexpr const char* kIpatBetBoughtText =
    "IPATで購入済みの買い目と同じ買い目があります。\r\n"
    "購入済みの買い目が購入リストに書き込まれるまで、これらの買い目は投票できません。";
inline constexpr const char* kIpatBetUnconfirmedText =
    "IPATで購入済みの買い目と同じ買い目があります。\r\n"
    "購入済みの買い目は購入リストに書き込みましたが、ディスクが書き込みをまだ確認していません。"
    "確認できるまで、これらの買い目は投票できません。\r\n"
    "ディスクに異常がないか確認してください。購入リストは次の投票の前か次回の起動時に書き直し、"
    "ディスクが確認すれば投票できるようになります。";
// The box that tells why such a bet is not voted; nullptr for IpatBetLock::None.
const char* IpatBetLockText(IpatBetLock lock);

// The numbers of a combination text for the bet type: 単勝/複勝 the text itself, 枠連 two one-digit
// brackets, 馬連/ワイド/馬単 two two-digit horses, ３連複/３連単 three; "" for the rest and for
// any other bet type.
void SplitKumi(int16_t sikiCd, std::string_view kumiText, std::string& kumi1, std::string& kumi2,
               std::string& kumi3);

// The 100-yen units of a stake text ("1,200" gives 12), halves to even; nothing when the text is
// not a number or the units do not fit 32 bits.
std::optional<int32_t> Maisuu(std::string_view stake);

// The largest number of units the vote page's unit box takes.
inline constexpr int32_t kMaxMaisuu = 9999;

// True when the stake text is a positive whole multiple of 100 yen of at most kMaxMaisuu units.
bool IsVotableStake(std::string_view stake);

// True when the combination text is a valid bet of the type given as text ("0".."7"): horses
// "01".."18", brackets "1".."8", the right count, distinct horses for every type but 枠連.
bool IsVotableKumi(std::string_view sikiCd, std::string_view kumiText);

// The program's clock (ProgramClock.h) as the purchase list writes a vote's time: "yyyy/mm/dd hh:mm:ss".
std::string VoteTimeText();

}  // namespace kestrova
