#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kestrova {

// The character rule of contest handle names. Blanks (half- and full-width) are removed and the
// text is converted to full width; then every character must take two bytes in Shift-JIS and be
// none of the refused symbols (the list the server refuses, "＂", and the full-width forms
// ＇ ＼ ～ that the conversion makes of ' \ ~). On success `text` becomes the converted text
// (an empty text passes); otherwise it is left as it was.
bool MojiChk(std::string& text);

// The contest handle-name dialog without its window: the state it shows and what its buttons do.
// The handle lives in CORVANEHDID / CORVANEHDNM (section USE_OPT4 of the settings file).
//
// Registration and look-up send their request only after the user's confirmations (MsgQuestion)
// and report every outcome with MsgInfo. While a request runs, `busy` is true and the busy
// listener is told, so the window can disable its buttons and refuse to close.
class ContestHandleForm {
public:
    // The exact texts of the dialog.
    static constexpr const char* kRegisteredNotice = "ハンドルネームは登録済です。";

    // Chooses the state from CORVANEHDID: no handle (0 or less) or handle set.
    void Form_Load();

    // The registration button with the text box's content.
    void cmd_HDREG_Click();
    // The look-up button.
    void cmd_HDSET_Click();
    // The link buttons 0 to 2 open the contest site's pages 100 to 102; other indexes do nothing.
    void cmdLnk_Click(int index);

    // What the window shows.
    std::string text;            // the handle-name box
    bool locked = false;         // the box is read-only and both buttons are disabled
    bool noticeVisible = false;  // "ハンドルネームは登録済です。"
    bool focusBox = false;       // set when a step asks for the focus on the box; the window clears it
    bool busy = false;

    std::function<void(bool busy)> onBusy;

private:
    void lock(const std::string& name);
    void setBusy(bool on);
    // Stores the handle in both keys and the globals. False (told to the user) when a write failed.
    bool storeHandle(int32_t id, const std::string& name);
    // False, after a message naming the missing member mail address (USE_ENV UD), when there is
    // none: `action` is "登録" or "設定".
    bool memberMailSet(const std::string& action);
};

}  // namespace kestrova
