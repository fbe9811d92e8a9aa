/*
 * Shows a betting panel whose state lives in the selection engine, and passes the user's clicks to
 * it. The constructor builds the controls and connects their clicks to forward(), which runs the
 * matching engine call, has sync() copy the engine's panel back into the widgets, and then calls
 * m_after. Qt emits clicked for a press but not for setChecked(), so that copying starts no
 * further round. Row heights are handled apart from this, at construction, on showing and after a
 * font or style change.
 */
#include "ui/bet/SelectionPanelView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <vector>

#include "bet/RaceLabels.h"
#include "core/SsLogging.h"
#include "selection/SelectionEngine.h"
#include "ui/common/WindowCloseGuard.h"

namespace kestrova {

namespace {

// With auto-exclusion off, a click on a button already selected unchecks it in Qt; the sync() that
// follows restores what the engine holds.
QRadioButton* option(const char* text, const QString& name, QWidget* parent) {
    auto* b = new QRadioButton(QString::fromUtf8(text), parent);
    b->setObjectName(name);
    b->setAutoExclusive(false);  // the engine decides what is selected
    return b;
}

// A control that the bet type and mode show or hide keeps its place while hidden: the panel, and
// the window around it, has one size for every bet type and mode, the size it opens with.
void keepPlaceWhenHidden(QWidget* w) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

// Red: the colour of a failure's text.
const QColor kFailureColour(255, 0, 0);

QString indexed(const char* base, int i) {
    return QStringLiteral("%1_%2").arg(QString::fromUtf8(base)).arg(i);
}

}  // namespace

SelectionPanelView::SelectionPanelView(SelectionEngine& engine, QWidget* parent)
    : QWidget(parent), m_engine(engine) {
    setObjectName(QStringLiteral("SelectionPanel"));
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(2);

    auto* options = new QHBoxLayout;
    auto* fraSiki = new QGroupBox(QStringLiteral("式　別"), this);
    fraSiki->setObjectName(QStringLiteral("FraSiki"));
    auto* sikiGrid = new QGridLayout(fraSiki);
    const char* siki[] = {"単 勝", "複 勝", "枠 連", "馬 連", "ワイド", "馬 単", "３連複", "３連単"};
    // The index is both the place and the number given to the engine: 5 sits in row 5 / 4 = 1,
    // column 5 % 4 = 1, and calls clickOptSiki(5). Reordering the captions alone would make
    // buttons select the wrong type.
    for (int i = 0; i < 8; ++i) {
        m_optSiki[i] = option(siki[i], indexed("OptSiki", i), fraSiki);
        sikiGrid->addWidget(m_optSiki[i], i / 4, i % 4);
        connect(m_optSiki[i], &QRadioButton::clicked, this,
                [this, i] { forward([this, i] { m_engine.clickOptSiki(i); }); });
    }
    options->addWidget(fraSiki);

    auto* fraHos = new QGroupBox(QStringLiteral("方　式"), this);
    fraHos->setObjectName(QStringLiteral("FraHos"));
    auto* hosGrid = new QGridLayout(fraHos);
    const char* hos[] = {"通 常", "ながし", "ボックス", "フォーメーション"};
    for (int i = 0; i < 4; ++i) {
        m_optHos[i] = option(hos[i], indexed("OptHos", i), fraHos);
        hosGrid->addWidget(m_optHos[i], i / 2, i % 2);
        connect(m_optHos[i], &QRadioButton::clicked, this,
                [this, i] { forward([this, i] { m_engine.clickOptHos(i); }); });
    }
    m_chkMlt = new QCheckBox(QStringLiteral("マルチ"), fraHos);
    m_chkMlt->setObjectName(QStringLiteral("ChkMLT"));
    keepPlaceWhenHidden(m_chkMlt);
    hosGrid->addWidget(m_chkMlt, 2, 0);
    connect(m_chkMlt, &QCheckBox::clicked, this, [this] { forward([this] { m_engine.clickChkMlt(); }); });
    options->addWidget(fraHos);

    auto* fraNagas = new QGroupBox(QStringLiteral("ながし指定"), this);
    fraNagas->setObjectName(QStringLiteral("FraNagas"));
    auto* nagasGrid = new QGridLayout(fraNagas);
    const char* nagas[] = {"１着", "２着", "３着", "軸１頭", "軸２頭", "１・２着", "１・３着", "２・３着"};
    const char* nagasNames[] = {"OptNagas",  "OptNagas",  "OptNagas",  "OptNagasJ",
                                "OptNagasJ", "OptNagasC", "OptNagasC", "OptNagasC"};
    // Three name groups share one code from 0 to 7, which the engine takes, while the object names
    // restart in each group: code 4 is "OptNagasJ_1" in row 1, column 1, and code 7 is
    // "OptNagasC_2" in row 2, column 2.
    const int nagasIndex[] = {0, 1, 2, 0, 1, 0, 1, 2};
    const int nagasRow[] = {0, 0, 0, 1, 1, 2, 2, 2};
    for (int code = 0; code < 8; ++code) {
        m_optNagas[code] = option(nagas[code], indexed(nagasNames[code], nagasIndex[code]), fraNagas);
        nagasGrid->addWidget(m_optNagas[code], nagasRow[code], nagasIndex[code]);
        connect(m_optNagas[code], &QRadioButton::clicked, this,
                [this, code] { forward([this, code] { m_engine.clickOptNagas(code); }); });
    }
    options->addWidget(fraNagas);
    top->addLayout(options);

    // Rows count from 1 for the engine and in object names but from 0 in the arrays; lines count
    // from 0 in both. The box labelled 18 in the second row is "chk2_17", kept in m_chk[1][17].
    for (int row = 1; row <= 3; ++row) {
        auto* frame = new QGroupBox(this);
        frame->setObjectName(QStringLiteral("Fra%1Uma").arg(row));
        m_rowFrame[row - 1] = frame;
        auto* grid = new QGridLayout(frame);
        grid->setHorizontalSpacing(2);
        grid->setVerticalSpacing(0);
        grid->setContentsMargins(4, 2, 4, 2);
        for (int line = 0; line < 18; ++line) {
            auto* box = new QCheckBox(frame);
            box->setObjectName(QStringLiteral("chk%1_%2").arg(row).arg(line));
            auto* label = new QLabel(QString::number(line + 1), frame);
            label->setObjectName(QStringLiteral("Lbl%1_%2").arg(row).arg(line));
            label->setAlignment(Qt::AlignCenter);
            m_chk[row - 1][line] = box;
            m_lbl[row - 1][line] = label;
            keepPlaceWhenHidden(box);
            keepPlaceWhenHidden(label);
            grid->addWidget(label, 0, line);
            grid->addWidget(box, 1, line, Qt::AlignHCenter);
            connect(box, &QCheckBox::clicked, this,
                    [this, row, line] { forward([this, row, line] { m_engine.clickChk(row, line); }); });
        }
        auto* all = new QCheckBox(frame);
        all->setObjectName(QStringLiteral("ChkALL%1").arg(row));
        m_chkAll[row - 1] = all;
        keepPlaceWhenHidden(all);
        grid->addWidget(all, 1, 18);
        connect(all, &QCheckBox::clicked, this,
                [this, row] { forward([this, row] { m_engine.clickChkAll(row); }); });
        top->addWidget(frame);
    }

    auto* bottom = new QHBoxLayout;
    auto* fraUser = new QGroupBox(QStringLiteral("ユーザー印の展開"), this);
    fraUser->setObjectName(QStringLiteral("FraUser"));
    auto* userGrid = new QGridLayout(fraUser);
    const char* users[] = {"馬連", "馬単", "３連複", "３連単", "ワイド"};
    for (int i = 0; i < 5; ++i) {
        m_optUser[i] = option(users[i], indexed("OptUSER", i), fraUser);
        userGrid->addWidget(m_optUser[i], 0, i);
        connect(m_optUser[i], &QRadioButton::clicked, this,
                [this, i] { forward([this, i] { m_engine.clickOptUser(i); }); });
    }
    m_chkUtMlt = new QCheckBox(QStringLiteral("マルチ"), fraUser);
    m_chkUtMlt->setObjectName(QStringLiteral("ChkUTMLT"));
    userGrid->addWidget(m_chkUtMlt, 1, 0);
    connect(m_chkUtMlt, &QCheckBox::clicked, this, [this] { forward([this] { m_engine.clickChkUtMlt(); }); });
    const char* userButtons[] = {"展開", "セット"};
    for (int i = 0; i < 2; ++i) {
        m_cmdUser[i] = new QPushButton(QString::fromUtf8(userButtons[i]), fraUser);
        m_cmdUser[i]->setObjectName(indexed("cmdUSER", i));
        userGrid->addWidget(m_cmdUser[i], 1, 3 + i);
        connect(m_cmdUser[i], &QPushButton::clicked, this,
                [this, i] { forward([this, i] { m_engine.cmdUSER_Click(i); }); });
    }
    m_cmdUser[0]->setToolTip(QStringLiteral("ユーザー印を買い目作成欄に展開します。"));
    m_cmdUser[1]->setToolTip(
        QStringLiteral("ユーザー印を買い目作成欄に展開し、買い目リストに買い目をセットします。"));
    bottom->addWidget(fraUser);

    auto* tensuH = new QLabel(QStringLiteral("組合せ数："), this);
    tensuH->setObjectName(QStringLiteral("lblTensuH"));
    m_lblTensu = new QLabel(QStringLiteral("0"), this);
    m_lblTensu->setObjectName(QStringLiteral("lblTensu"));
    bottom->addWidget(tensuH);
    bottom->addWidget(m_lblTensu);
    bottom->addStretch();
    top->addLayout(bottom);

    // A child of the panel but in no layout, and hidden, so it takes no room; sync() still keeps
    // its text current.
    m_txtKumi = new QPlainTextEdit(this);
    m_txtKumi->setObjectName(QStringLiteral("TxtKUMI"));
    m_txtKumi->setReadOnly(true);
    m_txtKumi->hide();
    // Both calls walk the widget arrays, so they come once every control exists. sync() is called
    // directly, not through forward(): no engine action has taken place that m_after should hear
    // of.
    keepTitleRoom();
    sync();
}

// Fixes each row's least height as if it had a title, because a group box without one needs less
// height and the rows below would shift when a title came or went. The greater hint counts: 52 and
// 58 give 58.
void SelectionPanelView::keepTitleRoom() {
    for (QGroupBox* frame : m_rowFrame) {
        const QString title = frame->title();
        frame->setMinimumHeight(0);
        frame->setTitle(QStringLiteral("馬番１選択"));
        frame->setMinimumHeight(std::max(frame->sizeHint().height(), frame->minimumSizeHint().height()));
        frame->setTitle(title);
    }
}

void SelectionPanelView::showEvent(QShowEvent* event) {
    // Font and style may have been settled since the constructor measured, so the rows are
    // measured again before they appear.
    keepTitleRoom();
    QWidget::showEvent(event);
}

void SelectionPanelView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The room for a title depends on the font and the style's frame, so either change makes the
    // stored minimum stale.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) keepTitleRoom();
}

