/*
 * Blocks for a number of seconds, either through a function installed with DefineEspera or through
 * a real wait that keeps handling window events in naps of at most 10 ms. An empty installed
 * function selects the real wait. ConfiguracaoAplicada reads the shared ValorRetorno, which the
 * configuration dialog sets true when it opens and false once its settings are saved.
 */
#include "faturon/startup/espera.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

namespace faturon {

namespace {

std::function<void(double)> &esperaInstalada()
{
    static std::function<void(double)> f;
    return f;
}

void esperaReal(double segundos)
{
    QDeadlineTimer prazo(qint64(segundos * 1000.0));
    // Without an application there is no event loop, so the whole interval is slept at once.
    if (!QCoreApplication::instance()) {
        QThread::msleep(quint64(prazo.remainingTime()));
        return;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (!prazo.hasExpired()) {
        // Short naps keep the windows responsive without spinning.
        QThread::msleep(quint64(std::min<qint64>(prazo.remainingTime(), 10)));
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

} // namespace

void Espera(double segundos)
{
    if (esperaInstalada())
        esperaInstalada()(segundos);
    else
        esperaReal(segundos);
}

bool ConfiguracaoAplicada()
{
    return !(ValorRetorno.isNull() || ValorRetorno.isEmpty() || ValorRetorno.toBool());
}

void DefineEspera(std::function<void(double)> espera)
{
    esperaInstalada() = std::move(espera);
}

} // namespace faturon
