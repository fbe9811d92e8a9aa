/*
 * Runs the export window from ticked lists to a finished TARGET frontier JV export. The
 * constructor builds the controls, then InitF() fills the lists and restores the saved ticks and
 * folder. cmd_TFJVOut_Click() checks the ticks, asks for confirmation, gathers everything into a
 * TfjvExportChoice and hands it to TfjvCsvExport, whose lines return through LogOut(). m_exporting
 * is the shared state: setBusy() sets it together with the controls, and the export, close and
 * reject paths test it. cmd_Close_Click() writes the settings back.
 */
#include "ui/tfjv/frmTFLink.h"

#include <QCloseEvent>
#include <QDate>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTime>
#include <QToolButton>
#include <exception>

#include "core/AlsDataLists.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "racedata/RaceDataGlobals.h"
#include "tfjv/TfLinkChoices.h"
#include "tfjv/TfjvCsvExport.h"
#include "ui/common/ButtonCaption.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/common/WindowCloseGuard.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/SysCfgSettings.h"

namespace kestrova {

namespace {

constexpr int kTwips = 15;  // twips per pixel
constexpr const char* kSection = "USE_OPT5";

// Whole-number division drops the remainder: a width of 2300 twips becomes 153 pixels, 4935
// becomes exactly 329.
QRect twips(int left, int top, int width, int height) {
    return QRect(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
}

QString q(const std::string& text) { return QString::fromStdString(text); }

QListWidget* tickList(QWidget* parent, const char* name, const QRect& where, const QFont& font) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromUtf8(name));
    list->setGeometry(where);
    list->setFont(font);
    // The keys stand 50 blanks after the caption: clipped, never elided into sight.
    list->setTextElideMode(Qt::ElideNone);
    // Without this bar the user has no handle to scroll sideways to the keys.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return list;
}

// Replaces the list's items. Giving the list as the item's parent appends it, so rows keep the
// order of `items`, which the tick vectors rely on.
void fill(QListWidget* list, const std::vector<std::string>& items) {
    list->clear();
    for (const std::string& text : items) {
        auto* item = new QListWidgetItem(q(text), list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // An item shows a check box only once it has a check state, so the unticked state must be
        // set explicitly.
        item->setCheckState(Qt::Unchecked);
    }
}

}  // namespace

frmTFLink::frmTFLink(QtWindowRegistry& windows, QWidget* parent, std::string currentYY)
    : QDialog(parent), m_currentYY(std::move(currentYY)) {
    // An export cannot be stopped part way: a close asked for meanwhile is done once it has ended.
    WindowCloseGuard::install(this);
    windows.add(this, QStringLiteral("frmTFLink"));
    setWindowTitle(QStringLiteral("蓄積データ外部出力"));
    setModal(true);
    setFixedSize(14565 / kTwips, 9960 / kTwips);
    // Two digits only, so a date in 2031 gives "31".
    if (m_currentYY.empty()) m_currentYY = QDate::currentDate().toString(QStringLiteral("yy")).toStdString();
    buildControls();
    AppLog.InfoLog("frmTFLink:Form_Load");
    // A failure while filling is logged and the window still opens, with whatever was filled up to
    // then.
    try {
        InitF();
    } catch (const std::exception& e) {
        SetMousePointer(1);
        LogProcError("frmTFLink:Form_Load", e.what());
    }
}

frmTFLink::~frmTFLink() = default;

// Creates the controls and connects them; the lists stay empty and the two main buttons have no
// caption until InitF() runs. Positions are the twips values passed through twips(), and those
// inside the group box count from the box's own corner.
void frmTFLink::buildControls() {
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto label = [this](const char* name, const char* text, const QRect& where) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QString::fromUtf8(name));
        l->setGeometry(where);
        return l;
    };
    label("lbl_TTL1", "　開催日データ選択", twips(120, 240, 4935, 330));
    m_thisW = tickList(this, "lst_ThisW", twips(120, 600, 4935, 2610), fixed);
    label("lbl_TTL2", "　データ（指数）選択", twips(120, 3600, 2300, 330));
    m_on = new QPushButton(QStringLiteral("全てオン"), this);
    m_on->setObjectName(QStringLiteral("cmd_On"));
    m_on->setGeometry(twips(2520, 3555, 1215, 375));
    m_off = new QPushButton(QStringLiteral("全てオフ"), this);
    m_off->setObjectName(QStringLiteral("cmd_Off"));
    m_off->setGeometry(twips(3840, 3555, 1215, 375));
    m_dataSel = tickList(this, "lst_DataSel", twips(120, 3960, 4935, 5925), fixed);

    struct Help {
        int index;
        const char* text;
        QRect where;
    };
    // The rows stand in screen order from top to bottom; `index` only goes into the object name,
    // so the first row becomes "Lbl_Help(3)".
    const Help helps[] = {
        {3, "● 開催日データ選択について", twips(5280, 240, 9015, 300)},
        {4, "※ 『過去データ』は複数選択できません、必要な開始年を選択して下さい。", twips(5280, 540, 9015, 300)},
        {7, "※ 『過去データ』の出力にはご利用の環境により異なりますが、数十分から数時間かかります。", twips(5280, 840, 9015, 300)},
        {5, "※ 『過去データ』の最新は毎週木曜日に更新されます。", twips(5280, 1140, 9015, 300)},
        {6, "※ 『過去データ』と『今週データ』は同時選択できません。", twips(5280, 1440, 9015, 300)},
        {1, "● 予想／結果コメント出力データ選択", twips(5280, 2280, 9015, 300)},
        {2, "※ Tarselは『2015年1月～』 の", twips(11400, 2640, 3000, 300)},
        {0, "    『過去データ』のみの出力と", twips(11400, 2940, 3000, 300)},
        {8, "    なります。", twips(11400, 3240, 3000, 300)},
    };
    // The temporary byte array lives until the call ends, and label() copies the name into a
    // QString, so the pointer does not outlast its data.
    for (const Help& h : helps)
        label(QStringLiteral("Lbl_Help(%1)").arg(h.index).toUtf8().constData(), h.text, h.where);
    m_ykCom = tickList(this, "lst_YKcom", twips(5280, 2640, 6015, 2610), fixed);

    auto* frame = new QGroupBox(QStringLiteral("TARGET frontier JV 出力設定"), this);
    frame->setObjectName(QStringLiteral("Fra_TFJVOut"));
    frame->setGeometry(twips(5280, 5640, 9015, 1335));
    auto* title = new QLabel(QStringLiteral("TARGET frontier JVがインストールされてるフォルダ"), frame);
    title->setObjectName(QStringLiteral("lblTFJVTLT"));
    title->setFont(fixed);
    title->setGeometry(twips(240, 330, 8000, 300));
    // Only a first text: InitF() replaces it with TFJV_Path, even when that is empty.
    m_path = new QLineEdit(QStringLiteral("C:\\TFJV"), frame);
    m_path->setObjectName(QStringLiteral("txt_TFJVPath"));
    m_path->setFont(fixed);
    m_path->setGeometry(twips(240, 720, 7920, 390));
    m_folderButton = new QToolButton(frame);
    m_folderButton->setObjectName(QStringLiteral("cmd_TFJV_SGN"));
    m_folderButton->setText(QStringLiteral("…"));
    m_folderButton->setToolTip(QStringLiteral("フォルダを選択"));
    m_folderButton->setGeometry(twips(8280, 690, 450, 450));

    m_out = new QPushButton(this);
    m_out->setObjectName(QStringLiteral("cmd_TFJVOut"));
    m_out->setGeometry(twips(5280, 7200, 1815, 495));
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("cmd_Close"));
    m_close->setGeometry(twips(12480, 7200, 1815, 495));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // them. With this off for both, Enter in the folder box neither starts the export nor closes
    // the window.
    m_close->setAutoDefault(false);
    m_out->setAutoDefault(false);
    m_log = new QListWidget(this);
    m_log->setObjectName(QStringLiteral("lst_Log"));
    m_log->setGeometry(twips(5160, 7800, 9255, 2085));

    connect(m_on, &QPushButton::clicked, this, [this] { cmd_On_Click(); });
    connect(m_off, &QPushButton::clicked, this, [this] { cmd_Off_Click(); });
    connect(m_folderButton, &QToolButton::clicked, this, [this] { cmd_TFJV_SGN_Click(); });
    connect(m_out, &QPushButton::clicked, this, [this] { cmd_TFJVOut_Click(); });
    connect(m_close, &QPushButton::clicked, this, [this] { cmd_Close_Click(); });
}

