#include "updater/basMain.h"

#include <ctime>
#include <exception>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/Globals.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "updater/Class_InternetConnection.h"
#include "updater/PopUpWindow.h"
#include "updater/ProcessTable.h"
#include "updater/UpdaterLauncher.h"
#include "updater/UpdateArgument.h"
#include "updater/UpdateFiles.h"
#include "updater/UrlFileDownloader.h"

namespace kestrova {

std::string TargetExeName;
std::string TargetExeFolder;
PopUpWindow* PopUpForm = nullptr;

namespace {

constexpr const char* kAppName = "VtUpdater";
constexpr const char* kDoneMessage = "アップデートが完了しました。アプリケーションを起動します。";
constexpr const char* kRestoredMessage =
    "アップデートに失敗しました。元のバージョンのアプリケーションを起動します。";
constexpr const char* kRestoreFailedMessage =
    "アップデートに失敗し、元のプログラムを戻せませんでした。次のバックアップから戻してください。\n";
constexpr const char* kNotUpdatedMessage =
    "アップデートに失敗しました。現在のバージョンのアプリケーションを起動します。";
constexpr const char* kStartFailedMessage = "アプリケーションを起動できませんでした。\n";

void info(const std::string& marker) {
    AppLog.InfoLog(std::string(kAppName) + marker);
}
void mainError(const std::string& text) {
    LogProcError("Main", text);
}

void doEvents(const UpdaterServices& s) {
    if (s.popUp) s.popUp->doEvents();
}

// How often the busy window's events run while a step works beside it.
constexpr std::chrono::milliseconds kEventSlice{40};

// Runs a blocking step (a transfer, a file copy) on a worker thread while the busy window's events
// run, so that the window stays drawn and its bar moves. Returns when the step is done; what it
// throws is thrown here. The step bounds its own time (the transfer's time-outs), and each wait
// for it here lasts one slice. The step must not use the window or show a message.
void whileDrawn(const UpdaterServices& s, const std::function<void()>& step) {
    std::packaged_task<void()> task(step);
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    while (done.wait_for(kEventSlice) != std::future_status::ready) doEvents(s);
    worker.join();
    done.get();
    doEvents(s);
}

// The log line of the REVNIW setting: its value and the way of downloading it selects.
std::string revniwLine(const std::string& revniw) {
    const std::string way = revniw == "10" ? "：接続を開いて分割して受信します。" : "：一括してダウンロードします。";
    if (revniw.empty()) return "ダウンロード方式の設定REVNIWを読めませんでした" + way;
    return "ダウンロード方式の設定REVNIW=" + revniw + way;
}

// True when both name the same folder (also through a link or another spelling).
bool sameFolder(const std::filesystem::path& a, const std::string& b) {
    if (b.empty()) return false;
    if (a.lexically_normal() == std::filesystem::path(b).lexically_normal()) return true;
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

void closePopUp() {
    if (PopUpForm) PopUpForm->kill();
    PopUpForm = nullptr;
}

// Set once this run has tried to start the program again, so that it is started at most once.
bool g_programStartTried = false;

// Starts the installed program; a failure is logged and shown.
void startProgram(const UpdaterServices& s, const std::string& exePath) {
    g_programStartTried = true;
    std::string error;
    if (s.launcher && s.launcher->start(exePath, error)) return;
    mainError("起動に失敗しました：" + error);
    MsgError(kStartFailedMessage + exePath, nullptr, kAppName);
}

// After the program was ended and the replacement failed: the installed executable becomes the
// backup again unless it still is, and the program is started again.
UpdateOutcome restoreAndRestart(const UpdaterServices& s, const std::string& exePath,
                                const std::string& backupPath) {
    UpdateFiles& files = *s.files;
    if (!files.sameContent(exePath, backupPath)) {
        std::string error;
        if (!files.replaceExecutable(backupPath, exePath, error)) {
            mainError("復元に失敗しました：" + error);
            closePopUp();
            MsgError(kRestoreFailedMessage + backupPath, nullptr, kAppName);
            if (files.exists(exePath)) startProgram(s, exePath);
            return UpdateOutcome::RestoreFailed;
        }
        info("元のプログラムを復元しました。");
    }
    closePopUp();
    MsgWarning(kRestoredMessage, kAppName);
    startProgram(s, exePath);
    return UpdateOutcome::Restored;
}

// The running program ended itself to let the update run: a failure before the replacement leaves
// the installed program as it was and starts it again, so the user is never left without it.
UpdateOutcome keepOldAndRestart(const UpdaterServices& s, const std::string& exePath) {
    closePopUp();
    MsgWarning(kNotUpdatedMessage, kAppName);
    if (s.files->exists(exePath)) startProgram(s, exePath);
    return UpdateOutcome::NotUpdated;
}

// A refused argument or an error before the end of the sequence: Kestrova has already ended
// itself, so the installed program is started again (when it is there), with the message.
void handBackToProgram(const UpdaterServices& s) {
    closePopUp();
    if (g_programStartTried) return;
    try {
        MsgWarning(kNotUpdatedMessage, kAppName);
        const std::string exePath = JoinPath(InstallFolder(), s.programExeName);
        if (s.files && s.files->exists(exePath)) startProgram(s, exePath);
    } catch (const std::exception& e) {
        mainError(e.what());
    }
}

// The stamp for this run's download and backup: the time, with "-2", "-3"… added when a file of
// that name already exists, so that no earlier download or backup is overwritten.
std::string freeStamp(const UpdaterServices& s, const std::string& tempFolder,
                      const std::string& backupFolder, const std::string& exeName) {
    const std::string base = s.stamp ? s.stamp() : LocalStamp();
    std::string stamp = base;
    for (int n = 2; s.files->exists(JoinPath(tempFolder, exeName + "." + stamp)) ||
                    s.files->exists(JoinPath(backupFolder, exeName + "." + stamp));
         ++n)
        stamp = base + "-" + std::to_string(n);
    return stamp;
}

}  // namespace

std::string LocalStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char text[16];
    std::strftime(text, sizeof(text), "%Y%m%d%H%M%S", &tm);
    return text;
}

void InitLogging() {
    ConfigureProgramLog(AppLog);
    info("起動しました。");
}

bool psubGetProcessName(ProcessTable& processes, int processId) {
    try {
        AppLog.TraceLog("psubGetProcessName");
        if (processId == processes.selfId()) return false;
        const auto exe = processes.executablePath(processId);
        if (!exe) return false;
        const std::filesystem::path path(*exe);
        if (Trim(path.filename().string()) != Trim(TargetExeName)) return false;
        // Only the program of the install being updated, run by this user.
        if (!sameFolder(path.parent_path(), TargetExeFolder)) return false;
        const auto user = processes.userId(processId);
        if (!user || *user != processes.selfUserId()) return false;
        return processes.requestEnd(processId);
    } catch (const std::exception& e) {
        LogProcError("psubGetProcessName", e.what());
        return false;
    }
}

bool ProcessLst(const UpdaterServices& s) {
    try {
        AppLog.TraceLog("ProcessLst");
        ProcessTable& table = *s.processes;
        std::vector<int> ended;
        for (const int pid : table.processIds())
            if (psubGetProcessName(table, pid)) ended.push_back(pid);

        // Waits until every ended process has exited or the time is up; returns those left.
        const auto waitFor = [&](std::vector<int> pids, std::chrono::milliseconds timeout) {
            std::chrono::milliseconds waited{0};
            for (;;) {
                std::erase_if(pids, [&](int pid) { return !table.isRunning(pid); });
                if (pids.empty() || waited >= timeout) return pids;
                table.pause(s.pollInterval);
                doEvents(s);
                waited += s.pollInterval;
            }
        };
        std::vector<int> left = waitFor(ended, s.endTimeout);
        if (left.empty()) return true;
        for (const int pid : left) table.forceEnd(pid);
        left = waitFor(left, s.killTimeout);
        for (const int pid : left)
            LogProcError("ProcessLst", "プロセスを終了できませんでした：" + std::to_string(pid));
        return left.empty();
    } catch (const std::exception& e) {
        LogProcError("ProcessLst", e.what());
        return false;
    }
}

UpdateOutcome Main(const std::string& commandLine, const UpdaterServices& s) {
    try {
        InitLogging();
    } catch (...) {
        // The log never throws; a failure here still lets the update run.
    }
    bool popUpShown = false;
    g_programStartTried = false;
    try {
        AppLog.TraceLog("Main");
        info("実行中１...");
        if (!s.processes || !s.launcher || !s.files) throw std::runtime_error("services missing");

        const UpdateArgument arg = UpdateArgument::Parse(commandLine, s.programExeName);
        if (arg.status == UpdateArgument::Status::Empty) {
            mainError("引数なし");
            handBackToProgram(s);
            return UpdateOutcome::Refused;
        }
        info("実行中２...");
        if (arg.status == UpdateArgument::Status::TooFewFields) {
            mainError("異常終了");
            mainError("引数の項目が足りません。");
            handBackToProgram(s);
            return UpdateOutcome::Refused;
        }
        if (arg.status != UpdateArgument::Status::Ok) {
            mainError("引数が不正");
            handBackToProgram(s);
            return UpdateOutcome::Refused;
        }
        info("実行中３...");

        const std::string installFolder = InstallFolder();
        const std::string backupFolder = JoinPath(installFolder, "backup");
        const std::string tempFolder = JoinPath(installFolder, "temp");
        const std::string exePath = JoinPath(installFolder, arg.UpdateExeName);

        PopUpForm = s.popUp;
        if (PopUpForm) {
            PopUpForm->showBusy();
            popUpShown = true;
        }
        doEvents(s);

        std::string revniw;
        if (GetIniSetting(JoinPath(installFolder, "Kestrova.Ini"), "SYS_ENV", "REVNIW", "", revniw)) {
            revniw = Trim(revniw);
            if (revniw.empty()) revniw = "9";
        } else {
            revniw.clear();
        }
        Revniw = revniw;
        info(revniwLine(revniw));
        info("実行中４...");

        std::string stamp;
        std::string downloadPath;
        if (revniw == "10") {
            Class_InternetConnection connection;
            connection.setURL(arg.downloadUrl());
            if (!connection.OpenConnection("GET")) {
                mainError("接続に失敗しました：" + connection.ErrorDescription());
                return keepOldAndRestart(s, exePath);
            }
            bool sent = false;
            whileDrawn(s, [&] { sent = connection.SendRequest(""); });
            if (!sent) {
                mainError("リクエスト送信に失敗：" + connection.ErrorDescription());
                return keepOldAndRestart(s, exePath);
            }
            const int status = connection.StatusCode();
            if (status < 200 || status > 299) {
                mainError("接続エラー：ステータスコード" + std::to_string(status));
                mainError("接続エラー：" + connection.ErrorDescription());
                return keepOldAndRestart(s, exePath);
            }
            info("実行中５...");
            stamp = freeStamp(s, tempFolder, backupFolder, arg.UpdateExeName);
            downloadPath = JoinPath(tempFolder, arg.UpdateExeName + "." + stamp);
            std::string description;
            int32_t rc = 0;
            whileDrawn(s, [&] { rc = UrlFileDownloader::saveBody(connection, downloadPath, description); });
            if (rc == UrlFileDownloader::kFileFailed) {
                mainError("異常終了");
                mainError(description);
                return keepOldAndRestart(s, exePath);
            }
            if (rc != 0) {
                mainError("ダウンロードが不完全です：" + description);
                return keepOldAndRestart(s, exePath);
            }
        } else {
            info("実行中５...");
            stamp = freeStamp(s, tempFolder, backupFolder, arg.UpdateExeName);
            downloadPath = JoinPath(tempFolder, arg.UpdateExeName + "." + stamp);
            std::string description;
            const int32_t rc = UrlFileDownloader().download(
                arg.downloadUrl(), downloadPath, description,
                [&](const std::function<void()>& step) { whileDrawn(s, step); });
            if (rc != 0) {
                mainError("ファイルDLに失敗：" + std::to_string(rc));
                mainError(description);
                return keepOldAndRestart(s, exePath);
            }
        }

        info("実行中６...");
        const std::string backupPath = JoinPath(backupFolder, arg.UpdateExeName + "." + stamp);
        std::string error;
        bool backedUp = false;
        whileDrawn(s, [&] { backedUp = s.files->copyToNewFile(exePath, backupPath, error); });
        if (!backedUp) {
            mainError("異常終了");
            mainError(error);
            return keepOldAndRestart(s, exePath);
        }

        // From here on the running program is ended: every failure puts it back and starts it.
        info("実行中７...");
        TargetExeName = arg.UpdateExeName;
        TargetExeFolder = installFolder;
        ProcessLst(s);

        try {
            info("実行中８...");
            bool replaced = false;
            whileDrawn(s, [&] { replaced = s.files->replaceExecutable(downloadPath, exePath, error); });
            if (!replaced) throw std::runtime_error(error);
        } catch (const std::exception& e) {
            mainError("異常終了");
            mainError(e.what());
            return restoreAndRestart(s, exePath, backupPath);
        }

        info("実行中９...");
        closePopUp();
        info("正常終了しました。");
        MsgInfo(kDoneMessage, kAppName);
        startProgram(s, exePath);
        return UpdateOutcome::Updated;
    } catch (const std::exception& e) {
        mainError("異常終了");
        mainError(e.what());
    } catch (...) {
        mainError("異常終了");
    }
    if (popUpShown) closePopUp();
    handBackToProgram(s);
    return UpdateOutcome::NotUpdated;
}

}  // namespace kestrova
