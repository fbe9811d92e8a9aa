#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMetaObject>
#include <functional>

namespace kestrova::test {

// Runs `send` from inside a nested event loop, as the user's input arriving while a handler waits
// (for a page, a download, a box); the loop ends once `send` has run and the events it posted (the
// deferred delete of a closed window included) have run too.
inline void SpinWhile(const std::function<void()>& send) {
    QEventLoop loop;
    QMetaObject::invokeMethod(
        &loop,
        [&] {
            send();
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    loop.exec();
}

// Runs the posted events and the deferred deletes, a few rounds so that what they post runs too.
inline void FlushPostedEvents() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace kestrova::test
