#pragma once
// The program's command line: the windows, `--check` (the start-up without windows), the demo
// suite (`--demo`, `--make-demo DIR`), copying a suite (`suite copy`), `--help`, `--version`.

#include "faturon/demo/demo.h"
#include "faturon/startup/superficie.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace faturon {

// The start-up sequence once, without windows: settings, opens, upgrades, checks. Every line
// the splash window would show goes to `saida`. Returns 0 when the order window would open, 1
// otherwise.
int ExecutaVerificacao(QTextStream &saida);

// The demo suite's folder: $XDG_DATA_HOME/faturon-demo/.
QString PastaDemo();

// Makes the demo suite in `pasta` once (databases, its "Faturon.INI", copies of the shipped
// data files from `pastaDados`); an existing suite is used as it stands. False with `erro`.
bool PreparaDemo(const QString &pasta, const QString &pastaDados, QString &erro);

// The whole command line. `janelas` runs the program with windows (it creates the
// QApplication); headless commands never need one.
int ExecutaLinhaComando(int argc, char **argv, const std::function<int(int, char **)> &janelas);

} // namespace faturon