// Fills the lists first and ticks them afterwards: the tick vectors are made for the number of
// rows, and fill() would reset any ticks set earlier.
void frmTFLink::InitF() {
    AppLog.TraceLog("frmTFLink:InitF");
    // Kept as a member because the export later gets the same templates from which the day list
    // was made.
    m_pageTemplates = TfPageTemplates();
    fill(m_thisW, ThisWItems(m_pageTemplates, AnalysisDaysText, m_currentYY));
    // Has to stay ahead of the two fills below, which read the code and name lists.
    SplitAlsDataLists();
    fill(m_ykCom, YKcomItems(AlsDataCDLst, AlsDataNMLst));
    fill(m_dataSel, DataSelItems(AlsDataCDLst, AlsDataNMLst));
    int centred = 2;
    // Colour numbers hold red in the lowest byte, so 0x00C000 is green and 0x0000FF on the next
    // button is red.
    DrawBtnCaption(*m_out, "TFJV出力", 0x00C000u, centred, true);  // RGB(0, 192, 0)
    DrawBtnCaption(*m_close, "閉 じ る", 0x0000FFu, centred, true);  // RGB(255, 0, 0)
    m_path->clear();
    m_path->setText(q(TFJV_Path));

    std::string dtsl, yscm;
    GetIniSetting(IniFilePath(), kSection, "TFJV_DTSL", "", dtsl);
    GetIniSetting(IniFilePath(), kSection, "TFJV_YSCM", "", yscm);
    // Trimmed before use, because the length tests below count characters and stray blanks would
    // change the result.
    dtsl = Trim(dtsl);
    yscm = Trim(yscm);
    setTicks(m_dataSel, DtslTicks(dtsl, static_cast<size_t>(m_dataSel->count())));
    // The first row becomes current only for a stored text of 50 or 51 characters; with any other
    // length, such as an empty text, no row is selected here. The comment list does the same for
    // exactly 10.
    if (dtsl.size() == 50 || dtsl.size() == 51) m_dataSel->setCurrentRow(0);
    setTicks(m_ykCom, YscmTicks(yscm, static_cast<size_t>(m_ykCom->count())));
    if (yscm.size() == 10) m_ykCom->setCurrentRow(0);
}

