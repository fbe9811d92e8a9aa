#pragma once

class QCoreApplication;
class QTranslator;

namespace kestrova {

// Puts Qt's own Japanese texts (qtbase_ja from Qt's translations folder: the buttons and labels
// Qt draws itself in file and colour dialogs, standard buttons, input boxes, and the file types
// of the folder picker's list) into `app`, through a translator that `app` owns, which is
// returned; deleting it takes all of them out again. Null, logged as a warning, when the file
// cannot be loaded: those texts then stay English.
QTranslator* InstallQtJapanese(QCoreApplication& app);

}  // namespace kestrova
