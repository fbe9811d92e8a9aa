#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "purchase/IpatVoteRec.h"

namespace kestrova {

// The record of every IPAT purchase pass, kept so that no bet is ever bought twice or bought
// without being recorded. One file per pass, replaced atomically (flushed to disk) at each change;
// the pass is written before the purchase form is submitted. It holds no secret: the account is
// its index only.
//
// Where the passes live: appdata/IpatJournal holds only the passes that can still matter (open,
// unknown, bought but not yet in the purchase list), so the locks and recovery read a handful of
// files however many passes were voted before. A pass is retired once it is bought and saved, or
// refused, or answered not bought: it is moved whole, by one rename, into
// appdata/IpatJournal/archive/yyyymmdd (the day its id was made), where it stays readable under the
// same file name. A pass found in both places (a move cut short by a copying tool) counts as the
// one in the journal's own folder.
//
// A pass's outcome is one of
//   Submitting  the purchase form is about to be, or was, submitted and no answer has been read;
//   Bought      a receipt whose number is digits and whose bet count is the pass's (or the user
//               said it was bought, with IPAT's receipt number);
//   Refused     the limit text and no receipt: nothing was bought, the rows are free again;
//   Unknown     anything else after the submit: the rows are locked until the user answers;
//   NotBought   the user checked IPAT's record and said it was not bought: the rows are free.
// A bought pass is saved to the race's purchase list exactly once, whoever saves it.
enum class JournalState { Submitting, Bought, Refused, Unknown, NotBought };

// One bet of a pass: the purchase-list row's 26 cells as they were when the pass was entered.
// A bet's identity is its race key, bet type, combination and stake (not its Ｎｏ, which
// deletions renumber).
struct JournalBet {
    std::vector<std::string> cells;

    std::string sikiCd() const;
    std::string kumi() const;
    std::string stake() const;  // the stake in yen as digits, separators removed
    long long stakeYen() const;  // the same as a number; 0 for a stake the vote page never takes
};

// What the bets cost together, in yen: what a pass of them was sent for, whatever its file says.
long long BetsYen(const std::vector<JournalBet>& bets);

struct JournalPass {
    std::string id;
    std::string raceKey;
    std::string acctNo;  // "0".."2"
    // The member the slot named when the pass was sent: a tag the program gave it (IpatMemberTag),
    // never one of its numbers; empty in a pass kept before members were told apart.
    std::string member;
    std::vector<JournalBet> bets;
    long long totalYen = 0;
    JournalState state = JournalState::Submitting;
    std::string receipt;  // digits
    std::string time;     // of the receipt, or of the user's answer
    bool saved = false;
    // When the purchase form was submitted (written before it is): seconds since the epoch and
    // the local time as shown to the user, "yyyy/mm/dd hh:mm:ss".
    long long submittedAt = 0;
    std::string submitted;
    // The bet count a receipt stated when it was not the pass's (-1: none stated).
    int receiptCount = -1;
    // The bets of the pass the user said were not bought when only some were.
    std::vector<JournalBet> released;
    // Given by a recovery only, never kept in the pass's file: the race's other bought passes it
    // saves after this one, oldest first. Their rows are written with this pass's (SaveJournalPass,
    // RewritePassKeeping), so that the saved list's record is compared with the purchase list as
    // their vote left it, whichever of them the disk lost.
    std::vector<JournalPass> recoveredWith;
};

// Writes a bought pass's rows into the race's purchase list; must leave the list as it was when
// the rows are already there.
using JournalSaver = std::function<bool(const JournalPass&, std::string& error)>;

class IpatJournal {
public:
    // The journal in `folder`; Default() is appdata/IpatJournal of the install folder.
    explicit IpatJournal(std::string folder);
    static IpatJournal Default();
    const std::string& folder() const { return m_folder; }

