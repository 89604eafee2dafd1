#ifndef QORANALYZER_MODALHELPER_H
#define QORANALYZER_MODALHELPER_H

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `handle` on the next modal widget of type T that opens (a message
// box, a dialog run with exec), so a test can read and close what would
// block it.
template <class T>
struct ModalHandler {
    using type = std::function<void(T*)>;
};

template <class T = QWidget>
void onNextModal(typename ModalHandler<T>::type handle)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, handle]() {
        if (T* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            handle(modal);
        }
    });
    timer->start();
}

#endif
