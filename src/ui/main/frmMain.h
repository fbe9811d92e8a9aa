#pragma once

#include <QMainWindow>

class QMdiArea;

namespace kestrova {

class QtWindowRegistry;

// The main window: a multiple-document window that the program lives in. It deletes itself when
// closed; its unload ends the log ("アプリケーションが終了しました。" is the last line).
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QtWindowRegistry& windows, QWidget* parent = nullptr);
    ~frmMain() override;

    QMdiArea* mdiArea() const { return m_mdi; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void MDIForm_Load();
    void MDIForm_Unload();

    QMdiArea* m_mdi = nullptr;
    bool m_unloaded = false;
};

// The main window, set once by start-up; null before and after its life.
extern frmMain* MainForm;

}  // namespace kestrova