    // Gives the pass a new id, marks it Submitting and writes it. False (with `error`) when it
    // could not be written to disk, or the disk did not confirm it (the file is then removed
    // again, and the removal flushed: a pass never submitted must not come back after a power cut
    // to be asked about; `error` says when the disk did not confirm the removal either): the pass
    // must then not be submitted.
    bool begin(JournalPass& pass, std::string& error);
    // Records the outcome read from the receipt page.
    bool settle(const std::string& id, JournalState state, const std::string& receipt, const std::string& time,
                std::string& error);
    // The user's answer for an Unknown pass: bought (with IPAT's receipt number, digits) or not.
    bool answer(const std::string& id, bool bought, const std::string& receipt, const std::string& time,
                std::string& error);
    // The user's answer that only some bets of an Unknown pass were bought: `bought[k]` tells the
    // k-th bet. The bought ones stay in the pass (Bought, with the receipt number), the others are
    // released; with none bought the pass is NotBought.
    bool answerEach(const std::string& id, const std::vector<bool>& bought, const std::string& receipt,
                    const std::string& time, std::string& error);
    // Records the bet count a receipt stated for a pass whose outcome stays unknown.
    bool noteReceipt(const std::string& id, const std::string& receipt, int count, std::string& error);

    // Every pass, retired ones included, oldest first; files that cannot be read are listed in
    // `damaged` and left alone. Only files named as the journal names them, holding the pass of
    // that name, are passes: any other file is passed over here and set aside by recover().
    // Reads the whole archive: for looking back, never on a vote's path.
    std::vector<JournalPass> passes(std::vector<std::string>* damaged = nullptr) const;
    // The passes not retired (those that can still lock or be saved), oldest first; as passes().
    std::vector<JournalPass> current(std::vector<std::string>* damaged = nullptr) const;
    std::vector<JournalPass> unknown(const std::string& raceKey) const;
    // Why a bet may not be voted now: it is in an Unknown or Submitting pass of the race (it may
    // have been bought), the journal cannot be read whole, it is in a pass bought but not yet
    // written to the race's purchase list (it was bought and will be written), or in a pass bought
    // whose row the purchase list holds but that is not recorded saved yet (written, not confirmed:
    // IpatJournalKeeping.h).
    using Lock = IpatBetLock;
    // The locks of the passes not retired, read once: a vote checks all its rows against it.
    class Locks {
    public:
        Lock lockOf(const std::string& raceKey, const std::string& sikiCd, const std::string& kumi,
                    const std::string& stake) const;

    private:
        friend class IpatJournal;
        bool m_damaged = false;
        std::unordered_map<std::string, Lock> m_bets;  // by race, bet type, combination and stake
    };
    Locks locks() const;
    Lock lockOf(const std::string& raceKey, const std::string& sikiCd, const std::string& kumi,
                const std::string& stake) const {
        return locks().lockOf(raceKey, sikiCd, kumi, stake);
    }
    bool isLocked(const std::string& raceKey, const std::string& sikiCd, const std::string& kumi,
                  const std::string& stake) const {
        return lockOf(raceKey, sikiCd, kumi, stake) != Lock::None;
    }

    // Saves a bought pass through `saver` unless it was saved before; true when it is saved now.
    bool saveOnce(const std::string& id, const JournalSaver& saver, std::string& error) {
        return save(id, saver, error) == Saving::Saved;
    }
    // How saving a bought pass went: saved (recorded so, and retired); failed (`error`); or its rows
    // written, but a change that keeps them (the race's purchase list, its folder, the saved list
    // and its record) not confirmed by the disk: the pass stays in the journal, not saved, so
    // its rows are written again should a power cut take them, until a recovery's rewrite of them
    // is confirmed. A later flush of a file whose flush failed confirms nothing (core/FileIO.h).
    enum class Saving { Saved, Failed, Unconfirmed };
    // With `afresh` (a recovery, which cannot know what an earlier run left unconfirmed) the
    // keeping is written whole again (RewritePassKeeping) before the pass counts as saved. The
    // passes `with` are handed to the saver and the rewrite with it (JournalPass::recoveredWith).
    // Defined with the recovery in IpatJournalKeeping.cpp.
    Saving save(const std::string& id, const JournalSaver& saver, std::string& error, bool afresh = false,
                const std::vector<JournalPass>& with = {});

