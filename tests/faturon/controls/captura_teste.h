#pragma once
// With FATURON_CAPTURAS set to a folder (scripts/screenshots), window tests save pictures of
// what they show there: a window, with the popups open over it drawn where they stand.

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <initializer_list>

inline void captura(QWidget &janela, std::initializer_list<QWidget *> sobre, const char *nome)
{
    const QString pasta = qEnvironmentVariable("FATURON_CAPTURAS");
    if (pasta.isEmpty())
        return;
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QRect area = janela.geometry();
    for (QWidget *w : sobre)
        area |= w->geometry();
    QPixmap quadro(area.size());
    quadro.fill(janela.palette().color(QPalette::Window));
    QPainter p(&quadro);
    p.drawPixmap(janela.geometry().topLeft() - area.topLeft(), janela.grab());
    for (QWidget *w : sobre)
        p.drawPixmap(w->geometry().topLeft() - area.topLeft(), w->grab());
    p.end();
    quadro.save(QDir(pasta).filePath(QString::fromLatin1(nome)));
}
