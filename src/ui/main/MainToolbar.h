#pragma once

#include <string>
#include <vector>

namespace kestrova {

// One button of the main toolbar; a separator has an empty key and image.
struct MainToolButton {
    std::string key;
    std::string image;
    std::string tooltip;
    bool separator() const { return key.empty(); }
};

// What the toolbar's commands ask of the main window and the windows around it. The main window
// implements it; tests record the calls.
class MainCommands {
public:
    virtual ~MainCommands() = default;
    virtual bool unloadKaime() = 0;          // unload the bet window when it is loaded; false when it stays
    virtual void unloadMain() = 0;           // unload the main window (the program ends)
    virtual void reopenKaisai() = 0;         // meeting calendar: unload a loaded one, open a new one
    virtual bool kaisaiLoaded() = 0;         // a meeting calendar is loaded
    virtual void reopenPanel() = 0;          // side panel, then kill it at once when MOS is 1
    virtual void showTfLink() = 0;           // the export window, modal
    virtual void runPreDataDownload() = 0;   // the analysis data download dialog, run to its end
    virtual void runTrqImport() = 0;         // the axis-file import
    virtual void focusMain() = 0;
    virtual void reopenRefundData() = 0;
    virtual void reopenVoteHist() = 0;
    virtual void showIpatCfg() = 0;          // bring the loaded one forward, else open one
    virtual void showSysCfg() = 0;           // bring the loaded one forward, else open one
    virtual void reopenAbout() = 0;
    virtual void showCorvane() = 0;          // the contest window, modal
    // Grids 81 and 82 of the data store (nothing when there is no store).
    virtual void storeGetGridData(int16_t grid) = 0;
};

// The main toolbar: its buttons and the dispatch of a click on a button's key.
class MainToolbar {
public:
    // The buttons in order; the last three (two separators and the contest button) only when
    // `corvane` is on.
    static std::vector<MainToolButton> Buttons(bool corvane);
    // The command of a button key; an unknown key does nothing. Every failure is trapped and
    // logged as "frmMain:ToBar1_ButtonClick<<…>>".
    static void ToBar1_ButtonClick(const std::string& key, MainCommands& commands);
};

}  // namespace kestrova
