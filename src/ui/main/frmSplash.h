#pragma once

#include <QWidget>

class QLabel;

namespace kestrova {

class QtWindowRegistry;

// The splash window shown while the program starts: the product picture (Picture1) and the
// version (lblVersion, "Ver. 1.3.2"). It deletes itself when closed; kill() closes it.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QtWindowRegistry& windows, QWidget* parent = nullptr);

    // Logs "frmSplash:kill" and unloads the window. A failure restores the normal pointer and is
    // logged as "frmSplash:kill<<description>>".
    void kill();

    QLabel* Picture1() const { return m_picture; }
    QLabel* lblVersion() const { return m_version; }

private:
    void Form_Load();

    QLabel* m_picture = nullptr;
    QLabel* m_version = nullptr;
};

}  // namespace kestrova
