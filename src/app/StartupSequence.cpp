#include "app/StartupSequence.h"

#include <exception>

#include "app/StartupPages.h"
#include "app/StartupWindows.h"
#include "core/Encoding.h"
#include "core/Globals.h"
#include "core/IniFile.h"
#include "core/InstallFolders.h"
#include "core/Paths.h"
#include "core/ProgramLauncher.h"
#include "core/ProgramVersion.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/UpdateHandOver.h"
#include "core/UserInterface.h"

namespace kestrova {

namespace {
// Characters from..from+count-1 (1-based, UTF-16 code units), as far as the text reaches.
std::string midChars(const std::string& text, size_t from, size_t count) {
    const std::u16string u = Utf8ToUtf16(text);
    if (from - 1 >= u.size()) return {};
    return Utf16ToUtf8(u.substr(from - 1, count));
}

std::string readTrimmedOrEmpty(const char* section, const char* key) {
    std::string value;
    GetIniSetting(IniFilePath(), section, key, "", value);
    return Trim(value).empty() ? std::string() : value;
}
}  // namespace

void StartupSequence::InitLogging() {
    ConfigureProgramLog(AppLog);
}

bool mDir() {
    AppLog.TraceLog("mDir");
    std::string error;
    if (MakeInstallFolders(InstallFolder(), error)) return true;
    MsgWarning("mDir<<" + error + ">>");
    return false;
}

std::string UpdateQuestion() {
    const std::string crlf = "\r\n";
    return std::string(kProductName) + "の最新バージョンにアップデートが可能です。" + crlf +  //
           "現在のバージョン：" + AppVersion + crlf +                                         //
           "最新のバージョン：" + LatestVersion + crlf +                                      //
           "リリース日：" + midChars(ReleaseStamp, 1, 4) + "年" + midChars(ReleaseStamp, 5, 2) + "月" +
           midChars(ReleaseStamp, 7, 2) + "日" + crlf +  //
           crlf +                                        //
           "いますぐアップデートを行いますか？" + crlf;
}

std::string UpdaterPath() {
    return JoinPath(InstallFolder(), "VtUpdater");
}

std::string UpdateHandOverProblem() {
    for (const std::string* field : {&UpdateBaseUrl, &UpdateFileName, &UpdateExeName}) {
        if (field->empty() || field->find(',') != std::string::npos)
            return "アップデート情報が正しくありません。";
    }
    if (!InstalledExeName(UpdateExeName, kProductName))
        return "実行ファイル名 \"" + UpdateExeName + "\" は使えません。";
    const std::string address = DownloadAddress(UpdateBaseUrl, UpdateFileName);
    const std::string problem = DownloadAddressProblem(address);
    if (!problem.empty()) return "ダウンロード先 \"" + address + "\" は使えません。" + problem;
    return {};
}

bool StartUpdater(std::string& error) {
    error = UpdateHandOverProblem();
    if (!error.empty()) return false;
    return StartProgram(UpdaterPath(), {UpdateBaseUrl + "," + UpdateFileName + "," + UpdateExeName}, &error);
}

bool StartupSequence::Main() {
    if (!m_lock.acquire(InstallFolder())) return false;
    try {
        return runSteps();
    } catch (const std::exception& e) {
        LogProcError("Main", e.what());
        MsgError(std::string("<<") + e.what() + ">>", nullptr, kProductName);
    } catch (...) {
        LogProcError("Main", "unknown error");
        MsgError("<<unknown error>>", nullptr, kProductName);
    }
    return false;
}

bool StartupSequence::runSteps() {
    InitLogging();
    AppLog.InfoLog("アプリケーションが起動しました。");
    AppLog.TraceLog("Main");

    m_windows.showSplash();
    m_windows.wait(m_splashDelayMs);
    m_windows.killSplash();

    AppLog.InfoLog("Main:mDir");
    if (!mDir()) {
        MsgError("フォルダの作成に失敗しました。プログラムを終了します。", nullptr, kProductName);
        return false;
    }

    AppVersion = kProgramVersion;
    AppLog.InfoLog(AppVersion);
    AppLog.InfoLog(kBuildStamp);

    // A failed read leaves Revniw empty, which selects https.
    Revniw.clear();
    std::string revniw;
    if (GetIniSetting(IniFilePath(), "SYS_ENV", "REVNIW", "", revniw)) {
        revniw = Trim(revniw);
        Revniw = revniw.empty() ? "9" : revniw;
    }

    VerChk();
    if (UpdateAvailable == 1 && offerUpdate()) return false;

    AppLog.InfoLog("Main:GetIniSetting");
    MemberMail.clear();
    MemberPass.clear();
    MemberMail = readTrimmedOrEmpty("USE_ENV", "UD");
    MemberPass = readTrimmedOrEmpty("USE_ENV", "PD");

    NewspaperPathKey = GetMast("1");
    TRQSilent = false;

    if (!Get_WeekInfo(1) || !Get_WeekInfo(2)) {
        MsgError("開催日マスタの取得に失敗しました。プログラムを終了します。", nullptr, kProductName);
        return false;
    }
    if (!Get_MsgInfo()) {
        MsgError("重要なお知らせデータの取得に失敗しました。プログラムを終了します。", nullptr, kProductName);
        return false;
    }

    WeekMode = "0";
    m_windows.showMainWindow();
    return true;
}

// Asks whether to update now. True when the updater was started and the program must end.
bool StartupSequence::offerUpdate() {
    // An update the updater would refuse is not offered: after a Yes the program ends.
    const std::string refused = UpdateHandOverProblem();
    if (!refused.empty()) {
        LogProcError("Main", "VtUpdater: " + refused);
        return false;
    }
    if (MsgQuestion(UpdateQuestion(), kProductName) != mb::kResultYes) return false;
    std::string why;
    if (StartUpdater(why)) {
        AppLog.InfoLog("自動アップデートを開始しました。");
        return true;
    }
    LogProcError("Main", "VtUpdater: " + why);
    MsgWarning("自動アップデートを開始できませんでした。\r\n" + why, kProductName);
    return false;
}

}  // namespace kestrova
