#pragma once

namespace kestrova {

// What the save of the unvoted rows came to when the race is left (a race change, the window's
// close).
enum class LeaveSave {
    Done,       // saved, deleted, or nothing to save
    Failed,     // a save failed and was shown: a race change stays on the race, a close goes on
    Dismissed,  // the question was dismissed (Esc, its close box): nothing was saved or deleted,
                // and the window stays on its race and open
};

}  // namespace kestrova