    // Start-up and before each vote: every Submitting pass becomes Unknown, every bought pass not
    // yet saved is saved, except those `leave` names (their rows wait in the bet window for its
    // own save). The bought passes of one race are saved together: the saver of the oldest gets
    // the others in JournalPass::recoveredWith and writes their rows with its own, so a saver
    // called for a later one may find its rows written. The number of passes it could not deal
    // with (`errors` lists why).
    // It first removes the temporary files a write cut short left behind, and moves every file
    // that is not a pass of this journal (a foreign or a renamed copy, a pass whose id is not its
    // file name) into the folder "aside" beside the passes; removed() and setAside() tell which.
    // Every pass that can no longer matter is retired into the archive (a journal of an earlier
    // layout, holding every pass ever voted, is brought to this one by its first recovery);
    // retired() names those it found settled and moved. A pass that cannot be moved stays where
    // it is, locking nothing.
    int recover(const JournalSaver& saver, std::vector<std::string>& errors,
                const std::function<bool(const JournalPass&)>& leave = {});
    const std::vector<std::string>& removed() const { return m_removed; }
    const std::vector<std::string>& setAside() const { return m_setAside; }
    const std::vector<std::string>& retired() const { return m_retired; }
    // The journal's own files the last recover() could not read or write (a failure of the saver
    // is not among them).
    const std::vector<std::string>& unreadable() const { return m_unreadable; }
    // The bought passes the last recover() wrote (or found written) but whose keeping the disk did
    // not confirm: they stay in the journal, not saved, to be saved again (Saving::Unconfirmed).
    const std::vector<std::string>& unconfirmed() const { return m_unconfirmed; }

    // The pass of that id, in the journal's folder or else in the archive; false when there is
    // none or it cannot be read.
    bool find(const std::string& id, JournalPass& pass) const;
    // Where a retired pass of that id is kept: archive/yyyymmdd/<id>.pass beside the passes.
    std::string archivePathOf(const std::string& id) const;
    // True when the pass can no longer lock or be saved: it is retired once written so.
    static bool isSettled(const JournalPass& pass);

    // Tests: a write of a pass for which `fault` is true fails as a full disk would.
    void setWriteFault(std::function<bool(const JournalPass&)> fault) { m_writeFault = std::move(fault); }
    // Tests: the move of a pass into the archive fails (the process stops there) when `fault` is
    // true for its id.
    void setRetireFault(std::function<bool(const std::string&)> fault) { m_retireFault = std::move(fault); }

private:
    // Writes the pass into the journal's folder and retires it when it is settled; true when the
    // pass is on disk (a failed move leaves it whole in the folder, where recovery retires it).
    bool write(const JournalPass& pass, std::string& error) const;
    // Moves the settled pass into the archive; with `flushNow` the folders are flushed before it
    // returns, else the caller flushes them.
    bool retire(const std::string& id, std::string& error, bool flushNow = true) const;
    std::string pathOf(const std::string& id) const;

    std::string m_folder;
    std::vector<std::string> m_removed, m_setAside, m_retired, m_unreadable, m_unconfirmed;
    std::function<bool(const JournalPass&)> m_writeFault;
    std::function<bool(const std::string&)> m_retireFault;
};

// True when `name` is a pass id as the journal makes them ("yyyymmddhhmmss-nnn").
bool IsJournalPassId(const std::string& name);

const char* JournalStateName(JournalState state);

// The text of a pass's file as the journal writes it.
std::string JournalPassText(const JournalPass& pass);

// The receipt number of a receipt text: the text before "受付時刻：" without "受付番号：", white
// space trimmed; "" unless it is digits only.
std::string ReceiptNumber(const std::string& receiptText);
// The number after "受付ベット数：", -1 when there is none.
int ReceiptBetCount(const std::string& receiptText);

}  // namespace kestrova