// sync() touches neither palette nor tooltip, so a mark set here outlasts clicks until a call with
// `failed` false clears it. An index outside the array, such as -1, is ignored.
void SelectionPanelView::markOddsFailed(int siki, bool failed) {
    if (siki < 0 || siki >= static_cast<int>(m_optSiki.size())) return;
    QRadioButton* b = m_optSiki[siki];
    QPalette palette;  // nothing of its own: the window's colours
    if (failed) {
        // The Disabled group is left alone, so a disabled button keeps its greyed text even while
        // marked.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, QPalette::WindowText, kFailureColour);
    }
    b->setPalette(palette);
    b->setToolTip(failed ? QString::fromUtf8(kOddsNotFetchedLabel) : QString());
}

void SelectionPanelView::forward(const std::function<void()>& action) {
    // The panel's rules may show a box: the window is not closed under it.
    WindowCloseGuard::Busy handler(WindowCloseGuard::guardedWindowOf(this));
    // The order is fixed: the engine acts, the widgets take its new state, and m_after then finds
    // both in step. `handler` lives until the function returns, so the guard covers the callback
    // too.
    action();
    sync();
    if (m_after) m_after();
}

namespace {

// The layouts of the parts around `widgets` inside `panel`, the panel's own included.
std::vector<QLayout*> layoutsAround(const std::vector<QWidget*>& widgets, const QWidget* panel) {
    std::vector<QLayout*> found;
    for (QWidget* w : widgets)
        for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
            // A layout that is already disabled is left out, so LayoutsHeld never enables one held
            // by somebody else. One met again through another widget is listed once.
            if (QLayout* l = p->layout(); l && l->isEnabled() && std::find(found.begin(), found.end(), l) == found.end())
                found.push_back(l);
            // The walk ends at the panel, after its own layout was taken, so the layouts of the
            // window around it stay active.
            if (p == panel || p->isWindow()) break;
        }
    return found;
}