// The same stamped line goes to the list and to the program's log; emptying the list writes
// nothing to the log.
void frmTFLink::LogOut(const std::string& text) {
    if (text.empty()) {
        m_log->clear();
    } else {
        const std::string line = QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString() + "  " + text;
        auto* item = new QListWidgetItem(q(line), m_log);
        // The new item is the last one, so this keeps the end of the list in view as lines arrive.
        m_log->scrollToItem(item, QAbstractItemView::PositionAtTop);
        AppLog.InfoLog(line);
    }
    // Gives the window a chance to paint the new line while the export is still at work. Events
    // can therefore be handled in the middle of an export, which is why the handlers test
    // m_exporting.
    DoEvents();
}

// Returns the keys of the ticked rows in list order, cut from the item text by ItemKey(). Callers
// pass 13 for the day list and 3 for the data and comment lists.
std::vector<std::string> frmTFLink::tickedKeys(const QListWidget* list, size_t keyLength) {
    std::vector<std::string> keys;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            keys.push_back(ItemKey(list->item(i)->text().toStdString(), keyLength));
    return keys;
}

// Gives one entry per row, ticked or not, so that an index in the result is the row number.
std::vector<bool> frmTFLink::ticks(const QListWidget* list) {
    std::vector<bool> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->checkState() == Qt::Checked);
    return out;
}

