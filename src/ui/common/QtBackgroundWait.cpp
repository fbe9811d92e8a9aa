#include "ui/common/QtBackgroundWait.h"

#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <memory>
#include <thread>

namespace kestrova {

namespace {

constexpr int kPollMs = 20;

// What the worker thread shares with the wait; the thread keeps it alive after a wait gave up.
struct Shared {
    std::function<void()> work;
    std::atomic<bool> done{false};
};

// The progress window: while the work runs neither Esc nor a close (its own or the window
// manager's) takes it away, so it keeps holding the input until the wait hides it.
class ProgressWindow : public QDialog {
public:
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

}  // namespace

bool QtBackgroundWait::run(const std::string& message, long limitMs, const std::function<void()>& work) {
    auto shared = std::make_shared<Shared>();
    shared->work = work;

    ProgressWindow progress;
    progress.setObjectName(QStringLiteral("frmWait"));
    progress.setWindowTitle(QString());
    progress.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    progress.setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(&progress);
    auto* label = new QLabel(QString::fromStdString(message), &progress);
    label->setObjectName(QStringLiteral("lblMSG"));
    auto* bar = new QProgressBar(&progress);
    bar->setRange(0, 0);  // running: the request tells no progress of its own
    bar->setTextVisible(false);
    layout->addWidget(label);
    layout->addWidget(bar);
    progress.setMinimumWidth(300);

    std::thread worker([shared] {
        try {
            shared->work();
        } catch (...) {
            // The work reports its own failures; nothing may leave the thread.
        }
        shared->done = true;
    });

    bool finished = shared->done;
    if (!finished) {
        progress.show();
        QEventLoop loop;
        QElapsedTimer clock;
        clock.start();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (shared->done || clock.elapsed() >= limitMs) loop.quit();
        });
        poll.start(kPollMs);
        loop.exec();
        finished = shared->done;
        progress.hide();
    }
    if (finished)
        worker.join();
    else
        worker.detach();  // it ends with its request's own time-out; `shared` stays alive with it
    return finished;
}

}  // namespace kestrova