// Holds the layouts of the panel's parts while their boxes are shown and hidden: each box shown
// would have them worked out again at once (a race of another size shows or hides dozens). They
// are worked out once after, with the layout request the changes left (at the end of a race
// change's hold on the window's paint, or at the next round of events). The boxes keep their
// places when hidden: nothing around the panel moves.
class LayoutsHeld {
public:
    explicit LayoutsHeld(std::vector<QLayout*> layouts) : m_layouts(std::move(layouts)) {
        for (QLayout* l : m_layouts) l->setEnabled(false);
    }
    ~LayoutsHeld() {
        for (QLayout* l : m_layouts) l->setEnabled(true);
    }
    LayoutsHeld(const LayoutsHeld&) = delete;
    LayoutsHeld& operator=(const LayoutsHeld&) = delete;

private:
    std::vector<QLayout*> m_layouts;
};

}  // namespace

// State flows one way here, from the engine to the widgets; a change made to the engine outside
// forward() shows only after another call.
void SelectionPanelView::sync() {
    // One box and one label per row stand for the rest, which share their frame. With no layout
    // held yet, the walk finds six: three row grids, the panel's own, and those of the frames
    // around ChkMLT and ChkUTMLT. Declared first, `held` releases them only when sync() returns.
    const LayoutsHeld held(layoutsAround({m_chk[0][0], m_chk[1][0], m_chk[2][0], m_lbl[0][0], m_lbl[1][0], m_lbl[2][0],
                                          m_chkAll[0], m_chkAll[1], m_chkAll[2], m_chkMlt, m_chkUtMlt},
                                         this));
    const SelectionPanel& p = m_engine.panel();
    // Button i shows entry i of its group, so the arrays must keep the engine's order. Selected
    // and enabled are read separately: a disabled button can still show as selected.
    const auto setOptions = [](auto& buttons, const OptionGroup& group) {
        for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
            buttons[i]->setChecked(group.isSelected(i));
            buttons[i]->setEnabled(group.isEnabled(i));
        }
    };
    setOptions(m_optSiki, p.optSiki());
    setOptions(m_optHos, p.optHos());
    setOptions(m_optNagas, p.optNagas());
    setOptions(m_optUser, p.optUser());
    for (int row = 1; row <= 3; ++row) {
        m_rowFrame[row - 1]->setTitle(QString::fromStdString(p.rowTitle(row)));
        for (int line = 0; line < 18; ++line) {
            QCheckBox* box = m_chk[row - 1][line];
            // Only the value 1 shows as ticked; any other leaves the box empty.
            box->setChecked(p.chk(row, line) == 1);
            box->setEnabled(p.chkEnabled(row, line));
            box->setVisible(p.chkVisible(row, line));
            const SelectionLabel& label = p.label(row, line);
            m_lbl[row - 1][line]->setVisible(label.visible);
            m_lbl[row - 1][line]->setEnabled(label.enabled);
        }
        const AllBox& all = p.allBox(row);
        m_chkAll[row - 1]->setText(QString::fromStdString(all.caption));
        m_chkAll[row - 1]->setChecked(all.value == 1);
        m_chkAll[row - 1]->setEnabled(all.enabled);
        m_chkAll[row - 1]->setVisible(all.visible);
    }
    // ChkMLT comes and goes by visibility, keeping its place in the grid, while ChkUTMLT stays in
    // view and is enabled or disabled instead.
    m_chkMlt->setChecked(p.chkMlt() == 1);
    m_chkMlt->setVisible(p.chkMltVisible());
    m_chkUtMlt->setChecked(p.chkUtMlt() == 1);
    m_chkUtMlt->setEnabled(p.chkUtMltEnabled());
    m_lblTensu->setText(QString::fromStdString(p.lblTensu));
    m_txtKumi->setPlainText(QString::fromStdString(p.TxtKUMI));
}

}  // namespace kestrova
