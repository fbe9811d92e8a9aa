/*
 * Builds and runs the version and user information window. The constructor registers the window
 * and calls Form_Load, which creates the controls, connects the three buttons and fills in the
 * texts. The button handlers log their call and catch exceptions themselves, so none escapes into
 * Qt's event loop. Closing the window also deletes it, and the destructor then clears the global
 * AboutForm.
 */
#include "ui/main/frmAbout.h"

#include <QFont>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <exception>
#include <filesystem>
#include <vector>

#include "core/Globals.h"
#include "core/Paths.h"
#include "core/ProgramLauncher.h"
#include "core/ProgramVersion.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "core/WebPageOpener.h"
#include "ui/common/GridView.h"
#include "ui/common/QtWindowRegistry.h"

namespace kestrova {

// Points to the open window or is null; the destructor resets it, so code that uses it must test
// it first.
frmAbout* AboutForm = nullptr;

namespace {

// The layout below is given in twips; going through GridView's conversion keeps this window at the
// same scale as the grids.
int px(int twips) {
    return GridView::twipsToPixels(twips);
}

QRect twipsRect(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}

// The product picture: the name on a dark green field above a thin rail.
QPixmap productPicture(const QSize& size) {
    // A new QPixmap has undefined content, so the gradient fill below has to cover the whole area
    // before anything else is drawn.
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    QLinearGradient field(0, 0, 0, size.height());
    field.setColorAt(0.0, QColor(0x1f, 0x5c, 0x3a));
    field.setColorAt(1.0, QColor(0x0e, 0x33, 0x1f));
    p.fillRect(pixmap.rect(), field);
    p.setPen(QPen(QColor(0xf2, 0xf2, 0xf2), 3));
    // The rail keeps 40 pixels from the left, right and bottom edges and so follows the size,
    // whereas the two texts sit at fixed heights.
    p.drawLine(40, size.height() - 40, size.width() - 40, size.height() - 40);
    p.setFont(QFont(QStringLiteral("Sans Serif"), 36, QFont::Bold));
    p.setPen(Qt::white);
    p.drawText(QRect(0, 30, size.width(), 80), Qt::AlignCenter, QStringLiteral("Kestrova"));
    p.setFont(QFont(QStringLiteral("Sans Serif"), 12));
    p.setPen(QColor(0xd8, 0xe8, 0xd8));
    p.drawText(QRect(0, 110, size.width(), 30), Qt::AlignCenter, QStringLiteral("JRA 馬券作成支援"));
    return pixmap;
}

// A plain box with OK only, titled with the product name.
void plainMessage(const std::string& text) {
    // Without a message box service nothing is shown and the call simply returns.
    if (MessageBoxService* boxes = CurrentMessageBoxService()) boxes->show(text, kProductName, mb::kOk);
}

}  // namespace

frmAbout::frmAbout(QtWindowRegistry& windows, QWidget* parent) : QWidget(parent, Qt::Dialog) {
    // close() therefore destroys the object, so it must be created with new, and no pointer to it
    // may be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    windows.add(this, QStringLiteral("frmAbout"));
    Form_Load();
}

frmAbout::~frmAbout() {
    // The test keeps a window that is being destroyed from clearing the pointer when it already
    // refers to another one.
    if (AboutForm == this) AboutForm = nullptr;
}

// Works through the version part by part between the dots: "1.02.0003" becomes "Ver. 1.2.3". Empty
// parts and parts with other characters, such as "05b", are kept as they are, and an empty version
// gives just "Ver. ".
std::string frmAbout::VersionText(std::string_view version) {
    std::string out = "Ver. ";
    size_t start = 0;
    while (true) {
        const size_t dot = version.find('.', start);
        std::string_view part =
            version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // A number is shown without its leading zeros; anything else as it is.
        if (!part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos) {
            // A part of zeros only has no first nonzero digit; it becomes "0" and not an empty
            // text.
            const size_t first = part.find_first_not_of('0');
            part = first == std::string_view::npos ? std::string_view("0") : part.substr(first);
        }
        out += part;
        // Leaving here, before the dot is added, keeps the last part without a trailing dot.
        if (dot == std::string_view::npos) break;
        out += '.';
        start = dot + 1;
    }
    return out;
}

// Exceptions end here and do not reach the constructor, so after a failure the window still
// exists, with only the controls made up to that point.
void frmAbout::Form_Load() {
    try {
        AppLog.InfoLog("frmAbout:Form_Load");
        setFixedSize(px(7200), px(4700));

        picIcon = new QLabel(this);
        picIcon->setObjectName(QStringLiteral("picIcon"));
        picIcon->setGeometry(twipsRect(0, 0, 7200, 3150));
        // The picture is painted to the label's size, so setGeometry has to come before this line.
        picIcon->setPixmap(productPicture(picIcon->size()));

        QFont accountFont(QStringLiteral("ＭＳ ゴシック"));
        accountFont.setPointSizeF(11.25);
        lblVersion = new QLabel(this);
        lblVersion->setObjectName(QStringLiteral("lblVersion"));
        lblVersion->setGeometry(twipsRect(120, 3240, 1575, 255));
        lblADDR = new QLabel(this);
        lblADDR->setObjectName(QStringLiteral("lblADDR"));
        lblADDR->setGeometry(twipsRect(120, 3600, 6975, 255));
        lblPass = new QLabel(this);
        lblPass->setObjectName(QStringLiteral("lblPass"));
        lblPass->setGeometry(twipsRect(120, 3840, 3975, 375));
        // Only the two account lines get this font; the version line keeps the window's own.
        lblADDR->setFont(accountFont);
        lblPass->setFont(accountFont);

        cmdEULA = new QPushButton(QStringLiteral("使用許諾契約書"), this);
        cmdEULA->setObjectName(QStringLiteral("cmdEULA"));
        cmdEULA->setGeometry(twipsRect(192, 4200, 1740, 345));
        cmdOK = new QPushButton(QStringLiteral("OK"), this);
        cmdOK->setObjectName(QStringLiteral("cmdOK"));
        cmdOK->setGeometry(twipsRect(3960, 4200, 1380, 345));
        // Makes Enter press OK while no other button has the focus.
        cmdOK->setDefault(true);
        cmdSysInfo = new QPushButton(QStringLiteral("ｼｽﾃﾑ情報(&S)..."), this);
        cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
        cmdSysInfo->setGeometry(twipsRect(5640, 4200, 1380, 345));
        // With this as the context object, Qt drops the connections when the window is destroyed,
        // so the lambdas cannot run on a deleted window.
        connect(cmdEULA, &QPushButton::clicked, this, [this] { cmdEULA_Click(); });
        connect(cmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
        connect(cmdSysInfo, &QPushButton::clicked, this, [this] { cmdSysInfo_Click(); });

        // The title also carries the install folder, which shows which installed copy is running.
        setWindowTitle(QStringLiteral("バージョン＆ユーザー情報") + QStringLiteral(" [") +
                       QString::fromStdString(InstallFolder()) + QStringLiteral("]"));
        lblVersion->setText(QString::fromStdString(VersionText(kProgramVersion)));
        lblADDR->clear();
        lblPass->clear();
        lblADDR->setText(QStringLiteral("メールアドレス：") + QString::fromStdString(MemberMail));
        lblPass->setText(QStringLiteral("    パスワード：") + QString::fromStdString(MemberPass));
    } catch (const std::exception& e) {
        SetMousePointer(1);
        LogProcError("frmAbout:Form_Load", e.what());
    }
}

void frmAbout::cmdEULA_Click() {
    try {
        AppLog.InfoLog("frmAbout:cmdEULA_Click");
        OpenWebPageForUser(10, "");
    } catch (const std::exception& e) {
        SetMousePointer(1);
        LogProcError("frmAbout:cmdEULA_Click", e.what());
    }
}

void frmAbout::cmdSysInfo_Click() {
    try {
        AppLog.InfoLog("frmAbout:cmdSysInfo_Click");
        StartSysInfo();
    } catch (const std::exception& e) {
        SetMousePointer(1);
        LogProcError("frmAbout:cmdSysInfo_Click", e.what());
    }
}

void frmAbout::CmdOK_Click() {
    try {
        AppLog.InfoLog("frmAbout:CmdOK_Click");
        // With WA_DeleteOnClose Qt defers the deletion to the event loop, so the handler can still
        // return normally after this call.
        close();
    } catch (const std::exception& e) {
        SetMousePointer(1);
        LogProcError("frmAbout:CmdOK_Click", e.what());
    }
}

// Looks up no key: it empties value and answers false, which leads StartSysInfo to its
// kSysInfoUnavailable message.
bool frmAbout::GetKeyValue(uint32_t, const std::string&, const std::string&, std::string& value) {
    value.clear();
    return false;
}

// Asks for the program's full path first and for the folder of MSINFO32.EXE second; when neither
// is found, the user gets a message and nothing is started.
void frmAbout::StartSysInfo() {
    std::string program;
    std::string folder;
    if (!GetKeyValue(kHkeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", program)) {
        std::error_code ec;
        if (GetKeyValue(kHkeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO", folder) &&
            std::filesystem::is_regular_file(JoinPath(folder, "MSINFO32.EXE"), ec)) {
            program = JoinPath(folder, "MSINFO32.EXE");
        } else {
            plainMessage(kSysInfoUnavailable);
            return;
        }
    }
    // A program that fails to start gives the same message as one that was not found.
    if (!StartProgram(program, {})) plainMessage(kSysInfoUnavailable);
}

}  // namespace kestrova
