#pragma once
// Answers the modal dialog that a test is about to open: `responde` runs once a dialog of type
// `Dialogo` is the active modal window. A dialog that does not come up within a bounded wait
// (500 looks, 10 ms apart) fails the test instead of hanging it; whatever modal window is up
// then is rejected so that the call under test returns.

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

template <class Dialogo>
void quandoAbrir(std::function<void(Dialogo &)> responde, int tentativas = 500)
{
    QTimer::singleShot(10, [responde = std::move(responde), tentativas]() mutable {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *d = dynamic_cast<Dialogo *>(modal)) {
            responde(*d);
        } else if (tentativas > 0) {
            quandoAbrir<Dialogo>(std::move(responde), tentativas - 1);
        } else {
            ADD_FAILURE() << "the expected dialog did not open";
            if (auto *d = qobject_cast<QDialog *>(modal))
                d->reject();
        }
    });
}