// Stops at the shorter of the two: with 48 rows and 50 ticks the last two are ignored, and with 50
// rows and 48 ticks the last two rows keep their state.
void frmTFLink::setTicks(QListWidget* list, const std::vector<bool>& ticks) {
    for (int i = 0; i < list->count() && static_cast<size_t>(i) < ticks.size(); ++i)
        list->item(i)->setCheckState(ticks[static_cast<size_t>(i)] ? Qt::Checked : Qt::Unchecked);
}

bool frmTFLink::lst_ThisW_Chk() {
    try {
        // The namespace is spelled out because the method of the same name would otherwise hide
        // the free function that makes the decision. From the data and comment lists it needs only
        // whether anything is ticked.
        const ThisWCheck check = kestrova::lst_ThisW_Chk(tickedKeys(m_thisW, 13), !tickedKeys(m_dataSel, 3).empty(),
                                               !tickedKeys(m_ykCom, 3).empty());
        // Mode and start year are taken over even when the check refuses, so they are meaningful
        // for an export only after a true result.
        m_thisWMode = check.ThisWMode;
        m_pastStartYY = check.PastStartYY;
        if (!check.ok) {
            MsgInfo(check.message);
            (check.focus == ThisWCheck::Focus::DataSel ? m_dataSel : m_thisW)->setFocus();
        }
        return check.ok;
    } catch (const std::exception& e) {
        LogProcError("frmTFLink:lst_ThisW_Chk", e.what());
        // A check that failed with an exception counts as a refusal, so no export starts.
        return false;
    }
}

void frmTFLink::cmd_TFJV_SGN_Click() {
    AppLog.TraceLog("frmTFLink:cmd_TFJV_SGN_Click");
    // Starts as the box's present text and may be changed by the call; it goes back into the box
    // only for Chosen, so any other outcome leaves the box as it was.
    std::string folder = m_path->text().toStdString();
    if (ChooseTfjvFolder(folder) == TfjvFolderChoice::Chosen) m_path->setText(q(folder));
}

void frmTFLink::cmd_On_Click() {
    AppLog.InfoLog("frmTFLink:cmd_On_Click");
    // The vector is as long as the list, so every row is covered whatever its present state.
    setTicks(m_dataSel, std::vector<bool>(static_cast<size_t>(m_dataSel->count()), true));
    m_dataSel->setCurrentRow(0);
}

void frmTFLink::cmd_Off_Click() {
    AppLog.InfoLog("frmTFLink:cmd_Off_Click");
    setTicks(m_dataSel, std::vector<bool>(static_cast<size_t>(m_dataSel->count()), false));
    m_dataSel->setCurrentRow(0);
}

// Switches the flag and the controls together, so they cannot disagree. The log list is not among
// the controls, so it can still be scrolled during an export.
void frmTFLink::setBusy(bool busy) {
    m_exporting = busy;
    for (QWidget* w : std::initializer_list<QWidget*>{m_thisW, m_dataSel, m_ykCom, m_path, m_folderButton, m_on,
                                                      m_off, m_out, m_close})
        w->setEnabled(!busy);
}

