/*
 * Checks a contest handle name, registers it or looks up an existing one on the member server, and
 * keeps the result in the settings. Form_Load picks the dialog's state from the stored id; after
 * that the two handle buttons run their checks and questions, send one request between
 * setBusy(true) and setBusy(false), and on success go through lock() and storeHandle().
 * CORVANEHDID and CORVANEHDNM are the shared state that the contest vote sends later. MojiChk
 * rewrites the name to full width, so it has to run before the length check and the request.
 */
#include "tfjv/ContestHandle.h"

#include <exception>
#include <string_view>

#include "core/Encoding.h"
#include "core/Globals.h"
#include "core/IniFile.h"
#include "core/Options.h"
#include "core/Paths.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "core/WebPageOpener.h"
#include "core/WidthConversion.h"
#include "racefiles/ListFile.h"
#include "tfjv/ContestServer.h"

namespace kestrova {

namespace {

constexpr const char* kTypeName = "frmCorvane";

// The symbols the server refuses, as the program holds them, and the ones that the width
// conversion makes of half-width ' \ ~ and " (which the list lacks).
constexpr std::string_view kRefused =
    "＠｀！＃＄％＆’（）＝－￣＾｜＿／＊－＋，．／：；［］｛｝＊＋＜＞？￥ⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩⅰⅱⅲⅳⅴⅵⅶⅷⅸⅹ①②③④⑤⑥⑦⑧⑨⑩⑪⑫⑬⑭⑮"
    "⑯⑰⑱⑲⑳"
    "㊤㊥㊦㊧㊨㍉㍍㌔㌘㌧㌦㍑㌫㌢㎝㎏㎡㏍℡№㍻㍼㍽㍾㈱㈲㈹＂＇＼～";

constexpr int kMaxHandleChars = 20;

// The UTF-8 characters of a text, one string each.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length: below 0x80 one byte, below 0xE0 two, below 0xF0 three,
        // else four. "ア" starts with 0xE3 and is taken as three bytes.
        const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

int QuestionYes(const std::string& text) {
    return MsgQuestion(text, kProductName) == mb::kResultYes;
}

}  // namespace

bool MojiChk(std::string& text) {
    try {
        // Works on a copy, so a refusal leaves the caller's text as typed. "a b" becomes "ａｂ".
        const std::string converted = ToWide(ListFile::RemoveAll(ListFile::RemoveAll(text, " "), "　"));
        for (const std::string& c : Characters(converted)) {
            if (AnsiLenB(c) != 2) return false;
            // Searching bytes is enough here: a whole UTF-8 character cannot match in the middle
            // of another one.
            if (kRefused.find(c) != std::string_view::npos) return false;
        }
        text = converted;
        return true;
    } catch (const std::exception& e) {
        SetMousePointer(1);
        LogProcError(std::string(kTypeName) + "MojiChk", e.what());
        return false;
    }
}

void ContestHandleForm::Form_Load() {
    AppLog.TraceLog(std::string(kTypeName) + ":Form_Load");
    if (CORVANEHDID <= 0) {
        text.clear();
        locked = false;
        noticeVisible = false;
    } else {
        lock(CORVANEHDNM);
    }
}

void ContestHandleForm::lock(const std::string& name) {
    text = name;
    locked = true;
    noticeVisible = true;
}

void ContestHandleForm::setBusy(bool on) {
    // Set before the listener is called, so a listener that reads `busy` sees the new state.
    busy = on;
    if (onBusy) onBusy(on);
}

bool ContestHandleForm::storeHandle(int32_t id, const std::string& name) {
    // The globals are set first, so the handle works in this session even when the file cannot be
    // written.
    CORVANEHDID = id;
    CORVANEHDNM = name;
    const bool ok = WriteIniSetting(IniFilePath(), "USE_OPT4", "CORVANEHDID", std::to_string(id)) &&
                    WriteIniSetting(IniFilePath(), "USE_OPT4", "CORVANEHDNM", name);
    if (!ok) {
        LogProcError(std::string(kTypeName) + ":storeHandle",
                     "the handle could not be written to the settings file");
        MsgInfo(
            "ハンドルネームを設定ファイルに保存できませんでした。\r\n次回の起動後に《ハンドルネーム設定》で再"
            "設定して下さい。",
            kProductName);
    }
    return ok;
}

bool ContestHandleForm::memberMailSet(const std::string& action) {
    // Both pages are asked by the member mail address: without one the server can only refuse, and
    // trying again cannot help.
    if (!Trim(MemberMail).empty()) return true;
    MsgInfo("会員メールアドレスが設定されていない為、ハンドルネームを" + action +
                "できません。\r\n設定ファイル Kestrova.Ini の [USE_ENV] UD に会員メールアドレスを設定して下さい。",
            kProductName);
    return false;
}

void ContestHandleForm::cmd_HDREG_Click() {
    const std::string label = std::string(kTypeName) + ":cmd_HDREG_Click";
    AppLog.TraceLog(label);
    // A set handle or a running request makes the click a no-op, which keeps a second request from
    // starting.
    if (locked || busy) return;
    try {
        // A name of nothing but blanks of either width is no name.
        if (ListFile::RemoveAll(ListFile::RemoveAll(text, " "), "　").empty()) {
            text.clear();
            focusBox = true;
            MsgInfo("ハンドルネームが未入力です。", kProductName);
            return;
        }
        std::string name = Trim(text);
        if (!memberMailSet("登録")) return;
        if (!MojiChk(name)) {
            focusBox = true;
            MsgInfo("ハンドルネームに使用できない文字が含まれています。", kProductName);
            return;
        }
        text = name;
        // Counted after the conversion and without blanks. Each accepted character is one UTF-16
        // unit, so 20 pass and 21 are refused.
        if (Utf8ToUtf16(name).size() > kMaxHandleChars) {
            focusBox = true;
            MsgInfo("ハンドルネームが２０文字を超えています。", kProductName);
            return;
        }
        const std::string head = name +
                                 "　　でハンドルネームを登録します。\r\n\r\n一度、登録したハンドルネームは変"
                                 "更できません。\r\n\r\n";
        if (!QuestionYes(head + "登録してよろしいですか？")) return;
        if (!QuestionYes(head + "本当に登録してよろしいですか？")) return;
        setBusy(true);
        const int32_t r = hdname_create(name);
        setBusy(false);
        // The taken name is told apart before the general failure test; 0 is a failure too, since
        // a handle id is above 0.
        if (r == -2) {
            MsgInfo("指定したハンドルネームは既に使用されています。別のハンドルネームを指定して下さい。",
                    kProductName);
        } else if (r <= 0) {
            MsgInfo("ハンドルネーム登録処理で通信エラー等が発生しました。再度、登録処理を行って下さい。",
                    kProductName);
        } else {
            // Locked before the write: the server has the name by now, so the box stays closed
            // even if the settings file cannot be written.
            lock(name);
            if (storeHandle(r, name)) MsgInfo("ハンドルネームを登録しました。", kProductName);
        }
    } catch (const std::exception& e) {
        // An exception may come between the two setBusy calls; without this the dialog would stay
        // busy and ignore later clicks.
        setBusy(false);
        SetMousePointer(1);
        LogProcError(label, e.what());
    }
}

void ContestHandleForm::cmd_HDSET_Click() {
    const std::string label = std::string(kTypeName) + ":cmd_HDSET_Click";
    AppLog.TraceLog(label);
    if (locked || busy) return;
    try {
        if (!memberMailSet("設定")) return;
        if (!QuestionYes("このパソコンにCorvaneに投票できるようにハンドルネームを設定しますか？")) return;
        int32_t id = 0;
        std::string name;
        setBusy(true);
        const int32_t r = HdName_Get(id, name);
        setBusy(false);
        if (r == -3) {
            MsgInfo("ハンドルネームが未登録です。確認して下さい。", kProductName);
        } else if (r == -2) {
            MsgInfo("認証エラーが発生しました。《ハンドルネーム設定処理》", kProductName);
        } else if (r != 1 || id <= 0 || name.empty()) {
            // Code 1 alone is not enough: HdName_Get gives id 0 when the id row is not a number,
            // and the name row may be blank.
            MsgInfo("ハンドルネーム設定処理で通信エラー等が発生しました。再度、設定処理を行って下さい。",
                    kProductName);
        } else {
            lock(name);
            if (storeHandle(id, name)) MsgInfo("ハンドルネームを設定しました。", kProductName);
        }
    } catch (const std::exception& e) {
        setBusy(false);
        SetMousePointer(1);
        LogProcError(label, e.what());
    }
}

void ContestHandleForm::cmdLnk_Click(int index) {
    AppLog.TraceLog(std::string(kTypeName) + ":cmdLnk_Click");
    if (index >= 0 && index <= 2) OpenWebPageForUser(static_cast<int16_t>(100 + index), "");
}

}  // namespace kestrova
