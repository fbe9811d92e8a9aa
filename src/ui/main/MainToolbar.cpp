/*
 * Supplies the toolbar's button table and turns the key of a clicked button into work on the
 * windows. The keys in the table are the same strings the click handler compares, so a key changed
 * in one place must change in the other. The handler keeps no state between clicks: it asks the
 * user, reads shared globals such as AnalysisDaysText, TarselDataCount and WeekMode, and hands the
 * window work to MainCommands. A declined question or an unmet condition returns early, and a
 * std::exception from a branch is caught and passed to LogProcError.
 */
#include "ui/main/MainToolbar.h"

#include <exception>
#include <stdexcept>

#include "core/Currency.h"
#include "core/Globals.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "core/WebPageOpener.h"
#include "racedata/RaceDataGlobals.h"

namespace kestrova {

std::vector<MainToolButton> MainToolbar::Buttons(bool corvane) {
    // An empty initialiser yields a button with an empty key, which separator() reports as a
    // separator and which matches no branch of the click handler.
    std::vector<MainToolButton> b = {
        {"End", "I_END", "終了"},
        {},
        {"PanelShow", "I_IPAT_PANEL", "IPATパネル"},
        {"KaisaiInfo", "I_BANGUMI_SELECT", "開催日情報"},
        {},
        {"PreDataDL", "I_ANL_DATA_DL", "分析データ受信"},
        {},
        {"TARSELjkDL", "I_TJKDL", "Tarselファイル受信"},
        {"TRQjkDL", "I_TJKFSEL", "ＴＲＱ軸ファイル取込"},
        {},
        {"GAIBUSISU", "I_TIKUDATA", "蓄積データ外部出力"},
        {},
        {"RefundData", "I_RET_KIN", "払戻データ取得"},
        {"VoteJournal", "I_VOTE_HIST", "投票履歴"},
        {},
        {"IpatCfg", "I_IPAT_CFG", "IPAT環境"},
        {"Env", "I_SETTING", "環境設定"},
        {},
        {"VarInfo", "I_INFO", "バージョン＆ユーザー情報"},
        {"Help", "I_HELP", "ヘルプ"},
        {},
        {"Help2", "I_HELP2", "データ解説書"},
    };
    // Appended at the end, so the positions of the buttons above are the same with the switch on
    // or off.
    if (corvane) {
        b.push_back({});
        b.push_back({});
        b.push_back({"Corvane", "I_Corvane", "Corvane参加設定"});
    }
    return b;
}

void MainToolbar::ToBar1_ButtonClick(const std::string& key, MainCommands& commands) {
    constexpr const char* kLabel = "frmMain:ToBar1_ButtonClick";
    AppLog.TraceLog(kLabel);
    static const std::string kPreDataQuestion = "の分析データが受信可能です。\r\n受信開始しますか？";
    try {
        if (key == "End") {
            // Any answer but yes returns before AppClosing is touched, so a declined end leaves no
            // trace.
            if (MsgQuestion("終了してよろしいですか？", kProductName) != mb::kResultYes) return;
            // Set before anything unloads, so the bet window does not reopen the calendar.
            AppClosing = true;
            if (!commands.unloadKaime()) {
                // The bet window stays (its save question was dismissed, or a vote runs): the
                // program goes on. Held under one of its waits, its close is carried out with the
                // end once the wait is over.
                AppClosing = false;
                return;
            }
            commands.unloadMain();
        } else if (key == "KaisaiInfo") {
            commands.reopenKaisai();
        } else if (key == "PanelShow") {
            commands.reopenPanel();
        } else if (key == "GAIBUSISU") {
            commands.showTfLink();
        } else if (key == "PreDataDL") {
            SetMousePointer(0);
            commands.storeGetGridData(grid_id::PreDataCheck);
            SetMousePointer(1);
            // Tested after the grid request above and before the question below, because the
            // question's text begins with these days and would name none if it were empty.
            if (AnalysisDaysText.empty()) {
                MsgInfo("受信可能な分析データはありません。");
                return;
            }
            if (MsgQuestion(AnalysisDaysText + kPreDataQuestion, kProductName) != mb::kResultYes) return;
            commands.runPreDataDownload();
            MsgInfo("受信完了しました。");
        } else if (key == "TARSELjkDL") {
            if (TarselDataCount < 1) {
                MsgInfo("Tarselデータは未発表です。");
                return;
            }
            commands.storeGetGridData(grid_id::TRQ);
            // A loaded calendar is rebuilt so that its board is filled again after the request; a
            // closed one is not opened by this button.
            if (commands.kaisaiLoaded()) commands.reopenKaisai();
        } else if (key == "TRQjkDL") {
            commands.runTrqImport();
            if (commands.kaisaiLoaded()) commands.reopenKaisai();
            commands.focusMain();
        } else if (key == "RefundData") {
            // WeekMode is read as a number: 0 is this week.
            const auto mode = ParseCurrency(WeekMode);
            // Text that does not parse as a number is not taken as 0: the throw lands in the catch
            // below, so it is logged and no refund window opens.
            if (!mode) throw std::runtime_error("Type mismatch (WeekMode)");
            // Compared by value with a zero Currency, so "0" and "0.0" would count alike once
            // parsed, and any other number is refused with the message.
            if (*mode != Currency()) {
                MsgInfo("過去の開催モードでは払戻データ取得はできません。");
                return;
            }
            commands.reopenRefundData();
        } else if (key == "VoteJournal") {
            commands.reopenVoteHist();
        } else if (key == "IpatCfg") {
            commands.showIpatCfg();
        } else if (key == "Env") {
            commands.showSysCfg();
        } else if (key == "VarInfo") {
            commands.reopenAbout();
        } else if (key == "Help") {
            OpenWebPageForUser(1, "");
        } else if (key == "Help2") {
            OpenWebPageForUser(8, "");
        } else if (key == "Corvane") {
            commands.showCorvane();
        }
    } catch (const std::exception& e) {
        LogProcError(kLabel, e.what());
    }
}

}  // namespace kestrova