// Every refusal and every declined question returns before setBusy(true), so those paths have
// nothing to undo.
void frmTFLink::cmd_TFJVOut_Click() {
    AppLog.InfoLog("frmTFLink:cmd_TFJVOut_Click");
    if (m_exporting) return;
    // Declared outside the try block, so it lasts through the questions, the export, the final
    // message and the catch block, and ends on each return.
    WindowCloseGuard::Busy busy(this);
    try {
        if (!lst_ThisW_Chk()) return;
        // Trimming serves only this test, so a folder of blanks counts as unset; the export gets
        // the text as typed.
        if (Trim(m_path->text().toStdString()).empty()) {
            MsgInfo("[TARGET frontier JV] のインストールフォルダが未設定です。");
            return;
        }
        // Mode 1 is this week's data and takes one confirmation. The other branch is the past
        // data, which can run for hours and cannot be stopped, so it takes two.
        if (m_thisWMode == 1) {
            if (MsgQuestion("今週データを出力します。\r\n既にあるデータは上書きされます。\r\n\r\n出力してよろしいですか？") !=
                mb::kResultYes)
                return;
        } else {
            if (MsgQuestion("過去データを出力します。\r\nこの処理はご利用のパソコンスペック・通信環境等と選択したデータ数によって\r\n"
                            "異なりますが、数十分～数時間かかります。\r\n\r\n又、既にあるデータは上書きされます。\r\n\r\n"
                            "出力してよろしいですか？") != mb::kResultYes)
                return;
            if (MsgQuestion("過去データ出力処理は途中で中止することは、できません。\r\n\r\n本当に開始してよろしいですか？") !=
                mb::kResultYes)
                return;
        }
        TfjvExportChoice choice;
        choice.folder = m_path->text().toStdString();
        choice.ThisWMode = m_thisWMode;
        choice.PastStartYY = m_pastStartYY;
        choice.TfPageTmpl = m_pageTemplates;
        for (const std::string& key : tickedKeys(m_thisW, 13))
            if (key.size() == 13) choice.thisWeekPages.push_back(key);
        choice.dataCodes = tickedKeys(m_dataSel, 3);
        const std::vector<bool> comments = ticks(m_ykCom);
        // Copies up to the shorter of the two lengths, so neither a short nor a long comment list
        // runs past the end of the other.
        for (size_t i = 0; i < comments.size() && i < choice.comments.size(); ++i) choice.comments[i] = comments[i];

        setBusy(true);
        SetMousePointer(0);
        // The callback holds `this`; the exporter is local to this block and is gone before the
        // window can be.
        TfjvCsvExport exporter(std::move(choice), [this](const std::string& line) { LogOut(line); });
        const TfjvExportOutcome outcome = exporter.TFJV_CsvOut();
        SetMousePointer(1);
        // The controls are released before the result is shown, so the window behind the message
        // is usable again as soon as it is answered.
        setBusy(false);
        const std::string message = CsvExportMessage(outcome);
        if (!message.empty()) MsgInfo(message);
    } catch (const std::exception& e) {
        SetMousePointer(1);
        // Without this a failed export would leave m_exporting set, with the controls disabled and
        // the window refusing to close. It does no harm when the exception came before
        // setBusy(true).
        setBusy(false);
        LogProcError("frmTFLink:cmd_TFJVOut_Click", e.what());
    }
}

void frmTFLink::cmd_Close_Click() {
    if (m_exporting) return;
    // The global is set before anything is written, so the next window opened in this run shows
    // the folder even if the file could not be saved.
    TFJV_Path = m_path->text().toStdString();
    const std::string ini = IniFilePath();
    // The writes are chained: the first one that fails skips those after it, while those before it
    // stay written.
    const bool saved = WriteIniSetting(ini, kSection, "TFJV_Path", TFJV_Path) &&
                       WriteIniSetting(ini, kSection, "TFJV_DTSL", DtslText(ticks(m_dataSel))) &&
                       WriteIniSetting(ini, kSection, "TFJV_YSCM", YscmText(ticks(m_ykCom)));
    if (!saved) {
        LogProcError("frmTFLink:cmd_Close_Click", "The settings could not be written to " + ini);
        MsgInfo("設定を保存できませんでした。");
    }
    // Reached after a failed save too: the user is told, and the window closes all the same.
    accept();
}

void frmTFLink::closeEvent(QCloseEvent* event) {
    if (m_exporting) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape arrives here directly. The normal closeEvent() also ends here, with m_exporting already
// false, and so goes straight on to QDialog.
void frmTFLink::reject() {
    if (m_exporting) {
        close();  // Esc during the export: held until it has ended
        return;
    }
    QDialog::reject();
}

void ShowTfLink(QtWindowRegistry& windows, QWidget* parent) {
    try {
        // Lives on the stack and is destroyed on return; the next opening starts afresh from
        // TFJV_Path and the stored ticks.
        frmTFLink dialog(windows, parent);
        dialog.exec();
    } catch (const std::exception& e) {
        LogProcError("TFLink_Show", e.what());
    }
}

}  // namespace kestrova
