/*
 * Checks a program file, then starts it as a process that lives on independently of this one. Each
 * failure fills error with a message naming the program; success leaves error untouched.
 */
#include "ui/common/QtProgramLauncher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace kestrova {

bool QtProgramLauncher::start(const std::string& program, const std::vector<std::string>& arguments,
                              std::string& error) {
    const QFileInfo file(QString::fromStdString(program));
    if (!file.isFile()) {
        error = "\"" + program + "\" が見つかりません。";
        return false;
    }
    if (!file.isExecutable()) {
        error = "\"" + program + "\" は実行できません。";
        return false;
    }
    QStringList args;
    for (const std::string& a : arguments) args << QString::fromStdString(a);
    QProcess process;
    // An absolute path keeps a bare name from being searched for in PATH, so the file started is
    // the one checked above.
    process.setProgram(file.absoluteFilePath());
    process.setArguments(args);
    process.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        error = "\"" + program + "\" を起動できません: " + process.errorString().toStdString();
        return false;
    }
    return true;
}

}  // namespace kestrova
