/*
 * Lays out a window with a day menu and six groups of condition lists, and keeps the day that was
 * picked. The constructor registers the window and runs InitF, which reads the days from the store
 * and stops early when there are none, so the condition lists exist only when a day can be chosen.
 * A menu entry leads to ToBar1_ButtonMenuClick, which keeps the date and shows its text. The clear
 * buttons end in clearGroup, which leaves the three lists of a group without a selection.
 */
#include "ui/analysis/frmFindDataAls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/GridHelpers.h"
#include "racedata/frmDG.h"
#include "ui/analysis/WindowTrap.h"
#include "ui/common/QtWindowRegistry.h"

namespace kestrova {

namespace {

constexpr const char* kWindow = "frmFindDataAls";

}  // namespace

frmFindDataAls::frmFindDataAls(QtWindowRegistry& windows, frmDG& store) : QWidget(nullptr) {
    setAttribute(Qt::WA_DeleteOnClose);
    windows.add(this, QStringLiteral("frmFindDataAls"));
    AppLog.InfoLog("frmFindDataAls:Form_Load");
    setWindowTitle(QStringLiteral("分析データ検索"));
    InitF(store);
}

void frmFindDataAls::InitF(frmDG& store) {
    TrapHandler(this, kWindow, "InitF", [&] {
        auto* layout = new QVBoxLayout(this);
        auto* toolbar = new QToolBar(this);
        QAction* close = toolbar->addAction(QStringLiteral("閉じる"));
        close->setObjectName(QStringLiteral("Close"));
        connect(close, &QAction::triggered, this, [this] {
            AppLog.TraceLog("frmFindDataAls:ToBar1_ButtonClick");
            // The local action is also called close and hides the widget's method here, so the
            // call has to go through this.
            this->close();
        });
        toolbar->addSeparator();
        m_kaisai = new QToolButton(toolbar);
        m_kaisai->setObjectName(QStringLiteral("Kaisai"));
        m_kaisai->setText(QStringLiteral("開催日選択"));
        m_kaisai->setToolTip(QStringLiteral("開催日選択"));
        m_kaisai->setPopupMode(QToolButton::InstantPopup);
        toolbar->addWidget(m_kaisai);
        layout->addWidget(toolbar);

        // The nested layouts and labels are created without a parent; adding them to the window's
        // layout hands them over to the window, which deletes them with itself.
        auto* day = new QHBoxLayout;
        day->addWidget(new QLabel(QStringLiteral("開 催 日")));
        m_lblKisaibi = new QLabel;
        day->addWidget(m_lblKisaibi);
        day->addStretch();
        layout->addLayout(day);

        Grid* days = nullptr;
        store.SetGridData(1, days);
        // On this return the day menu and everything below it are left out and the list pointers
        // stay null, which clearGroup has to allow for. The toolbar with its close action already
        // exists.
        if (!days || GridZeroChk(*days) || days->rows() == 0) {
            setWindowTitle(QStringLiteral("今週の番組表は未発表です"));
            return;
        }
        auto* menu = new QMenu(m_kaisai);
        std::string last;
        for (int r = 0; r < days->rows(); ++r) {
            const std::string date = days->text(r, 0).substr(0, 8);
            // Only a repeat of the row just before is dropped, so rows of one day must stand
            // together: 20240106, 20240106, 20240107 give two entries. The entry takes its text
            // from the first row of its day.
            if (date.empty() || date == last) continue;
            last = date;
            const QString key = QString::fromStdString(date + "R"),
                          text = QString::fromStdString(days->text(r, 1));
            QAction* entry = menu->addAction(text);
            entry->setData(key);
            // Key and text are captured by value because these locals are gone by the time the
            // entry is clicked.
            connect(entry, &QAction::triggered, this,
                    [this, key, text] { ToBar1_ButtonMenuClick(key, text); });
        }
        m_kaisai->setMenu(menu);
        m_kaisai->setToolTip(QStringLiteral("▼をクリックして開催日を切替えます"));

        auto* groups = new QGridLayout;
        for (int i = 0; i < 6; ++i) {
            auto* box = new QGridLayout;
            box->addWidget(new QLabel(QStringLiteral("分析データ")), 0, 0);
            box->addWidget(new QLabel(QStringLiteral("条件")), 0, 1);
            box->addWidget(new QLabel(QStringLiteral("印")), 0, 2);
            m_cmbData[i] = new QComboBox;
            m_cmbData[i]->addItem(QStringLiteral("騎手トラック距離３着内率"));
            m_cmbCond[i] = new QComboBox;
            for (const char* c : {"=", ">", ">=", "<", "=<"}) m_cmbCond[i]->addItem(QString::fromUtf8(c));
            m_cmbSgn[i] = new QComboBox;
            for (const char* c : {"◎", "○", "▲", "注", "△", "▽", "☆", "激1", "激2", "激3"})
                m_cmbSgn[i]->addItem(QString::fromUtf8(c));
            auto* cls = new QPushButton(QStringLiteral("ｸﾘｱ"));
            connect(cls, &QPushButton::clicked, this, [this, i] { cmdCLS_Click(i); });
            box->addWidget(m_cmbData[i], 1, 0);
            box->addWidget(m_cmbCond[i], 1, 1);
            box->addWidget(m_cmbSgn[i], 1, 2);
            box->addWidget(cls, 1, 3);
            // Three groups to a row: group 4 goes to row 1, column 1.
            groups->addLayout(box, i / 3, i % 3);
        }
        layout->addLayout(groups);
        // A combo box selects its first item as soon as it is filled, so the groups are cleared
        // once to open with nothing chosen.
        for (int i = 0; i < 6; ++i) clearGroup(i);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(new QPushButton(QStringLiteral("検索実行")));
        buttons->addStretch();
        buttons->addWidget(new QPushButton(QStringLiteral("チェックしたデータを出馬リストに保存")));
        buttons->addStretch();
        auto* allCls = new QPushButton(QStringLiteral("全てクリア"));
        connect(allCls, &QPushButton::clicked, this, [this] { cmdAllCls_Click(); });
        buttons->addWidget(allCls);
        layout->addLayout(buttons);
        layout->addWidget(new QTableWidget(this));  // GridFindRest: the result, not built yet
        m_lblKisaibi->clear();
    });
}

void frmFindDataAls::ToBar1_ButtonMenuClick(const QString& key, const QString& text) {
    TrapHandler(this, kWindow, "ToBar1_ButtonMenuClick", [&] {
        // Undoes the suffix InitF put on the key: 20240106R is kept as 20240106.
        m_date = QString(key).remove(QLatin1Char('R')).toStdString();
        m_lblKisaibi->setText(text);
    });
}

void frmFindDataAls::clearGroup(int index) {
    // The three lists of a group are created together, so testing one of them for null covers all
    // three.
    if (index < 0 || index >= 6 || !m_cmbData[index]) return;
    for (QComboBox* box : {m_cmbData[index], m_cmbCond[index], m_cmbSgn[index]}) box->setCurrentIndex(-1);
}

void frmFindDataAls::cmdCLS_Click(int index) {
    AppLog.InfoLog("frmFindDataAls:cmdCLS_Click");
    clearGroup(index);
}

void frmFindDataAls::cmdAllCls_Click() {
    AppLog.InfoLog("frmFindDataAls:cmdAllCls_Click");
    for (int i = 0; i < 6; ++i) clearGroup(i);
}

}  // namespace kestrova
