/*
 * Edits the analysis options: the data items to use, the marks that count for each of three finish
 * places, and a strength for up to six items. InitF creates the controls, then mDataAls loads
 * m_model from store grid 80 and the ini file and fills them. Item ticks go into the model at each
 * click, while the check boxes and lists reach it only through collect when the settings are
 * confirmed. CmdOK_Click closes the window after a successful save; cancelling closes it without
 * saving, and the edits go with the window.
 */
#include "ui/analysis/frmUserOpt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "analysis/AnalysisBoard.h"
#include "core/GridHelpers.h"
#include "core/Paths.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "racedata/frmDG.h"
#include "racefiles/ListColors.h"
#include "ui/analysis/WindowTrap.h"
#include "ui/common/GridView.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/MainWindows.h"

namespace kestrova {

// Set by OpenUserOptForm and null again once the window is destroyed, so that at most the current
// window is reached through it.
frmUserOpt* UserOptForm = nullptr;

namespace {

constexpr const char* kWindow = "frmUserOpt";

// Check boxes from left to right: Tarsel, the seven marks, 激1, 激2, 激3.
constexpr std::array<int, 11> kBoxOrder = {8, 0, 1, 2, 3, 4, 5, 6, 7, 9, 10};
// Indexed by the position in the model's candidate rows, not by the place on screen: position 8 is
// Tarsel, which kBoxOrder puts first. Reordering the captions would attach them to other marks'
// settings.
constexpr std::array<const char*, 11> kBoxCaptions = {"◎", "○",   "▲",      "注",  "△",  "▽",
                                                      "☆", "激1", "Tarsel", "激2", "激3"};

}  // namespace

void OpenUserOptForm(QtWindowRegistry& windows, frmDG& store) {
    // A window that is already open is only brought to the front, so edits not yet saved in it are
    // kept.
    if (FormLdChk("frmUserOpt", 0) && UserOptForm) {
        UserOptForm->raise();
        UserOptForm->activateWindow();
        return;
    }
    UserOptForm = new frmUserOpt(windows, store);
    // Has to come before the parent is looked up: the window is created without one, and if it has
    // a frame afterwards, the frame is what must be moved.
    MainWindows::ShowInArea(UserOptForm);
    // Beside the side panel.
    QWidget* frame = UserOptForm->parentWidget() ? UserOptForm->parentWidget() : UserOptForm;
    // The panel's measures are in twips, 15 to a pixel: a left edge of 0 and a width of 3000 put
    // the frame at x 200.
    frame->move((PnlLeft + PnlWidth) / 15, PnlTop / 15);
}

frmUserOpt::frmUserOpt(QtWindowRegistry& windows, frmDG& store) : QWidget(nullptr), m_store(store) {
    setAttribute(Qt::WA_DeleteOnClose);
    windows.add(this, QStringLiteral("frmUserOpt"));
    // The signal comes from the base destructor, when the derived part is already gone, so the
    // captured pointer is only compared and not used. The comparison keeps a newer window's
    // pointer from being cleared.
    connect(this, &QObject::destroyed, [self = this] {
        if (UserOptForm == self) UserOptForm = nullptr;
    });
    AppLog.InfoLog("frmUserOpt:Form_Load");
    InitF();
}

void frmUserOpt::InitF() {
    TrapHandler(this, kWindow, "InitF", [&] {
        setWindowTitle(QStringLiteral("ユーザー設定"));
        auto* layout = new QVBoxLayout(this);
        auto* head = new QHBoxLayout;
        head->addWidget(new QLabel(QStringLiteral("①必要なデータ（指数）を選択して下さい")));
        auto* cmdChk = new QPushButton(QStringLiteral("選択データ（指数）確認"));
        connect(cmdChk, &QPushButton::clicked, this, [this] { cmdChk_Click(); });
        head->addStretch();
        head->addWidget(cmdChk);
        layout->addLayout(head);
        m_view = new GridView(m_grid, this);
        m_view->setObjectName(QStringLiteral("GridDataSel"));
        m_view->setGridWordWrap(true);
        // Room for the rows of 2900 and 300 twips that mDataAls sets up, plus 24 pixels; the code
        // row above them has height 0.
        m_view->setMinimumHeight(GridView::twipsToPixels(2900 + 300) + 24);
        connect(m_view, &GridView::cellClicked, this, [this](int r, int c) { GridDataSel_Click(r, c); });
        layout->addWidget(m_view);

        auto* lower = new QHBoxLayout;
        auto* left = new QVBoxLayout;
        left->addWidget(new QLabel(QStringLiteral("②印→着候補の設定")));
        const char* frames[] = {"１着候補に含める印をチェックして下さい",
                                "２着候補に含める印をチェックして下さい",
                                "３着候補に含める印をチェックして下さい"};
        for (int k = 0; k < 3; ++k) {
            auto* frame = new QGroupBox(QString::fromUtf8(frames[k]));
            auto* row = new QHBoxLayout(frame);
            for (int pos : kBoxOrder) {
                // Boxes are created in screen order but stored under their model position, so the
                // first box of a frame is m_chk[k][8]. The loops that load and collect them can
                // then use the same index as the model.
                m_chk[k][pos] = new QCheckBox(QString::fromUtf8(kBoxCaptions[pos]));
                if (pos == 7 || pos == 9 || pos == 10)
                    m_chk[k][pos]->setStyleSheet(QStringLiteral("color: red"));
                row->addWidget(m_chk[k][pos]);
            }
            left->addWidget(frame);
        }
        lower->addLayout(left);
        auto* right = new QVBoxLayout;
        right->addWidget(new QLabel(QStringLiteral("③データ（指数）強度設定")));
        auto* fraJK = new QGroupBox(QStringLiteral("データ（指数）強度設定（６つまで設定可能）"));
        auto* rows = new QGridLayout(fraJK);
        rows->addWidget(new QLabel(QStringLiteral("データ（指数）")), 0, 1);
        rows->addWidget(new QLabel(QStringLiteral("強度")), 0, 2);
        const char* digits[] = {"１．", "２．", "３．", "４．", "５．", "６．"};
        for (int n = 0; n < 6; ++n) {
            rows->addWidget(new QLabel(QString::fromUtf8(digits[n])), n + 1, 0);
            m_cmbSel[n] = new QComboBox;
            m_cmbJK[n] = new QComboBox;
            auto* cls = new QPushButton(QStringLiteral("クリア"));
            connect(cls, &QPushButton::clicked, this, [this, n] { cmdCLS_Click(n); });
            rows->addWidget(m_cmbSel[n], n + 1, 1);
            rows->addWidget(m_cmbJK[n], n + 1, 2);
            rows->addWidget(cls, n + 1, 3);
        }
        right->addWidget(fraJK);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        m_cmdOK = new QPushButton(QStringLiteral("設定する"));
        auto* cancel = new QPushButton(QStringLiteral("キャンセル"));
        connect(m_cmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
        connect(cancel, &QPushButton::clicked, this, [this] {
            AppLog.TraceLog("frmUserOpt:CmdCAN_Click");
            close();
        });
        buttons->addWidget(m_cmdOK);
        buttons->addWidget(cancel);
        right->addLayout(buttons);
        lower->addLayout(right);
        layout->addLayout(lower);

        // Needs the grid view and the lists from above, and must run before the check boxes are
        // set, since it loads the candidates they show.
        mDataAls();
        for (int k = 0; k < 3; ++k)
            for (int pos = 0; pos < 11; ++pos) m_chk[k][pos]->setChecked(m_model.candidates()[k][pos]);
        resize(1100, 560);
    });
}

void frmUserOpt::mDataAls() {
    TrapHandler(this, kWindow, "mDataAls", [&] {
        Grid* pre = nullptr;
        m_store.SetGridData(80, pre);
        m_model.load(pre, IniFilePath());
        const auto& items = m_model.items();
        m_grid.setRedraw(false);
        m_grid.clear();
        // The fixed rows are set to 0 before the resize and to 2 after it, so that there are not
        // more fixed rows than rows at any step between.
        m_grid.setFixedRows(0);
        m_grid.setRows(3);
        // One column remains even without items. It stays blank, and GridDataSel_Click ignores it
        // because it checks against the number of items.
        m_grid.setCols(std::max<int>(1, static_cast<int>(items.size())));
        m_grid.setFixedRows(2);
        m_grid.setFixedCols(0);
        // The code row is kept at height 0: it is not seen, but paintTick reads it to tell whether
        // a column has a code.
        m_grid.setRowHeight(0, 0);
        m_grid.setRowHeight(1, 2900);
        m_grid.setRowHeight(2, 300);
        for (size_t c = 0; c < items.size(); ++c) {
            const int col = static_cast<int>(c);
            m_grid.setText(0, col, items[c].code);
            m_grid.setText(1, col, items[c].title);
            auto& tick = m_grid.mutableFormat(2, col);
            tick.foreColor = listcolors::kRed;
            tick.bold = true;
            tick.alignment = listcolors::kAlignCenterCenter;
            // Without a saved choice the titles keep the grid's fixed-cell colour.
            if (m_model.choiceSaved()) paintTick(col);
        }
        m_grid.setRedraw(true);
        if (m_grid.rows() > 2) {
            for (int c = 0; c < m_grid.cols(); ++c) sAutoColWidth(m_grid, m_measurer, c);
        }
        m_view->applySizes();
        const auto data = m_model.dataEntries();
        const auto strengths = UserOptionsModel::strengthEntries();
        for (int n = 0; n < 6; ++n) {
            m_cmbSel[n]->clear();
            m_cmbJK[n]->clear();
            for (const auto& e : data)
                m_cmbSel[n]->addItem(QString::fromStdString(UserOptionsModel::entryText(e)),
                                     QString::fromStdString(e.value));
            for (const auto& e : strengths)
                m_cmbJK[n]->addItem(QString::fromStdString(UserOptionsModel::entryText(e)),
                                    QString::fromStdString(e.value));
            // findData gives -1 for a saved code that is no longer among the entries, and this is
            // raised to 0, the first entry. Confirming the window then puts that entry's value
            // into the model in place of the old code.
            m_cmbSel[n]->setCurrentIndex(
                std::max(0, m_cmbSel[n]->findData(QString::fromStdString(m_model.rows()[n].code))));
            m_cmbJK[n]->setCurrentIndex(
                std::max(0, m_cmbJK[n]->findData(QString::fromStdString(m_model.rows()[n].weight))));
        }
    });
}

// Shows the model's tick for one column; col must be a valid item index, and the code row must be
// filled already.
void frmUserOpt::paintTick(int col) {
    const bool ticked = m_model.items()[col].ticked;
    m_grid.setText(2, col, ticked ? "ν" : "");
    // A column that is neither ticked nor has a code keeps the header colour it has.
    if (ticked || !m_grid.text(0, col).empty())
        listcolors::SetBackColor(m_grid, 1, col, ticked ? alscolor::kChosenHeader : alscolor::kPlainHeader);
}

void frmUserOpt::GridDataSel_Click(int row, int col) {
    TrapHandler(this, kWindow, "GridDataSel_Click", [&] {
        if (row != 2 || col < 0 || col >= static_cast<int>(m_model.items().size())) return;
        // paintTick reads the tick back from the model, so the toggle has to come first.
        m_model.toggle(col);
        paintTick(col);
    });
}

void frmUserOpt::cmdChk_Click() {
    // Asks the model as it stands: item ticks are already in it, but changes to the check boxes
    // and lists are not there before CmdOK_Click.
    TrapHandler(this, kWindow, "cmdChk_Click", [&] { MsgInfo(m_model.checkText(), "データ確認"); });
}

void frmUserOpt::cmdCLS_Click(int index) {
    TrapHandler(this, kWindow, "cmdCls_Click", [&] {
        // Only the two controls go back to their first entries; the model's row keeps its old
        // values until collect runs.
        m_cmbSel[index]->setCurrentIndex(0);
        m_cmbJK[index]->setCurrentIndex(0);
    });
}

// Copies the check boxes and the six rows of lists into the model, overwriting what was loaded. It
// takes each entry's data, not its text; a list without a current item gives an empty string.
void frmUserOpt::collect() {
    for (int k = 0; k < 3; ++k)
        for (int pos = 0; pos < 11; ++pos) m_model.candidates()[k][pos] = m_chk[k][pos]->isChecked();
    for (int n = 0; n < 6; ++n)
        m_model.rows()[n] = {m_cmbSel[n]->currentData().toString().toStdString(),
                             m_cmbJK[n]->currentData().toString().toStdString()};
}

void frmUserOpt::CmdOK_Click() {
    bool saved = false;
    TrapHandler(this, kWindow, "CmdOK_Click", [&] {
        collect();
        std::optional<UserOptionsModel::Refusal> refusal;
        saved = m_model.ok(IniFilePath(), &refusal);
        // The refusal names the row and which of its two lists is concerned: row 2 with strength
        // set puts the focus on the third strength list.
        if (refusal) (refusal->strength ? m_cmbJK : m_cmbSel)[refusal->row]->setFocus();
    });
    // Stays false when the model does not save or the action ends early, so the window remains
    // open with the entries for correction.
    if (saved) close();
}

}  // namespace kestrova
