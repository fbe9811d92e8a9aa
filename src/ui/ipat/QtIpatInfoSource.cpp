#include "ui/ipat/QtIpatInfoSource.h"

#include "core/SsLogging.h"
#include "ipat/IpatBusy.h"
#include "ui/ipat/frmIpatBr.h"
#include "ui/main/MainWindows.h"

#include <stdexcept>

namespace kestrova {

QtIpatInfoSource::QtIpatInfoSource(QtWindowRegistry* windows, IpatTimeouts timeouts)
    : m_windows(windows), m_timeouts(timeouts) {}

bool QtIpatInfoSource::Busy() const { return IpatBusy::active(); }

int QtIpatInfoSource::GetIPATInfo(Grid& InGrid) {
    if (IpatBusy::active()) {
        AppLog.WarnLog("frmIpatBr:GetIPATInfo: refused while another IPAT run is in progress");
        return 0;
    }
    QtWindowRegistry* windows = m_windows ? m_windows : MainWindows::registry();
    if (!windows) throw std::runtime_error("No window registry for the IPAT browser window");
    auto* form = new frmIpatBr(*windows, m_timeouts);
    form->GetIPATInfo(InGrid);
    return 0;
}

}  // namespace kestrova
