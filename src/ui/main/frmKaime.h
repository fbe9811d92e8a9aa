#pragma once

#include <QWidget>
#include <string>

class QLabel;

namespace kestrova {

class QtWindowRegistry;

// The bet window, as far as it exists so far: opened for the race in CurRaceKey, it shows that
// race's key. On loading it unloads a loaded meeting calendar; on unloading it opens a new
// calendar unless the program is closing (AppClosing). It deletes itself when closed.
class frmKaime : public QWidget {
    Q_OBJECT
public:
    explicit frmKaime(QtWindowRegistry& windows);
    ~frmKaime() override;

    const std::string& raceKey() const { return m_raceKey; }
    QLabel* lblRaceKey() const { return m_lblRaceKey; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();

    std::string m_raceKey;
    QLabel* m_lblRaceKey = nullptr;
    bool m_unloaded = false;
};

// The bet window opened last; null once it is gone.
extern frmKaime* KaimeForm;

}  // namespace kestrova
